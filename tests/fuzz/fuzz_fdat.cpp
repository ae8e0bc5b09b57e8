// The core's table reader (series tables) and the table tools: the grid holds what the file holds,
// its shape agrees with the row and column counts, and no accessor reads outside it.
#include "fdat.h"
#include "fuzz_util.h"
#include "tools.h"

#include <algorithm>
#include <string>
#include <unordered_map>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FDAT::SetErrorFile("/dev/null");
    TOOLS::SetErrorFile("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::PutInput("t_elm_M.txt", data, size);
    DDAT grid;
    fuzz::Check(FDAT::ReadTable(grid, path), "a table file is read");
    fuzz::Check(grid.rows == FDAT::CountRows(path), "the rows are the non-empty lines");
    fuzz::Check(grid.cols == FDAT::CountCols(path), "the columns are the fields of the first line");
    fuzz::Check(static_cast<int>(grid.cells.size()) == grid.rows + 1, "one list of cells per row and a spare");
    size_t cells = 0;
    for (const auto& row : grid.cells) {
        fuzz::Check(static_cast<int>(row.size()) <= grid.cols, "no row holds more cells than columns");
        cells += row.size();
    }
    fuzz::Check(cells <= size, "the grid holds no more cells than the file has bytes");

    FDAT set;
    fuzz::Check(set.ListTableFiles(0, fuzz::ScratchDir().string()) == 1, "the table is listed");
    if (set.TabRows(0) > 0) {
        const int last = set.TabRows(0) - 1;
        // The first column of each heading, in one pass; FindColumn (a search of the row) is asked for a
        // bounded number of headings, so that the check stays linear in the columns.
        std::unordered_map<std::string, int> first;
        for (int c = 0; c < set.TabCols(0); ++c) {
            set.CellValue(0, last, c);
            first.emplace(set.CellText(0, 0, c), c);
        }
        constexpr int kAsked = 64;
        const int cols = set.TabCols(0);
        for (int k = 0; k < std::min(cols, 2 * kAsked); ++k) {
            const int c = k < kAsked ? k : cols - 1 - (k - kAsked); // the first and the last headings
            const std::string heading = set.CellText(0, 0, c);
            fuzz::Check(set.FindColumn(0, heading, 0) == first.at(heading), "a heading is found at its first column");
        }
    }
    fuzz::Check(TOOLS::CountFileLines(path) >= 0, "the lines are counted");
    TOOLS::TransposeTableFile(path, fuzz::ScratchPath("transposed.out"));
    return 0;
}
