#include "simtool/BenchInput.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace kavro {

namespace {

// Each word of a bench line stands for the option that sets the same part.
constexpr std::array<std::pair<std::string_view, const char*>, 5> benchWords{{
    {"radiator", "--radiator"},
    {"filter", "--filter"},
    {"thickness", "--thickness"},
    {"detector", "--detector-pos"},
    {"current", "--tube-current"},
}};

} // namespace

void applyBench(Apparatus& apparatus, const SimToolOptions& o) {
    if (o.radiator)
        apparatus.setRadiator(*o.radiator);
    if (o.filter)
        apparatus.setFilter(*o.filter);
    if (o.filterThicknessMm)
        apparatus.setFilterThickness(*o.filterThicknessMm);
    if (o.detectorPos)
        apparatus.setDetectorPos(*o.detectorPos);
    if (o.tubeCurrentUa)
        apparatus.setTubeCurrent(*o.tubeCurrentUa);
}

std::string applyBenchLine(Apparatus& apparatus, std::string_view line) {
    std::istringstream words{std::string(line)};
    std::string word, value, extra;
    if (!(words >> word))
        return {};
    for (const auto& [name, option] : benchWords) {
        if (word != name)
            continue;
        if (!(words >> value) || (words >> extra))
            return "bench line '" + std::string(line) + "': " + word + " takes one value";
        try {
            const char* argv[] = {"kavro-sim", option, value.c_str()};
            applyBench(apparatus, parseOptions(3, argv));
            return {};
        } catch (const UsageError& e) {
            return std::string("bench line: ") + e.what();
        }
    }
    return "bench line '" + std::string(line) +
           "' not understood (radiator, filter, thickness, detector or current, and a value)";
}

void BenchInput::readAvailable(Apparatus& apparatus) {
    char buffer[256];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        fd_ = -1; // the input ended: the bench stays as it is
        return;
    }
    partial_.append(buffer, std::size_t(n));
    for (auto end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
        const std::string message = applyBenchLine(apparatus, partial_.substr(0, end));
        partial_.erase(0, end + 1);
        if (!message.empty())
            std::fprintf(stderr, "kavro-sim: %s\n", message.c_str());
    }
}

} // namespace kavro
