/*
 * Reads the tab-separated table files of one kind in a folder into grids of cell texts, and
 * answers cell and column queries on them. ListTableFiles gets the sorted paths from CollectFiles
 * and reads each with ReadTable, so grids_[t] and paths_[t] always describe the same file. Every
 * cell query goes through Grid and CellIndexOk, which check the indices against rows and cols;
 * Field then supplies empty text for fields a short line lacks. Errors from all instances go
 * through FdatError to one process-wide log path that SetErrorFile sets.
 */
#include "fdat.h"

#include "numfmt.h"
#include "textfile.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Shared by every FDAT; while it is empty, FdatError writes nothing.
std::string g_errorFile;

// The non-empty lines of a file (CR LF or LF); false when it cannot be read.
bool NonEmptyLines(const std::string& path, std::vector<std::string>& lines)
{
    std::vector<std::string> all;
    if (!ReadTextLines(path, all))
        return false;
    lines.clear();
    for (auto& l : all)
        if (!l.empty())
            lines.push_back(std::move(l));
    return true;
}

// Cell (r, c) of a grid; empty for a field that line lacks.
const std::string& Field(const DDAT& g, int r, int c)
{
    static const std::string empty;
    // Returns a reference to a static empty string rather than a temporary, so the reference stays
    // valid. For a line "a\tb" read with cols 3, c = 2 falls here and reads as empty.
    if (r < 0 || r >= static_cast<int>(g.cells.size()) || c < 0)
        return empty;
    const std::vector<std::string>& fields = g.cells[r];
    return c < static_cast<int>(fields.size()) ? fields[c] : empty;
}

const char* KindMarker(int kind)
{
    switch (kind) {
    case 0: return "_elm_";
    case 1: return "_ion_";
    case 2: return "_phs_";
    default: return nullptr;
    }
}

} // namespace

FDAT::FDAT() = default;
FDAT::~FDAT() = default;

void FDAT::SetErrorFile(const std::string& path)
{
    g_errorFile = path;
}

const std::string& FDAT::ErrorFile()
{
    return g_errorFile;
}

int FDAT::FdatError(int code, const std::string& text)
{
    // With no log set, the code is still returned, so callers get the same result either way.
    if (g_errorFile.empty())
        return code;
    std::string line;
    switch (code) {
    case 10: line = ">>> ERROR: No file \"" + text + "\" !"; break;
    case 20: line = ">>> ERROR: No keyword \"" + text + "\" !"; break;
    default: line = ">>> ERROR: " + text; break;
    }
    // Code 30 and any other code fall to the default branch, so their text is written as given.
    AppendLine(g_errorFile, line + "\t[class FDAT]");
    return code;
}

int FDAT::CollectFiles(int kind, const std::string& folder, std::vector<std::string>& paths)
{
    paths.clear();
    std::error_code ec;
    // A missing folder, or one that cannot be checked, gives 0 and leaves paths empty.
    if (folder.empty() || !fs::is_directory(folder, ec))
        return 0;
    // Null for kinds other than 0, 1 and 2, and then every ".txt" file passes the name test below.
    const char* marker = KindMarker(kind);
    std::vector<std::pair<std::string, std::string>> found; // file name, full path
    // Listing stops at the first iteration error; the entries found before it are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec))
            continue;
        const fs::path& p = it->path();
        // The comparison is exact, so a file ending in ".TXT" is not listed.
        if (p.extension().string() != ".txt")
            continue;
        std::string name = p.filename().string();
        // The kind is a property of the file's own name, never of the folders above it.
        if (marker && name.find(marker) == std::string::npos)
            continue;
        found.emplace_back(name, p.string());
    }
    // Pairs sort by file name first, so the order follows the file names and not the folder part
    // of the path.
    std::sort(found.begin(), found.end());
    for (auto& f : found)
        paths.push_back(std::move(f.second));
    return static_cast<int>(paths.size());
}

int FDAT::CountRows(const std::string& path)
{
    std::vector<std::string> lines;
    // An unreadable file counts as 0 rows, the same as a file with only empty lines.
    if (!NonEmptyLines(path, lines))
        return 0;
    return static_cast<int>(lines.size());
}

int FDAT::CountCols(const std::string& path)
{
    std::vector<std::string> lines;
    // Takes the file's first line as it stands, even when it is empty, whereas CountRows skips
    // empty lines.
    if (!ReadTextLines(path, lines) || lines.empty())
        return 0;
    return static_cast<int>(SplitFields(lines.front()).size());
}

