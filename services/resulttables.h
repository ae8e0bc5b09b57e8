// The result tables of a standard run or a mixing, written into the temporary folder (DIR_TMP):
// a header file "head.pun", the table parts "wa1.pun" .. "wc7.pun", and two joined tables named
// after the table name and the run number NUMB, one in molar units ("<name>_<NUMB>M.txt") and one
// in mass units ("<name>_<NUMB>G.txt"). The services read and set keys of the caller's settings
// object, which writes them back when the caller destroys it.
#pragma once
#include <string>

class PAR;
class SOL;

// B1 := date and time, C1 := the text of FILENAME, D1 := name.
void SetPunHeadValues(const std::string& name, PAR& settings);
// SetPunHeadValues, then writes "head.pun": lines A and B, C and D when their values are not
// empty, then an empty line. False when the file could not be written.
bool WritePunHead(const std::string& name, PAR& settings);

// Writes the table parts of records[0..last] and joins them into the run's tables (MakeResultTables).
// mixing heads the columns as water 1, water 2 and mix water. False when a table is missing;
// errno then holds the reason of the first write that failed.
bool WriteResultPuns(SOL* const records[], int last, const std::string& name, bool mixing, PAR& settings);

// Joins the parts into "wa.pun" and "wb.pun" and renames them to the molar and mass-unit table of
// this run; FILE_TAB := the molar table. A table of the same name from an earlier run is replaced;
// when the rename fails all the same, FILE_TAB names "wa.pun", which holds this run's table.
// False (errno holding the reason) when a table could not be made.
bool MakeResultTables(const std::string& name, PAR& settings);

// The molar table name of a run: folder + "/" + name + "_" + number + "M.txt".
std::string ResultTableName(const std::string& folder, const std::string& name, int number);
// The same with "G" for the "M" before ".txt".
std::string MassTableName(const std::string& molarTable);

// wa.pun := head.pun + wa1..wa5; wb.pun := head.pun + wb1, wb2, wb3, wa4, wa5 (parts of the folder).
// False when "wa1.pun" or "wb1.pun" is missing or a file could not be written.
bool JoinPunFiles(const std::string& waPath, const std::string& wbPath, const std::string& folder);

// out := a followed by b (file names within folder; a missing one is skipped). A file joined onto
// itself goes through "t.tmp". False when out could not be written.
bool JoinFiles(const std::string& a, const std::string& b, const std::string& out, const std::string& folder);
