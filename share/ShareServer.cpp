#include "share/ShareServer.h"

#include "scalar/ScalarWorkbook.h"
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"
#include "share/ConnectionFront.h"
#include "share/ScanDocument.h"
#include "share/ShareSecret.h"
#include "share/WebFiles.h"
#include "share/WorkerPool.h"

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <stdexcept>

namespace kavro {

namespace {

using namespace std::chrono_literals;

// A quiet stream still says something this often, so a vanished page is noticed.
constexpr auto heartbeat = 10s;
// How often a waiting stream looks again, should a publication's wake-up slip past it.
constexpr auto recheck = 100ms;
// Readings that arrive within this time after an event go out together in the next one.
constexpr auto coalesce = 150ms;
// Publications a page that reconnects may name as the last it saw.
constexpr std::size_t remembered = 64;
// Sockets beside the connections: the listener, the front's wake-up, files, Qt's own.
constexpr int otherDescriptors = 64;

constexpr std::string_view guardingHeaders =
    "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Content-Security-Policy: default-src 'self'; img-src 'self' data: blob:; "
    "style-src 'self'; frame-ancestors 'none'\r\n";

struct Published {
    std::uint64_t version = 0;
    std::shared_ptr<const ShareSnapshot> snapshot;
};

// What a request is answered with; the body is `owned` or built into the program.
struct Answer {
    int status = 200;
    std::string type = "text/plain; charset=utf-8";
    std::string_view body;
    std::shared_ptr<const std::string> owned;
    std::string headers; // more "Name: value\r\n" lines
};

// The answer whole, its body left out for HEAD; false when the client did not take it.
bool write(const Connection& connection, const HttpRequest& request, const Answer& a,
           bool keepAlive, std::chrono::milliseconds timeout) {
    std::string bytes = responseHead(a.status, a.type, a.body.size(), keepAlive,
                                     std::string(guardingHeaders) + a.headers);
    if (request.method != "HEAD")
        bytes += a.body;
    return net::sendAll(connection.socket, bytes, timeout);
}

Answer textAnswer(int status, std::string_view text) {
    Answer a;
    a.status = status;
    a.owned = std::make_shared<const std::string>(std::string(text) + "\n");
    a.body = *a.owned;
    return a;
}

Answer ownedAnswer(std::string body, std::string type) {
    Answer a;
    a.type = std::move(type);
    a.owned = std::make_shared<const std::string>(std::move(body));
    a.body = *a.owned;
    return a;
}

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

// libxlsxwriter stamps each workbook with gmtime(), whose result lives in one static buffer:
// two downloads at once must not make their workbooks together.
std::optional<std::vector<std::uint8_t>>
oneWorkbookAtATime(const std::function<std::optional<std::vector<std::uint8_t>>()>& make) {
    static std::mutex workbooks;
    std::lock_guard lock(workbooks);
    return make();
}

constexpr const char* xlsxType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// A page says nothing on its event stream: what comes is its end, seen at once rather than
// at the next write, so its place (and its address's) is free again.
bool pageLeft(const Connection& connection) {
    char ignored[512];
    const std::ptrdiff_t got = net::receiveSome(connection.socket, ignored, sizeof ignored);
    return got == 0 || got == net::receiveFailed;
}

} // namespace

struct ShareServer::Impl {
    ShareLimits limits;
    std::string host;
    int port = 0;
    std::string secret = newShareSecret();
    net::Socket listening = net::noSocket;

    std::mutex publishedMutex;
    std::shared_ptr<const Published> published;
    std::atomic<std::uint64_t> version{0};
    std::atomic<bool> stopping{false};
    std::atomic<int> students{0};
    std::mutex wakeMutex;
    std::condition_variable wake;

    // The page states made so far, newest last; made on the server's threads, not the
    // publisher's, and only when a page or scan.json asks.
    std::mutex pagesMutex;
    std::deque<std::shared_ptr<const PageState>> pages;
    std::shared_ptr<const std::string> wholeDocument; // scan.json of pages.back()

    std::unique_ptr<WorkerPool> workers;
    std::unique_ptr<ConnectionFront> front;

    std::shared_ptr<const Published> latest() {
        std::lock_guard lock(publishedMutex);
        return published;
    }
    std::shared_ptr<const PageState> currentPage();
    std::shared_ptr<const std::string> currentDocument();
    std::shared_ptr<const PageState> rememberedPage(const std::string& eventId);