void FDAT::ReadCells(DDAT& grid, const std::string& path)
{
    std::vector<std::string> lines;
    if (!NonEmptyLines(path, lines))
        return;
    // Empty lines are skipped here exactly as CountRows skips them, so no row shifts.
    const int n = std::min(grid.rows, static_cast<int>(lines.size()));
    if (static_cast<int>(grid.cells.size()) < grid.rows + 1)
        grid.cells.resize(grid.rows + 1);
    for (int r = 0; r < n; ++r)
        grid.cells[r] = SplitFields(lines[r], '\t', static_cast<size_t>(std::max(grid.cols, 0)));
}

bool FDAT::ReadTable(DDAT& grid, const std::string& path)
{
    // The grid is reset first, so any failure below leaves it empty with 0 rows and 0 cols.
    grid = DDAT();
    std::vector<std::string> all;
    if (!ReadTextLines(path, all)) {
        FdatError(10, path);
        return false;
    }
    // Taken from the unfiltered lines: after filtering, lines.front() is the first non-empty line.
    // A file that begins with an empty line therefore gets 0 cols, and an empty file never reaches
    // lines.front().
    const bool firstEmpty = all.empty() || all.front().empty();
    try {
        std::vector<std::string> lines;
        for (auto& l : all)
            if (!l.empty())
                lines.push_back(std::move(l));
        grid.rows = static_cast<int>(lines.size());
        // The columns come from the file's first line, also when that line is empty.
        grid.cols = firstEmpty ? 0 : static_cast<int>(SplitFields(lines.front()).size());
        // One spare row beyond the data, as DDAT describes.
        grid.cells.resize(grid.rows + 1);
        for (int r = 0; r < grid.rows; ++r)
            grid.cells[r] = SplitFields(lines[r], '\t', static_cast<size_t>(grid.cols));
    } catch (const std::bad_alloc&) {
        grid = DDAT();
        // Out of memory is logged under code 20, so FdatError formats the message as a missing
        // keyword.
        FdatError(20, "Memory allocation failed for grid.");
        return false;
    }
    return true;
}

int FDAT::ListTableFiles(int kind, const std::string& folder)
{
    // The previous listing is dropped completely, so table indices always refer to this call.
    kind_ = kind;
    grids_.clear();
    paths_.clear();
    const int n = CollectFiles(kind, folder, paths_);
    grids_.resize(n);
    for (int i = 0; i < n; ++i)
        ReadTable(grids_[i], paths_[i]);
    return n;
}

const DDAT* FDAT::Grid(int t) const
{
    if (t < 0 || t >= static_cast<int>(grids_.size()))
        return nullptr;
    return &grids_[t];
}

bool FDAT::CellIndexOk(int t, int r, int c) const
{
    const DDAT* g = Grid(t);
    // Indices are checked against rows and cols, not against the size of cells; Field covers lines
    // with fewer fields.
    if (g && r >= 0 && r < g->rows && c >= 0 && c < g->cols)
        return true;
    // An error line is logged for each out-of-range access.
    FdatError(30, "Index out of range: table " + std::to_string(t) + ", row " + std::to_string(r)
                      + ", column " + std::to_string(c) + " !");
    return false;
}

std::string FDAT::TablePath(int t) const
{
    if (t < 0 || t >= static_cast<int>(paths_.size()))
        return std::string();
    return paths_[t];
}

int FDAT::TabRows(int t) const
{
    const DDAT* g = Grid(t);
    return g ? g->rows : 0;
}

int FDAT::TabCols(int t) const
{
    const DDAT* g = Grid(t);
    return g ? g->cols : 0;
}

std::string FDAT::CellText(int t, int r, int c) const
{
    if (!CellIndexOk(t, r, c))
        return std::string();
    return Field(grids_[t], r, c);
}

double FDAT::CellValue(int t, int r, int c) const
{
    if (!CellIndexOk(t, r, c))
        return 0;
    double v = 0;
    // Uses the user's separator: with ',' the cell "1,5" gives 1.5, and with '.' it fails and
    // gives 0. A failure cannot be told apart from a cell that holds 0.
    if (!numfmt::Parse(Field(grids_[t], r, c), numfmt::UserDecimalSeparator(), v))
        return 0;
    return v;
}

int FDAT::FindColumn(int t, const std::string& text, int r) const
{
    const DDAT* g = Grid(t);
    // An invalid table or row gives -1 without logging, unlike CellText.
    if (!g || r < 0 || r >= g->rows)
        return -1;
    for (int c = 0; c < g->cols; ++c)
        if (Field(*g, r, c) == text)
            return c;
    return -1;
}

int FDAT::FindColumnContaining(int t, const std::string& text, int r) const
{
    const DDAT* g = Grid(t);
    if (!g || r < 0 || r >= g->rows)
        return -1;
    for (int c = 0; c < g->cols; ++c)
        if (Field(*g, r, c).find(text) != std::string::npos)
            return c;
    return -1;
}
