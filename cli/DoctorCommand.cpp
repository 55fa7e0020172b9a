#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/HeadlessSession.h"
#include "device/Doctor.h"

#include <cstdio>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "doctor";

int runDoctor(const std::vector<std::string>& args) {
    const auto parsed = parseCommandArgs(name, args, {{}, {"--port"}}, 0, 0);
    if (!parsed)
        return exitUsage;
    DoctorOptions options;
    if (parsed->values.contains("--port"))
        options.port = parsed->values.at("--port");
    SystemClock clock;
    const DoctorReport report = examineConnection(DoctorRoots{}, options, clock);
    const std::string text = renderReport(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return report.apparatusAnswered() ? 0 : exitNoApparatus;
}

const CommandRegistration registration{
    {name,
     "[--port PATH]    check the converters, their rights, drivers and services, and greet "
     "the apparatus",
     runDoctor}};

} // namespace

} // namespace kavro::cli
