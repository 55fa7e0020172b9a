// Filling the Moseley's-law workbook (a copy of the template edited in place) against
// writing the same cells into a new workbook, for a whole lesson: every radiator without
// filter and through each filter.
#include "core/Elements.h"
#include "scalar/LawTemplate.h"
#include "scalar/WorkbookPackage.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <xlsxwriter.h>

namespace {

using namespace kavro;

std::vector<CellNumber> lessonCells() {
    std::vector<CellNumber> cells;
    for (std::size_t f = 0; f < filterNames.size(); ++f)
        for (int r = 1; r < int(radiatorNames.size()); ++r)
            cells.push_back({templateRowBase[f] + r, templateRateColumn, 100.0 * r + double(f)});
    return cells;
}

std::string outputPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void fillTemplate(benchmark::State& state) {
    const auto cells = lessonCells();
    const auto out = outputPath("kavro-bench-moseley.xlsx");
    for (auto _ : state) {
        const FillOutcome outcome = fillWorkbookCopy(KAVRO_MLAW, out, cells);
        if (!outcome.ok())
            state.SkipWithError(outcome.error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(cells.size()));
    std::filesystem::remove(out);
}
BENCHMARK(fillTemplate)->Unit(benchmark::kMillisecond);

void newWorkbook(benchmark::State& state) {
    const auto cells = lessonCells();
    const auto out = outputPath("kavro-bench-new.xlsx");
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(out.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (const CellNumber& c : cells)
            worksheet_write_number(sheet, lxw_row_t(c.row - 1), lxw_col_t(c.column - 1), c.value,
                                   nullptr);
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("the workbook could not be written");
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(cells.size()));
    std::filesystem::remove(out);
}
BENCHMARK(newWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
