#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// What the share server reads of a request: the request line and the few headers it acts on.
struct HttpRequest {
    std::string method;
    std::string path; // the target without its query
    bool keepAlive = true;
    bool hasBody = false; // announced a body, which a read-only server never reads
    std::string lastEventId;
};

// Where the head of a request ends in `received` (just past its empty line); nullopt while
// it is incomplete.
std::optional<std::size_t> requestHeadEnd(std::string_view received);

// The head up to its empty line; nullopt when it is not a request.
std::optional<HttpRequest> parseRequestHead(std::string_view head);

// A whole answer's head: status line, the headers, Content-Length and the empty line.
std::string responseHead(int status, std::string_view contentType, std::size_t contentLength,
                         bool keepAlive, std::string_view extraHeaders = {});

} // namespace kavro
