// Table files: the tab-separated result and series tables that nerix writes, read back as grids of
// cell texts (code page 1252 bytes, as in the file) for the diagram, data-table and export windows.
#pragma once
#include <string>
#include <vector>

// The grid of one table file: rows are the non-empty lines of the file, cols the fields of its first
// line. A tab at the end of a line ends the last field and adds no empty one. cells has rows + 1 rows
// (the last a spare empty row); each holds the fields its line has, at most cols, and a field it lacks
// reads as an empty text, so the memory grows with the file, never with cols x rows.
class DDAT {
public:
    int rows = 0;
    int cols = 0;
    std::vector<std::vector<std::string>> cells;
};

// The table files of one kind in one folder, one grid per file.
class FDAT {
public:
    // Kinds: 0 element series tables ("_elm_" in the file name), 1 species ("_ion_"), 2 phases ("_phs_");
    // any other kind takes every ".txt" file.
    FDAT();
    ~FDAT();

    // Lists the ".txt" files of the folder that belong to the kind, sorted by file name, and reads each
    // into a grid. Returns their number (0 for a missing or empty folder). A file that cannot be read
    // gives an empty grid (error 10) and still counts.
    int ListTableFiles(int kind, const std::string& folder);

    int Kind() const { return kind_; }
    int TableCount() const { return static_cast<int>(paths_.size()); }
    // Full path of table t; empty for an index outside the listing.
    std::string TablePath(int t) const;
    int TabRows(int t) const;
    int TabCols(int t) const;

    // Cell (r, c) of table t; an index outside the table gives an empty text (0 for CellValue) and an
    // error line.
    std::string CellText(int t, int r, int c) const;
    // The cell as a number written with the user's decimal separator (numfmt.h); 0 when it is none.
    double CellValue(int t, int r, int c) const;

    // First column of row r whose cell equals the text / contains the text; -1 when none.
    int FindColumn(int t, const std::string& text, int r) const;
    int FindColumnContaining(int t, const std::string& text, int r) const;

    // Class-wide helpers.
    static int CountRows(const std::string& path);
    static int CountCols(const std::string& path);
    // Sizes the grid and reads the cells; false (and error 10) when the file cannot be read.
    static bool ReadTable(DDAT& grid, const std::string& path);
    static void ReadCells(DDAT& grid, const std::string& path);
    // The sorted full paths of the kind's files in the folder (no sub-folders).
    static int CollectFiles(int kind, const std::string& folder, std::vector<std::string>& paths);
    // Appends an error line to the error log and returns the code:
    // 10 ">>> ERROR: No file \"text\" !", 20 ">>> ERROR: No keyword \"text\" !", 30 an index out of range.
    static int FdatError(int code, const std::string& text);

    // The error log (nerix's temporary folder "error.txt", set by the program at start). While it is
    // empty, error lines are dropped; they never go to the current working folder.
    static void SetErrorFile(const std::string& path);
    static const std::string& ErrorFile();

private:
    const DDAT* Grid(int t) const;
    bool CellIndexOk(int t, int r, int c) const;

    int kind_ = -1;
    std::vector<DDAT> grids_;
    std::vector<std::string> paths_;
};
