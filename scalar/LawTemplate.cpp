#include "scalar/LawTemplate.h"

#include "scalar/ScalarChartData.h"
#include "setup/SettingsPaths.h"

#include <algorithm>

namespace kavro {

std::vector<CellNumber> lawTemplateCells(const ScalarTable& table, char decimalSeparator) {
    std::vector<CellNumber> cells;
    if (table.empty())
        return cells;
    const auto& rows = table.rows();
    for (std::size_t r = 2; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const int f = filterIndex(row[3]);
        const int radiator = radiatorIndex(row[2]);
        const auto rate = numberCell(row[7], decimalSeparator);
        if (row[0].empty() || f < 0 || radiator <= 0 || !rate)
            continue;
        const CellNumber cell{templateRowBase[std::size_t(f)] + radiator, templateRateColumn,
                              *rate};
        const auto same = std::ranges::find_if(cells, [&](const CellNumber& c) {
            return c.row == cell.row && c.column == cell.column;
        });
        if (same != cells.end())
            *same = cell;
        else
            cells.push_back(cell);
    }
    return cells;
}

std::optional<std::filesystem::path> findLawTemplate() {
    const std::filesystem::path places[] = {userDataFolder(), programFolder(),
                                            std::filesystem::path(KAVRO_DATA_DIR)};
    for (const auto& folder : places) {
        if (folder.empty())
            continue;
        const auto candidate = folder / lawTemplateName;
        if (mayRead(candidate))
            return candidate;
    }
    return std::nullopt;
}

SpreadsheetOutcome exportToLawTemplate(const ScalarTable& table,
                                       const std::filesystem::path& templatePath,
                                       const std::string& path, char decimalSeparator) {
    SpreadsheetOutcome outcome;
    const FillOutcome filled =
        fillWorkbookCopy(templatePath.string(), path, lawTemplateCells(table, decimalSeparator));
    // A template that cannot be read is a failed transfer, and then nothing is saved.
    outcome.transferFailed = filled.failure == FillOutcome::Failure::Source;
    outcome.saveFailed = filled.failure == FillOutcome::Failure::Target;
    outcome.detail = filled.error;
    return outcome;
}

} // namespace kavro
