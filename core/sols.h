// Result tables of a set of solution records: the tab-separated table parts that the result windows
// show, print and export (one row per parameter, element, species or phase, one column per record),
// and the series tables of a reaction series (one row per step, one column per quantity).
//
// Files are code page 1252 text with CR LF line ends; every cell is followed by a tab. Numbers use the
// display formats of numfmt.h with the user's decimal separator (numfmt::UserDecimalSeparator).
#pragma once
#include <string>
#include <vector>

class SOL;

// Words of a text split at one delimiter, as lines are read from a text stream: each delimiter ends a
// word, two delimiters in a row give an empty word, a delimiter at the end adds no empty word and an
// empty text gives no word.
class WordList {
public:
    WordList(const std::string& text, char delimiter);
    std::vector<std::string> words;
};

class SOLS {
public:
    // The table kinds the result services write, in their order, with the part file of each.
    struct PartKind {
        int kind;
        const char* file;
    };
    static const std::vector<PartKind>& PartKinds();
    // The part file of a kind ("wa1.pun" for 1, ...); empty for a kind without one.
    static std::string PartFileName(int kind);

    // The value that marks a missing cell in the series tables (the diagram skips values below
    // -999.9): a step whose engine run failed or was rejected carries it in every value cell.
    static constexpr const char* kMissingCell = "-9999";

    // ---- Class-wide report settings ----
    static bool english;
    static bool mixWaters;
    static int precision;
    static int digits;
    static int ecType;
    static std::string labelCations;
    static std::string labelAnions;
    static std::string labelNeutral;
    static std::string labelSum;
    static std::string legendEquilibrium;
    static std::string legendSupersaturated;
    static std::string legendUndersaturated;

    static void SetReportLanguage(bool english);
    static void SetEcType(int method);
    static int GetEcType() { return ecType; }
    static void SetLegends();

    // ---- Table parts ----
    // Writes the part of the kind for records[0..last] (code page 1252 bytes at `path`). The file of
    // that name is deleted first and the part written through a temporary file, so a part that cannot
    // be written leaves no file at all (never an older one). Returns false when it was not written.
    // Fills the redox totals of the records from their states (SOL::SumRedoxStates).
    bool WriteTablePart(const std::string& path, SOL* const records[], int last, int kind);

    // ---- Series tables ----
    // One row per step first..last for the part type (1 elements, 3 dissolved species, 2 phases) in
    // the unit code (2 mmol/L, -2 mg/L). A step whose record is a failed run keeps its row, with its
    // step number and the missing-value marker in every other cell; failed records decide no column.
    // Deletes the old file first; false when the table could not be written.
    static bool WriteSeriesTable(int type, int first, int last, SOL* const records[], const std::string& path,
                                 int unit);

    // ---- Record services ----
    static void CopyPhases(SOL& target, const SOL& source);
    static void CopyExchange(SOL& target, const SOL& source);
    static void CopySurface(SOL& target, const SOL& source);
    static bool IsNoConvergence(const SOL& record);
    // Entry i of the part type exceeds the bound (code 0) in some record 0..last; "O(0)" needs at
    // least 1e-6 in the last record, "CO2(g)" never counts.
    static bool AnyAbove(int type, SOL* const records[], int last, int i, double bound);

    // ---- Sections (public for the tests; each appends to `out`) ----
    static void WriteHeadLine(std::string& out, SOL* const records[], int last, int kind);
    static void WriteHeadRows(std::string& out, SOL* const records[], int last, int unit);
    static void WriteReactantRows(std::string& out, SOL* const records[], int last, int unit);
    static void WriteParameterRows(std::string& out, SOL* const records[], int last, int unit);
    static void WriteElementRows(std::string& out, SOL* const records[], int last, int unit);
    static void WriteIonRows(std::string& out, SOL* const records[], int last, int unit);
    static void WritePhaseAmountRows(std::string& out, SOL* const records[], int last, int unit);
    static void WriteSiRows(std::string& out, SOL* const records[], int last);
    static void WriteSurfaceExchangeRows(std::string& out, SOL* const records[], int last, int unit);
    static void WriteSpeciesByCharge(std::string& out, SOL* const records[], int last, int unit);
    static void WriteSpeciesSorted(std::string& out, SOL* const records[], int last, int unit);
    static void WriteSpeciesByElement(std::string& out, SOL* const records[], int last, int unit, bool sorted);
    static void WriteSiByState(std::string& out, SOL* const records[], int last);
    static void WriteSiSorted(std::string& out, SOL* const records[], int last, int kind);
};
