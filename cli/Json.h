#pragma once

// The small JSON writer kavro-cli's --json outputs share.

#include <string>
#include <string_view>

namespace kavro::cli {

// A real in the shortest form that reads back as the same double; null when it is not
// finite (JSON has no NaN).
std::string jsonNumber(double v);
// A quoted, escaped UTF-8 string.
std::string jsonString(std::string_view utf8);

// Appends "key":value with the separating comma.
class JsonObject {
public:
    void add(std::string_view key, const std::string& value) {
        text_ += text_.empty() ? "{" : ",";
        text_ += jsonString(key) + ":" + value;
    }
    void add(std::string_view key, const char* value) { add(key, std::string(value)); }
    void add(std::string_view key, long long value) { add(key, std::to_string(value)); }
    std::string close() const { return text_.empty() ? "{}" : text_ + "}"; }

private:
    std::string text_;
};

} // namespace kavro::cli
