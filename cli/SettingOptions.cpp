#include "cli/SettingOptions.h"

#include "cli/DeviceOptions.h"
#include "core/Elements.h"
#include "core/NameMatch.h"
#include "core/NumberText.h"

namespace kavro::cli {

std::optional<std::uint8_t> nameIndex(std::string_view command,
                                      std::span<const std::string_view> names,
                                      const std::string& option, const std::string& text) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (equalIgnoringCase(names[i], text))
            return std::uint8_t(i);
    std::string all;
    for (auto n : names)
        all += (all.empty() ? "" : ", ") + std::string(n);
    reportError(command, option + " " + text + ": expected one of " + all);
    return std::nullopt;
}

std::optional<double> rangedOption(std::string_view command, const CommandArgs& args,
                                   const std::string& option, double lo, double hi,
                                   const std::string& unit) {
    const auto v = numberOption(command, args, option);
    if (!v)
        return std::nullopt;
    if (*v < lo || *v > hi) {
        reportError(command, option + " must lie between " + toFileText(lo) + " and " +
                                 toFileText(hi) + unit);
        return std::nullopt;
    }
    return v;
}

void addFilterOptions(OptionSpec& spec) {
    spec.valueOptions.insert({"--filter", "--thickness"});
}

std::optional<FilterSettings> filterSettingsFrom(std::string_view command,
                                                 const CommandArgs& args) {
    FilterSettings s;
    if (args.values.contains("--filter") &&
        !(s.filter = nameIndex(command, filterNames, "--filter", args.values.at("--filter"))))
        return std::nullopt;
    if (args.values.contains("--thickness")) {
        // The row shows the text as typed and the apparatus keeps a 6-byte real: a value
        // beyond a filter's thickness would not read back as the row says.
        if (!(s.thickness = rangedOption(command, args, "--thickness", 0, 100, " mm")))
            return std::nullopt;
        s.thicknessText = args.values.at("--thickness");
    }
    return s;
}

} // namespace kavro::cli
