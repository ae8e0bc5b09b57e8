// Typed part list: an ordered list of names from the built-in table of one part type, with one
// entry of values per name. Main names (shown, edited and written into engine input) come first,
// extra names follow. Values are stored in the internal unit (mmol/L for elements, dissolved,
// exchange and surface species; mmol for phases and reactants; plain numbers for constants) and
// converted by unit code on the way in and out. Misuse is answered with a result value and one
// line in the class-wide error file.
#pragma once
#include "sdata.h"

#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Unit codes of values: 0 and 2 mmol/L (the stored unit), 1 mol/L, 3 umol/L,
// -1 g/L, -2 mg/L, -3 ug/L (mass units use the row's molar mass and a density factor f).
enum UnitCodeValue : int {
    UNIT_UGL = -3,
    UNIT_MGL = -2,
    UNIT_GL = -1,
    UNIT_STORED = 0,
    UNIT_MOLL = 1,
    UNIT_MMOLL = 2,
    UNIT_UMOLL = 3,
};

// One entry of a part list. Name, second and third name, molar mass, type code and F1 are read
// through the row from the built-in table.
struct PartEntry {
    int row = 0;      // table row the entry's name is bound to
    bool known = false; // false when no table row has the name (row 0 stands in)
    double out = 0;   // the value in the internal unit
    double ouK = 0;   // K value (second number)
    double ou3 = 0;   // third value: a phase's target SI before a run, its SI after
    int ouI = 0;      // phases: 1 dissolve only, 2 precipitate only, 0 both
    std::string ouC;  // the entry's text (empty = none)
    std::string list; // second text per entry; listed by the test listing only
};

class SP {
public:
    static constexpr double Version = 2.38;

    SP();

    // Set-up (done by the solution record).
    int Init(int type, const std::string& mainNames, const std::string& extraNames);
    int initElm(const std::string& mainNames, const std::string& extraNames);
    void SetNames(const std::string& mainNames, const std::string& extraNames);
    int sMaxT(int start, const std::string& text) const;
    // True when every name of both lists is one this part knows: a set-up that reported nothing.
    bool AllNamesKnown() const;
    void Free();

    // By index (i = 0..LastIndex()).
    int inp(int i, double a, int unit, double f);
    double out(int i, int unit, double f) const;
    double mass(int i) const;
    int type(int i) const;
    double F1(int i) const;
    std::string name(int i, int variant = 0) const;
    void SetMass(int i, double x);
    void SetType(int i, int n);
    int inK(int i, double x);
    double ouK(int i) const;
    double ou3(int i) const;
    int SetTarget(int i, double x);
    std::string TextAt(int i) const;
    int SetTextAt(int i, const std::string& text);
    int OptionAt(int i) const;
    int SetOptionAt(int i, int n);
    // True when entry i's name is a row of the table. A name that no row holds still takes an
    // index and reads as row 0; writers of engine input leave such entries out.
    bool Known(int i) const;

    // By name (looked up with elem first).
    int elem(const std::string& name) const;
    int Find(const std::string& name) const;
    int elem2(const std::string& nam2) const;
    double Value(const std::string& name, int unit, double f) const;
    int SetValue(const std::string& name, double a, int unit, double f);
    double Value3(const std::string& name) const;
    int SetValue3(const std::string& name, double x);
    double KByName(const std::string& name) const;
    int SetKByName(const std::string& name, double x);
    int TypeByName(const std::string& name) const;
    void SetTypeByName(const std::string& name, int n);
    double MassByName(const std::string& name) const;
    std::string TextByName(const std::string& name) const;
    int SetTextByName(const std::string& name, const std::string& text);
    int SetOptionByName(const std::string& name, int n);
    std::string Text(const std::string& name, int variant = 0) const;
    std::string NameByAlias(const std::string& nam2) const;

    // Whole list.
    int LastMainIndex() const { return lastMain_; }
    int LastIndex() const { return last_; }
    int PartType() const { return type_; }
    const std::string& MainNames() const { return mainNames_; }
    const std::string& ExtraNames() const { return extraNames_; }
    bool HasName(const std::string& name) const;
    bool HasNam2(const std::string& nam2) const;
    int Scale(double x);
    void Clear();
    static int Charge(const std::string& speciesName);
    void DumpPart(std::ostream& os, int mode) const;

    // Class-wide error file and error lines.
    static void SetErrFile(const std::string& path);
    static int SpError(const SP* list, int code, const std::string& text, int number);

    // Static table lookups (they need no list).
    static bool IsTableName(int type, const std::string& name);
    static bool IsTableNam2(int type, const std::string& nam2);
    static std::string TableText(int type, const std::string& name, int field);
    static void AppendTableNames(std::string& text, int type, int key);

    // Data-definition files.
    static std::string DataFileName(int type);

private:
    bool validIndex(int i) const { return i >= 0 && i <= last_; }
    // Row of each name of a built-in table, for lookups by name.
    static const std::unordered_map<std::string_view, int>& RowIndex(int type);
    const SDATA_ROW& rowOf(int i) const { return table_ ? table_[elm_[i].row] : NoRow; }
    static const SDATA_ROW NoRow; // stands in for the rows of a type without table

    int lastMain_ = -1;
    int last_ = -1;
    std::string mainNames_;
    std::string extraNames_;
    std::vector<std::string> words_; // the names both texts hold as words, sorted (HasName)
    std::vector<PartEntry> elm_;
    int type_ = 0;
    int tableLast_ = -1;
    SDATA_ROW* table_ = nullptr;
};

// Splits a name text at runs of blanks, commas, semicolons, tabs and line feeds.
std::vector<std::string> SplitNames(const std::string& text);
