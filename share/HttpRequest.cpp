/*
 * Finds, reads and writes HTTP/1 heads as plain text, without touching a socket. The caller
 * gathers bytes until requestHeadEnd() gives a length, passes just that much to
 * parseRequestHead(), and starts its answer with responseHead(). Nothing is kept between calls.
 */
#include "share/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace kavro {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // tolower() is undefined for most negative values, which a plain char may hold, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

} // namespace

// The length includes the empty line: GET / HTTP/1.1 followed by CRLF CRLF gives 14 + 4 = 18, so
// the caller can cut the head off there.
std::optional<std::size_t> requestHeadEnd(std::string_view received) {
    const auto end = received.find("\r\n\r\n");
    if (end != std::string_view::npos)
        return end + 4;
    // Some clients end lines with LF alone.
    const auto bare = received.find("\n\n");
    if (bare != std::string_view::npos)
        return bare + 2;
    return std::nullopt;
}

std::optional<HttpRequest> parseRequestHead(std::string_view head) {
    HttpRequest request;
    auto lineEnd = head.find('\n');
    const std::string_view line = trimmed(head.substr(0, lineEnd));
    const auto firstSpace = line.find(' ');
    const auto lastSpace = line.rfind(' ');
    // Two separate spaces are needed. GET /a?x=1 HTTP/1.1 gives the method GET, the target /a?x=1
    // and, further down, the path /a.
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace)
        return std::nullopt;
    request.method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (target.empty() || target.front() != '/' || !version.starts_with("HTTP/1."))
        return std::nullopt;
    request.path = target.substr(0, target.find('?'));
    request.keepAlive = version != "HTTP/1.0";
    while (lineEnd != std::string_view::npos && lineEnd + 1 < head.size()) {
        const auto start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        // On a last line without LF, lineEnd is npos and substr() stops at the end of head; the
        // loop ends after that line.
        const std::string_view header = head.substr(start, lineEnd - start);
        const auto colon = header.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(header.substr(0, colon));
        const std::string_view value = trimmed(header.substr(colon + 1));
        // keep-alive turns it on, close turns it off, and another value leaves it as it was:
        // HTTP/1.0 with keep-alive stays open, HTTP/1.1 with close does not.
        if (sameLetters(name, "Connection"))
            request.keepAlive = sameLetters(value, "keep-alive") ||
                                (request.keepAlive && !sameLetters(value, "close"));
        else if (sameLetters(name, "Last-Event-ID"))
            request.lastEventId = value;
        else if (sameLetters(name, "Transfer-Encoding") ||
                 (sameLetters(name, "Content-Length") && value != "0"))
            request.hasBody = true;
    }
    return request;
}

std::string responseHead(int status, std::string_view contentType, std::size_t contentLength,
                         bool keepAlive, std::string_view extraHeaders) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) +
                       "\r\nContent-Type: " + std::string(contentType) +
                       "\r\nContent-Length: " + std::to_string(contentLength) +
                       (keepAlive ? "\r\n" : "\r\nConnection: close\r\n");
    // Each extra header must bring its own CRLF, since only the one for the empty line is added
    // after them.
    head += extraHeaders;
    return head + "\r\n";
}

} // namespace kavro
