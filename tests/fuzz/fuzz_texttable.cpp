// The result windows' table reader, checked against the core's table reader: both read the same
// file into the same names and cells, and the marker search finds nothing outside the file.
#include "fdat.h"
#include "fuzz_util.h"
#include "texttable.h"

#include <QString>
#include <string>

// Runs once per process, before any input, so the core reader's error messages are never written
// to a real file.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FDAT::SetErrorFile("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input overwrites the same scratch file, which both readers then read.
    const std::string path = fuzz::PutInput("wa1.pun", data, size);
    const QString qpath = QString::fromStdString(path);
    TextTable table;
    const int r = ReadTable(table, qpath);
    DDAT grid;
    FDAT::ReadTable(grid, path);
    // The readers differ in how they count the heading line: TextTable's rowCount leaves it out,
    // while the grid keeps it. A heading plus three data lines gives rowCount 3 and grid.rows 4.
    if (r == 0) {
        fuzz::Check(table.columnCount > 0 && table.columnCount == grid.cols, "both readers see the same columns");
        fuzz::Check(table.rowCount + 1 == grid.rows, "both readers see the same rows");
        fuzz::Check(static_cast<int>(table.columnNames.size()) == table.columnCount, "one name per column");
        for (int c = 0; c < table.columnCount; ++c)
            fuzz::Check(table.columnNames[c] == grid.cells[0].at(c), "both readers see the same names");
        for (int row = 0; row < table.rowCount; ++row) {
            // The grid's row 0 holds the names, so data row r of the table is grid row r+1.
            const auto& fields = grid.cells[row + 1];
            for (int c = 0; c < table.columnCount; ++c)
                fuzz::Check(table.Cell(row, c) == (c < static_cast<int>(fields.size()) ? fields[c] : std::string()),
                            "both readers see the same cells");
        }
    } else {
        fuzz::Check(r == -1 && grid.cols == 0, "a table is refused only when its first line has no field");
    }
    const int line = FindLineWith(qpath, QStringLiteral("---"));
    // FindLineWith gives -1 when no line holds the marker.
    fuzz::Check(line >= -1 && line < static_cast<int>(size), "a marker line lies inside the file");
    return 0;
}
