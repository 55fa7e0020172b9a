#include "share/ShareServer.h"

#include "scan/ScanExport.h"
#include "scan/ScanFile.h"
#include "share/ScanDocument.h"
#include "share/ShareSecret.h"
#include "share/WebFiles.h"
#include "share/WorkerPool.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <httplib.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace kavro {

namespace {

using namespace std::chrono_literals;
using Handled = httplib::Server::HandlerResponse;

// A quiet stream still says something this often, so a vanished page is noticed.
constexpr auto heartbeat = 10s;
// How often a waiting stream looks again, should a publication's wake-up slip past it.
constexpr auto recheck = 100ms;
// Readings that arrive within this time after an event go out together in the next one.
constexpr auto coalesce = 150ms;

struct Published {
    std::uint64_t version = 0;
    std::shared_ptr<const ShareSnapshot> snapshot;
};

// A download's file name: the scan's name with anything but letters, digits, '-', '_'
// and '.' replaced, so it cannot break the header or climb out of the browser's folder.
std::string downloadName(const std::string& name, std::string_view extension) {
    std::string safe;
    for (const char c : name)
        safe += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'
                    ? c
                    : '_';
    if (safe.empty() || safe.front() == '.')
        safe.insert(0, "scan");
    return safe + "." + std::string(extension);
}

// "current.rtg", "saved/2.xlsx": the scan and the kind of file; nullptr when none.
const SharedScan* downloadedScan(const ShareSnapshot& s, std::string_view path,
                                 std::string_view& extension) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    extension = path.substr(dot + 1);
    const std::string_view which = path.substr(0, dot);
    if (which == "current")
        return s.current.record ? &s.current : nullptr;
    constexpr std::string_view savedPrefix = "saved/";
    if (!which.starts_with(savedPrefix))
        return nullptr;
    const std::string_view number = which.substr(savedPrefix.size());
    std::size_t index = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), index);
    if (number.empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() ||
        index >= s.saved.size() || !s.saved[index].record)
        return nullptr;
    return &s.saved[index];
}

std::string asText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void answer(httplib::Response& res, int status, std::string_view text) {
    res.status = status;
    res.set_content(std::string(text) + "\n", "text/plain; charset=utf-8");
}

} // namespace

struct ShareServer::Impl {
    ShareLimits limits;
    std::string host;
    int port = 0;
    std::string secret = newShareSecret();
    httplib::Server server;
    std::thread listener;

    std::atomic<std::shared_ptr<const Published>> published;
    std::atomic<std::uint64_t> version{0};
    std::atomic<bool> stopping{false};
    std::atomic<int> students{0};
    std::mutex wakeMutex;
    std::condition_variable wake;

    std::mutex documentMutex;
    std::uint64_t documentVersion = 0;
    std::shared_ptr<const std::string> document;

    // scan.json of what is published now, made once per publication, and its version.
    std::pair<std::uint64_t, std::shared_ptr<const std::string>> currentDocument();
    Handled route(const httplib::Request& req, httplib::Response& res);
    void openStream(const httplib::Request& req, httplib::Response& res);
    bool download(const ShareSnapshot& s, std::string_view path, httplib::Response& res);
};

std::pair<std::uint64_t, std::shared_ptr<const std::string>> ShareServer::Impl::currentDocument() {
    const auto now = published.load();
    std::lock_guard lock(documentMutex);
    if (!document || documentVersion != now->version) {
        document = std::make_shared<const std::string>(scanDocument(*now->snapshot, now->version));
        documentVersion = now->version;
    }
    return {documentVersion, document};
}

Handled ShareServer::Impl::route(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' data: blob:; style-src 'self'; "
                   "frame-ancestors 'none'");
    if (req.method != "GET" && req.method != "HEAD") {
        res.set_header("Allow", "GET, HEAD");
        // A body that was not read must not be taken for the next request.
        res.set_header("Connection", "close");
        answer(res, 405, "read-only");
        return Handled::Handled;
    }
    const std::string prefix = "/" + secret + "/";
    if (req.path.size() < prefix.size() || !sameSecret(req.path.substr(0, prefix.size()), prefix)) {
        answer(res, 404, "not found");
        return Handled::Handled;
    }
    std::string_view path = std::string_view(req.path).substr(prefix.size());
    if (path.empty())
        path = "index.html";
    for (const WebFile& file : webFiles()) {
        if (file.name == path) {
            const std::string type(file.type);
            res.set_content(std::string(file.body),
                            type.starts_with("text/") || type.ends_with("javascript")
                                ? type + "; charset=utf-8"
                                : type);
            return Handled::Handled;
        }
    }
    if (path == "scan.json") {
        res.set_content(*currentDocument().second, "application/json");
        return Handled::Handled;
    }
    if (path == "events") {
        openStream(req, res);
        return Handled::Handled;
    }
    if (!download(*published.load()->snapshot, path, res))
        answer(res, 404, "not found");
    return Handled::Handled;
}