    void onRequest(std::unique_ptr<Connection> connection, const HttpRequest& request);
    void serve(std::unique_ptr<Connection> connection, const HttpRequest& request);
    Answer route(const HttpRequest& request);
    std::optional<Answer> download(const ShareSnapshot& s, std::string_view path);
    void stream(Connection& connection, const HttpRequest& request);
};

std::shared_ptr<const PageState> ShareServer::Impl::currentPage() {
    const auto now = latest();
    std::lock_guard lock(pagesMutex);
    if (pages.empty() || pages.back()->version != now->version) {
        pages.push_back(std::make_shared<const PageState>(pageState(*now->snapshot, now->version)));
        if (pages.size() > remembered)
            pages.pop_front();
        wholeDocument.reset();
    }
    return pages.back();
}

std::shared_ptr<const std::string> ShareServer::Impl::currentDocument() {
    const auto page = currentPage();
    std::lock_guard lock(pagesMutex);
    if (pages.back() != page)
        return std::make_shared<const std::string>(pageChanges(nullptr, *page));
    if (!wholeDocument)
        wholeDocument = std::make_shared<const std::string>(pageChanges(nullptr, *page));
    return wholeDocument;
}

std::shared_ptr<const PageState> ShareServer::Impl::rememberedPage(const std::string& eventId) {
    std::uint64_t id = 0;
    const auto parsed = std::from_chars(eventId.data(), eventId.data() + eventId.size(), id);
    if (eventId.empty() || parsed.ec != std::errc() ||
        parsed.ptr != eventId.data() + eventId.size())
        return nullptr;
    std::lock_guard lock(pagesMutex);
    for (const auto& page : pages)
        if (page->version == id)
            return page;
    return nullptr;
}

void ShareServer::Impl::onRequest(std::unique_ptr<Connection> connection,
                                  const HttpRequest& request) {
    // On the front's thread: what is answered without the secret is small and written at
    // once (it fits any socket's buffer), and the connection closes after it.
    const auto refuse = [&](int status, std::string_view text, std::string_view headers) {
        const std::string body = std::string(text) + "\n";
        net::sendAll(connection->socket,
                     responseHead(status, "text/plain", body.size(), false, headers) +
                         (request.method == "HEAD" ? "" : body),
                     0ms);
        front->finished(std::move(connection), false);
    };
    if (request.method != "GET" && request.method != "HEAD")
        return refuse(405, "read-only", "Allow: GET, HEAD\r\n");
    const std::string prefix = "/" + secret + "/";
    if (request.path.size() < prefix.size() ||
        !sameSecret(std::string_view(request.path).substr(0, prefix.size()), prefix))
        return refuse(404, "not found", {});
    if (request.hasBody)
        return refuse(400, "a request with a body", {});
    if (stopping)
        return front->finished(std::move(connection), false);
    auto held = std::make_shared<std::unique_ptr<Connection>>(std::move(connection));
    workers->enqueue([this, held, request] { serve(std::move(*held), request); });
}

void ShareServer::Impl::serve(std::unique_ptr<Connection> connection, const HttpRequest& request) {
    const std::string_view path = std::string_view(request.path).substr(secret.size() + 2);
    if (path == "events") {
        stream(*connection, request);
        return front->finished(std::move(connection), false);
    }
    const bool sent =
        write(*connection, request, route(request), request.keepAlive, limits.requestTime);
    front->finished(std::move(connection), sent && request.keepAlive);
}

Answer ShareServer::Impl::route(const HttpRequest& request) {
    std::string_view path = std::string_view(request.path).substr(secret.size() + 2);
    if (path.empty())
        path = "index.html";
    for (const WebFile& file : webFiles()) {
        if (file.name == path) {
            Answer a;
            const std::string type(file.type);
            a.type = type.starts_with("text/") || type.ends_with("javascript")
                         ? type + "; charset=utf-8"
                         : type;
            a.body = file.body;
            return a;
        }
    }
    if (path == "scan.json") {
        Answer a;
        a.type = "application/json";
        a.owned = currentDocument();
        a.body = *a.owned;
        return a;
    }
    if (auto a = download(*latest()->snapshot, path))
        return *a;
    return textAnswer(404, "not found");
}

std::optional<Answer> ShareServer::Impl::download(const ShareSnapshot& s, std::string_view path) {
    if (s.mode == ShareSnapshot::Mode::scalar && !s.scalar.empty() &&
        (path == "table.txt" || path == "table.xlsx")) {
        Answer a;
        if (path == "table.txt") {
            a = ownedAnswer(s.scalar.text(), "text/plain; charset=windows-1252");
        } else {
            const auto bytes = oneWorkbookAtATime(
                [&] { return tableWorkbookBytes(s.scalar, s.decimalSeparator); });
            if (!bytes)
                return textAnswer(500, "the workbook could not be made");
            a = ownedAnswer(std::string(bytes->begin(), bytes->end()), xlsxType);
        }
        a.headers = "Content-Disposition: attachment; filename=\"" + std::string(path) + "\"\r\n";
        return a;
    }
    std::string_view extension;
    const SharedScan* scan = downloadedScan(s, path, extension);
    if (scan == nullptr)
        return std::nullopt;
    const trecdata& record = *scan->record;
    Answer a;
    if (extension == "rtg") {
        const auto bytes = encodeScanFile(record);
        a = ownedAnswer(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    } else if (extension == "txt") {
        a = ownedAnswer(scanText(record, s.decimalSeparator), "text/plain; charset=windows-1252");
    } else if (extension == "xlsx") {
        const auto bytes = oneWorkbookAtATime([&] { return excelBytes(record); });
        if (!bytes)
            return textAnswer(500, "the workbook could not be made");
        a = ownedAnswer(std::string(bytes->begin(), bytes->end()), xlsxType);
    } else {
        return std::nullopt;
    }
    a.headers = "Content-Disposition: attachment; filename=\"" +
                downloadName(scan->name, extension) + "\"\r\n";
    return a;
}

void ShareServer::Impl::stream(Connection& connection, const HttpRequest& request) {
    const auto reply = [&](const Answer& a) {
        write(connection, request, a, false, limits.requestTime);
    };
    if (request.method == "HEAD") {
        Answer head;
        head.type = "text/event-stream";
        return reply(head);
    }
    if (students.fetch_add(1) >= limits.maxStudents) {
        --students;
        Answer full = textAnswer(503, "too many pages open");
        full.headers = "Retry-After: 10\r\n";
        return reply(full);
    }
    // A page that comes back names the last event it had: it gets only what it missed.
    std::shared_ptr<const PageState> shown = rememberedPage(request.lastEventId);
    std::string bytes =
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n" +
        std::string(guardingHeaders) + "\r\n";
    for (;;) {
        if (!shown || shown->version != version.load()) {
            const auto now = currentPage();
            bytes += "id: " + std::to_string(now->version) +
                     "\ndata: " + pageChanges(shown.get(), *now) + "\n\n";
            shown = now;
        } else if (bytes.empty()) {
            bytes = ":\n\n";
        }
        if (stopping || !net::sendAll(connection.socket, bytes, limits.requestTime))
            break;
        bytes.clear();
        std::this_thread::sleep_for(coalesce);
        const auto deadline = std::chrono::steady_clock::now() + heartbeat;
        bool left = false;
        std::unique_lock lock(wakeMutex);
        while (!stopping && !left && version.load() == shown->version &&
               std::chrono::steady_clock::now() < deadline) {
            wake.wait_for(lock, recheck);
            left = pageLeft(connection);
        }
        if (stopping || left)
            break;
    }
    --students;
}

ShareServer::ShareServer(const ShareAddress& address, ShareLimits limits)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.limits = limits;
    m.host = address.host;
    publish(std::make_shared<const ShareSnapshot>());
    FrontLimits front;
    front.wholeRequest = limits.requestTime;
    front.perAddress = limits.perAddress;
    // Every connection is a descriptor: what the system allows bounds how many may wait.
    const int descriptors =
        net::raiseSocketLimit(limits.maxWaiting + limits.maxWorkers + otherDescriptors);
    front.maxWaiting = std::max(
        16, std::min(limits.maxWaiting, descriptors - limits.maxWorkers - otherDescriptors));
    try {
        // The kernel's queue of connections not yet taken stays short: the front takes
        // them as they come and bounds them itself.
        m.listening = net::listenOn(address.host, address.port, 256);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot listen on " + reachableHost(address.host) + ":" +
                                 std::to_string(address.port) + " (" + e.what() + ")");
    }
    m.port = net::localPort(m.listening);
    m.workers = std::make_unique<WorkerPool>(std::size_t(limits.maxWorkers));
    m.front = std::make_unique<ConnectionFront>(
        m.listening, front, [&m](std::unique_ptr<Connection> connection, HttpRequest request) {
            m.onRequest(std::move(connection), request);
        });
}

ShareServer::~ShareServer() {
    Impl& m = *impl_;
    m.stopping = true;
    m.wake.notify_all();
    // No new requests reach the workers while they end.
    m.front->stop();
    m.workers->shutdown();
    m.front.reset();
    net::closeSocket(m.listening);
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
    Impl& m = *impl_;
    {
        std::lock_guard lock(m.publishedMutex);
        const std::uint64_t next = m.version.load() + 1;
        m.published = std::make_shared<const Published>(Published{next, std::move(snapshot)});
        m.version.store(next);
    }
    m.wake.notify_all();
}

int ShareServer::students() const {
    return impl_->students.load();
}

int ShareServer::connections() const {
    return impl_->front->open();
}

} // namespace kavro
