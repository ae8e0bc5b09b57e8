// The mineral list of the mineral-phase settings window as a file: the rows of phas.ini (program
// and configuration folder), of the window's working copy phas.tmp and of the working list
// phas.dat. A row is a mineral with a flag (1 chosen: a main phase of the runs; 2 not chosen: an
// extra phase) and an optional number (the log K of an "(e)" phase).
#pragma once
#include <QString>

#include <string>
#include <vector>

struct MineralRow {
    std::string name = "0";    // "0" for a line that begins neither with a letter nor a phase name
    int flag = 0;              // 1 chosen, 2 not chosen; 0 when unreadable
    double number = 0;         // third word; 0 when absent or unreadable
    std::string formula = "0"; // of the built-in phase table; "0" for a name it does not hold
};

// One list line: name, flag and number, separated by blanks or tabs; further words are ignored.
MineralRow ParseMineralLine(const std::string& line);

// The rows of a list file in file order: empty lines and the header line (any line holding
// "nerix_") are skipped. A file that cannot be read gives no rows. lines receives the lines the
// rows were read from.
std::vector<MineralRow> ReadMineralRows(const std::string& path, std::vector<std::string>* lines = nullptr);

// The order in which the rows are shown when sorted: the indices of the lines, alphabetically
// without regard to case by the user's collation (equal lines keep their file order).
std::vector<int> SortedLineOrder(const std::vector<std::string>& lines);

// The text of a list file as the settings window writes it: the header "// " + tag + " MODIFIED",
// then per row name, TAB, TAB, flag, TAB and, for a number other than 0, the number (single
// precision, six significant digits) and TAB; CR LF after every line.
std::string MineralListText(const std::string& versionTag, const std::vector<MineralRow>& rows);

// The check-list item of a row: the name left-aligned in a field of 24 characters (a longer name
// whole), a blank, the formula.
QString MineralItemText(const MineralRow& row);

// True when the first line of a list is the header of that program version: "// " + tag, or the
// same followed by " MODIFIED" (a list the settings window saved).
bool IsListHeaderOf(const std::string& firstLine, const std::string& versionTag);