bool ShareServer::Impl::download(const ShareSnapshot& s, std::string_view path,
                                 httplib::Response& res) {
    std::string_view extension;
    const SharedScan* scan = downloadedScan(s, path, extension);
    if (scan == nullptr)
        return false;
    const trecdata& record = *scan->record;
    if (extension == "rtg") {
        res.set_content(asText(encodeScanFile(record)), "application/octet-stream");
    } else if (extension == "txt") {
        res.set_content(scanText(record, s.decimalSeparator), "text/plain; charset=windows-1252");
    } else if (extension == "xlsx") {
        const auto bytes = excelBytes(record);
        if (!bytes) {
            answer(res, 500, "the workbook could not be made");
            return true;
        }
        res.set_content(asText(*bytes),
                        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    } else {
        return false;
    }
    res.set_header("Content-Disposition",
                   "attachment; filename=\"" + downloadName(scan->name, extension) + "\"");
    return true;
}

void ShareServer::Impl::openStream(const httplib::Request& req, httplib::Response& res) {
    if (req.method == "HEAD") {
        res.set_content("", "text/event-stream");
        return;
    }
    if (students.fetch_add(1) >= limits.maxStudents) {
        --students;
        res.set_header("Retry-After", "10");
        answer(res, 503, "too many pages open");
        return;
    }
    auto sent = std::make_shared<std::uint64_t>(0);
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, sent](std::size_t, httplib::DataSink& sink) {
            const auto deadline = std::chrono::steady_clock::now() + heartbeat;
            {
                std::unique_lock lock(wakeMutex);
                while (!stopping && version.load() == *sent &&
                       std::chrono::steady_clock::now() < deadline)
                    wake.wait_for(lock, recheck);
            }
            if (stopping)
                return false;
            std::string event = ":\n\n";
            if (version.load() != *sent) {
                const auto [shownVersion, text] = currentDocument();
                *sent = shownVersion;
                event = "data: " + *text + "\n\n";
            }
            if (!sink.write(event.data(), event.size()))
                return false;
            std::this_thread::sleep_for(coalesce);
            return true;
        },
        [this](bool) { --students; });
}

ShareServer::ShareServer(const ShareAddress& address, ShareLimits limits)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.limits = limits;
    m.host = address.host;
    // A page closed mid-answer must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    publish(std::make_shared<const ShareSnapshot>());
    m.server.new_task_queue = [maxWorkers = limits.maxWorkers] {
        return new WorkerPool(std::size_t(maxWorkers));
    };
    m.server.set_pre_routing_handler(
        [&m](const httplib::Request& req, httplib::Response& res) { return m.route(req, res); });
    m.server.set_read_timeout(limits.idleSeconds, 0);
    m.server.set_write_timeout(limits.idleSeconds, 0);
    m.server.set_keep_alive_timeout(limits.idleSeconds);
    m.server.set_payload_max_length(limits.maxBodyBytes);
    // The library listens with a backlog of 5: a class opening the page at once would
    // overflow it and wait seconds for retransmissions. Listening again widens it.
    int listening = -1;
    m.server.set_socket_options([&listening](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket;
    });
    if (address.port == 0) {
        m.port = m.server.bind_to_any_port(address.host);
    } else if (m.server.bind_to_port(address.host, address.port)) {
        m.port = address.port;
    } else {
        m.port = -1;
    }
    if (m.port > 0)
        ::listen(listening, limits.maxWorkers);
    if (m.port <= 0)
        throw std::runtime_error("cannot listen on " + reachableHost(address.host) + ":" +
                                 std::to_string(address.port) +
                                 " (in use, or not an address of this computer)");
    m.listener = std::thread([&m] { m.server.listen_after_bind(); });
}

ShareServer::~ShareServer() {
    impl_->stopping = true;
    impl_->wake.notify_all();
    impl_->server.stop();
    impl_->listener.join();
}

int ShareServer::port() const {
    return impl_->port;
}

const std::string& ShareServer::boundHost() const {
    return impl_->host;
}

const std::string& ShareServer::secret() const {
    return impl_->secret;
}

std::string ShareServer::url() const {
    return "http://" + reachableHost(impl_->host) + ":" + std::to_string(impl_->port) + "/" +
           impl_->secret + "/";
}

void ShareServer::publish(std::shared_ptr<const ShareSnapshot> snapshot) {
    const std::uint64_t next = impl_->version.load() + 1;
    impl_->published.store(std::make_shared<const Published>(Published{next, std::move(snapshot)}));
    impl_->version.store(next);
    impl_->wake.notify_all();
}

int ShareServer::students() const {
    return impl_->students.load();
}

} // namespace kavro
