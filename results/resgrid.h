// What the result-table windows compute, kept apart from the windows so that a test can call it
// without one: the output name of a run, the treatment of the rows of the output, species and
// mineral grids, the variant parts of a table part, and the export files of a run and of a series.
#pragma once
#include <QString>
#include <string>

class FDAT;
class QTableWidget;
class QWidget;

// Height in pixels of a separator row ("---" in its first field).
inline constexpr int kSeparatorRowHeight = 2;

// The number of significant digits from the digits box: its text as an integer, 2 when it is none.
int DigitsFromText(const QString& text);

// The output name of a run (file stem of the current water, charge alias, run number, first
// reactant): mix mode "mix_water_<n>"; reaction mode the reactant with ':' replaced by '_', after
// "<stem>_" unless the stem is "new"; otherwise "<stem>_<alias>_<n>", or "<stem>_<n>" for the
// alias "no".
QString OutputName(const QString& stem, const QString& chrgAlias, int numb, const QString& reac1,
                   bool reactionMode, bool mixMode);

// Rows of the output table (a run's part "wa1.pun" or "wb1.pun" in the grid): the head row, row 1
// without its two names, separator rows emptied and 2 pixels high, "Mineral_" and "org_" cut from
// the names of their rows, the numbers of the other rows shown with `digits` significant digits.
// Returns the number of separator rows.
int FillOutputGrid(QTableWidget* grid, bool engl, bool mixMode, int digits);

// Rows of the species table: the head row, separator rows emptied and 2 pixels high, numbers with
// `digits` digits. Returns the separator rows among rows 0..28.
int FormatSpeciesRows(QTableWidget* grid, bool engl, bool mixMode, int digits);

// Rows of the mineral tables: the head row, rows with "---" in their name emptied, numbers with
// `digits` digits.
void FormatMineralRows(QTableWidget* grid, bool engl, bool mixMode, int digits);

// True when the table part exists; otherwise says so in a message over the owner ("Result table
// ... not found.") and returns false, so that a missing part never passes for an empty table.
bool CheckTablePart(QWidget* owner, const QString& path, bool engl);

// The variant of a table part: the letter in place of the sixth character from the end ("wa2.pun"
// with 'd' gives "wd2.pun"), when the path is longer than 5 characters and that file exists;
// otherwise the path itself.
QString VariantFileName(const QString& path, QChar letter);

// Default file name of an export: series mode "reac_<reactant>.txt" for the name "new", else
// "<name>_reac_<reactant>.txt"; run mode "tab_<name>.txt".
QString ExportFileName(bool seriesMode, const QString& name, const QString& reactant);

// A path with its extension replaced by ".txt" (added when it has none).
QString WithTxtExtension(const QString& path);

// Export of a run: the parameter and element part of the unit ("wa1.pun" in mmol/L, else
// "wb1.pun"), then with ions "wf2.pun" and "we2.pun", with phases "wa3.pun" and "wa7.pun", byte for
// byte one after the other (a missing later part is skipped). The target is replaced as a whole.
// False, with nothing written, when the first part is missing (noTables, when given, is then set)
// or the target cannot be written (errno holds the reason).
bool ExportRunTables(const QString& tableFolder, const QString& target, bool mmol, bool ions, bool phases,
                     bool* noTables = nullptr);

// Kinds of a series table set (FDAT kinds).
enum SeriesKind { SeriesElements = 0, SeriesIons = 1, SeriesPhases = 2 };

// The table of a kind's set in the unit: the file whose name ends in "_M.txt" (mmol/L) or "_G.txt"
// (mg/L); -1 when there is none.
int SeriesTableIndex(const FDAT& set, bool mmol);

// True for the columns that every series table begins with: "time", "step", "H2O", "reac_...",
// "pH", "pe", "Eh", "Temp", "EC_25", "LF_25", "Alkalinity", "pCO2".
bool IsLeadingSeriesColumn(const std::string& name);

// The series tables sideways: one line (each cell followed by a tab, ended by a line feed) per
// column of the ticked kinds, elements (in mg/L or mmol/L) first, then ions and phases (mmol/L).
// The leading columns are written once, with the first kind written. `series` is an array of
// three sets (elements, ions, phases).
std::string SeriesExportText(const FDAT* series, bool elements, bool ions, bool phases, bool elementsMmol);

// Export of a series: SeriesExportText transposed into the target (one line per step). False
// when nothing could be written: the series has no table of the ticked kinds (noTables, when
// given, is then set) or the target cannot be written (errno holds the reason).
bool ExportReactionTables(const FDAT* series, const QString& target, bool elements, bool ions, bool phases,
                          bool elementsMmol, bool* noTables = nullptr);
