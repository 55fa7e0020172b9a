#include "cli/CrystalOption.h"

#include "analysis/Evaluation.h"
#include "cli/SettingOptions.h"

#include <vector>

namespace kavro::cli {

void addCrystalOptions(OptionSpec& spec) {
    spec.valueOptions.insert({"--crystal", "--spacing"});
    spec.exclusive.emplace_back("--crystal", "--spacing");
}

std::optional<CrystalChoice> crystalChoiceFrom(std::string_view command, const CommandArgs& args) {
    CrystalChoice choice;
    if (args.values.contains("--crystal")) {
        std::vector<std::string_view> names;
        for (const analysis::Crystal& c : analysis::crystals())
            names.push_back(c.name);
        const auto index = nameIndex(command, names, "--crystal", args.values.at("--crystal"));
        if (!index)
            return std::nullopt;
        const analysis::Crystal& crystal = analysis::crystals()[*index];
        choice.spacingPm = crystal.spacingPm;
        choice.name = std::string(crystal.name) + " " + std::string(crystal.planes);
    }
    if (args.values.contains("--spacing")) {
        const auto spacing = rangedOption(command, args, "--spacing", 10, 10000, " pm");
        if (!spacing)
            return std::nullopt;
        choice.spacingPm = *spacing;
        choice.name.clear();
    }
    return choice;
}

} // namespace kavro::cli
