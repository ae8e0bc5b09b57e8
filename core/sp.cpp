/*
 * Binds the words of a main and an extra name text to rows of one built-in table and keeps one
 * PartEntry of values per name. Init fetches the table, then initElm builds the word list and last
 * indices through SetNames and binds each entry through the shared name index RowIndex. Accessors
 * by index check the index first, and inp and out convert units through toStored and fromStored.
 * Accessors by name resolve the name with elem and hand the index on. Each misuse goes to SpError,
 * which appends one line to the error file and returns its code.
 */
#include "sp.h"

#include "textfile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r';
}

// Variant 0 gives name, 1 gives nam2 and 2 gives namE; any other variant gives the text "zero",
// the same text TableText answers for a missing name.
const char* fieldOf(const SDATA_ROW& row, int variant)
{
    switch (variant) {
    case 0: return row.name;
    case 1: return row.nam2;
    case 2: return row.namE;
    default: return "zero";
    }
}

// Value stored from a caller's number a in the given unit; false for an unknown unit.
bool toStored(double a, int unit, double mass, double f, double& v)
{
    switch (unit) {
    case UNIT_STORED:
    case UNIT_MMOLL: v = a; return true;
    // For example, 0.002 mol/L is stored as 2.
    case UNIT_MOLL: v = a * 1000; return true;
    case UNIT_UMOLL: v = a / 1000; return true;
    case UNIT_GL:
    case UNIT_MGL:
    case UNIT_UGL: {
        // A row without molar mass (constants, most surface species) or a zero density has no
        // amount for a mass: store 0 rather than an infinity.
        double d = mass * f;
        if (d == 0) {
            v = 0;
            return true;
        }
        // For example, 40 mg/L with molar mass 40 and f = 1 stores 40/40 = 1. In g/L, 0.04 gives
        // 0.001 × 1000 = 1.
        v = a / d;
        if (unit == UNIT_GL)
            v *= 1000;
        else if (unit == UNIT_UGL)
            v /= 1000;
        return true;
    }
    default: return false;
    }
}

// This undoes toStored. An unknown unit answers 0 instead of reporting failure, and a zero mass
// gives 0 for the mass units. For example, 1 stored with mass 40 reads as 0.04 g/L.
double fromStored(double v, int unit, double mass, double f)
{
    switch (unit) {
    case UNIT_STORED:
    case UNIT_MMOLL: return v;
    case UNIT_MOLL: return v / 1000;
    case UNIT_UMOLL: return v * 1000;
    case UNIT_GL: return v * mass * f / 1000;
    case UNIT_MGL: return v * mass * f;
    case UNIT_UGL: return v * mass * f * 1000;
    default: return 0;
    }
}

// The names a list text holds as words: at its start followed by a blank, or with a blank
// before and after it (the blank-delimited words that a blank follows), sorted.
void addWordsOf(const std::string& text, std::vector<std::string>& words)
{
    size_t start = 0;
    for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', start)) {
        // Because blank > start is required, runs of blanks yield no empty words.
        if (blank > start)
            words.emplace_back(text, start, blank - start);
        start = blank + 1;
    }
}

} // namespace

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !isSeparator(text[i]))
            ++i;
        // The check i > start keeps trailing separators from adding an empty name. Empty or
        // all-separator text gives no names.
        if (i > start)
            names.emplace_back(text, start, i - start);
    }
    return names;
}

// rowOf answers this row when the type has no table, so reads give empty names and zeros.
const SDATA_ROW SP::NoRow = {"", "", "", 0, 0, 0};

const std::unordered_map<std::string_view, int>& SP::RowIndex(int type)
{
    // Built once per table: the names of the built-in tables never change. The last equal row
    // wins: a name that occurs twice in a table binds to its last row.
    static const auto indexes = [] {
        // There are seven table types. A type outside 0..6, or one whose table is null, gets an
        // empty index. The keys view the tables' own name strings rather than copies.
        std::array<std::unordered_map<std::string_view, int>, 7> all;
        for (int t = 0; t < 7; ++t) {
            const SDATA_ROW* table = SDATA::Table(t);
            for (int r = 0, last = SDATA::LastRow(t); table && r <= last; ++r)
                all[t][table[r].name] = r;
        }
        return all;
    }();
    static const std::unordered_map<std::string_view, int> none;
    return type >= 0 && type < 7 ? indexes[type] : none;
}

SP::SP() = default;

// ---------------------------------------------------------------- set-up

int SP::Init(int type, const std::string& mainNames, const std::string& extraNames)
{
    type_ = type;
    table_ = SDATA::Table(type);
    // With no table, tableLast_ stays -1 and rowOf falls back to NoRow.
    tableLast_ = table_ ? SDATA::LastRow(type) : -1;
    return initElm(mainNames, extraNames);
}

int SP::initElm(const std::string& mainNames, const std::string& extraNames)
{
    mainNames_.clear();
    extraNames_.clear();
    SetNames(mainNames, extraNames);
    // elm_ is refilled with last_ + 1 fresh entries, so every old value, text and binding is
    // dropped.
    elm_.assign(static_cast<size_t>(last_ + 1), PartEntry{});
    std::vector<std::string> names = SplitNames(mainNames_);
    for (const std::string& n : SplitNames(extraNames_))
        names.push_back(n);
    const auto& rows = RowIndex(type_);
    // Entries are bound in text order: main names take indices 0..lastMain_ and extra names the
    // indices after. An entry whose name has no row keeps row 0 with known false.
    for (size_t i = 0; i < names.size() && i < elm_.size(); ++i) {
        const auto it = rows.find(names[i]);
        if (it != rows.end()) {
            elm_[i].row = it->second;
            elm_[i].known = true;
        }
    }
    return last_;
}

void SP::SetNames(const std::string& mainNames, const std::string& extraNames)
{
    mainNames_ = mainNames;
    extraNames_ = extraNames;
    words_.clear();
    addWordsOf(mainNames_, words_);
    addWordsOf(extraNames_, words_);
    // words_ is sorted before sMaxT runs, because sMaxT checks each name with HasName, a binary
    // search over words_.
    std::sort(words_.begin(), words_.end());
    lastMain_ = sMaxT(0, mainNames_);
    // For example, "Ca Mg" and "Na" give lastMain_ = 1 and last_ = 2.
    last_ = sMaxT(lastMain_ + 1, extraNames_);
}

int SP::sMaxT(int start, const std::string& text) const
{
    int index = start - 1;
    for (const std::string& n : SplitNames(text)) {
        // A name the list does not know writes an error line but still takes an index.
        if (!HasName(n))
            SpError(this, 1, n, 0);
        ++index;
    }
    return index;
}

bool SP::AllNamesKnown() const
{
    for (const std::string* text : {&mainNames_, &extraNames_})
        for (const std::string& n : SplitNames(*text))
            if (!HasName(n))
                return false;
    return true;
}

void SP::Free()
{
    mainNames_.clear();
    extraNames_.clear();
    words_.clear();
    elm_.clear();
    // Texts and entries are emptied, but type_ and table_ are kept.
    lastMain_ = -1;
    last_ = -1;
}

// ---------------------------------------------------------------- by index

int SP::inp(int i, double a, int unit, double f)
{
    if (!validIndex(i))
        return SpError(this, 3, "", i), -100;
    double v;
    // An unknown unit leaves the stored value as it was, yet i is still returned.
    if (toStored(a, unit, rowOf(i).mass, f, v))
        elm_[i].out = v;
    return i;
}

double SP::out(int i, int unit, double f) const
{
    if (!validIndex(i))
        return SpError(this, 5, "", i), -100;
    return fromStored(elm_[i].out, unit, rowOf(i).mass, f);
}

double SP::mass(int i) const
{
    if (!validIndex(i))
        return SpError(this, 6, "", i), -100;
    return rowOf(i).mass;
}

int SP::type(int i) const
{
    if (!validIndex(i))
        return SpError(this, 8, "", i), -100;
    return rowOf(i).type;
}

double SP::F1(int i) const
{
    if (!validIndex(i))
        return SpError(this, 13, "", i), -100;
    return rowOf(i).F1;
}

std::string SP::name(int i, int variant) const
{
    if (!validIndex(i)) {
        SpError(this, 7, "", i);
        return "error";
    }
    return fieldOf(rowOf(i), variant);
}

void SP::SetMass(int i, double x)
{
    if (!validIndex(i) || !table_) {
        SpError(this, 14, "", i);
        return;
    }
    // This writes the bound table row itself rather than the entry, so every entry bound to that
    // row reads the new mass.
    table_[elm_[i].row].mass = x;
}

void SP::SetType(int i, int n)
{
    if (!validIndex(i) || !table_) {
        SpError(this, 15, "", i);
        return;
    }
    table_[elm_[i].row].type = n;
}

int SP::inK(int i, double x)
{
    if (!validIndex(i))
        return SpError(this, 9, "", i), -100;
    elm_[i].ouK = x;
    return i;
}

double SP::ouK(int i) const
{
    if (!validIndex(i))
        return SpError(this, 12, "", i), -100;
    return elm_[i].ouK;
}

// The operations below have no error line for a bad index; they answer a neutral value and
// store nothing rather than touch memory outside the list.
double SP::ou3(int i) const
{
    return validIndex(i) ? elm_[i].ou3 : 0;
}

int SP::SetTarget(int i, double x)
{
    // For a bad index nothing is stored, and i is still returned.
    if (validIndex(i))
        elm_[i].ou3 = x;
    return i;
}

std::string SP::TextAt(int i) const
{
    return validIndex(i) ? elm_[i].ouC : std::string();
}

int SP::SetTextAt(int i, const std::string& text)
{
    if (validIndex(i))
        elm_[i].ouC = text;
    return i;
}

int SP::OptionAt(int i) const
{
    return validIndex(i) ? elm_[i].ouI : 0;
}

int SP::SetOptionAt(int i, int n)
{
    if (validIndex(i))
        elm_[i].ouI = n;
    return i;
}

bool SP::Known(int i) const
{
    return validIndex(i) && elm_[i].known;
}

// ---------------------------------------------------------------- by name

// Entries whose name no table row holds stand on row 0 only as a placeholder: a lookup by name
// never lands on them.
int SP::elem(const std::string& name) const
{
    // Known entries are bound to the row the table's index gives their name.
    const auto& rows = RowIndex(type_);
    const auto row = rows.find(name);
    if (row != rows.end())
        for (int i = 0; i <= last_; ++i)
            if (elm_[i].known && elm_[i].row == row->second)
                return i;
    SpError(this, 4, name, 0);
    return -1;
}

int SP::Find(const std::string& name) const
{
    return elem(name);
}

int SP::elem2(const std::string& nam2) const
{
    // A linear scan over the known entries' second names; the first match wins.
    for (int i = 0; i <= last_; ++i)
        if (elm_[i].known && nam2 == rowOf(i).nam2)
            return i;
    SpError(this, 40, nam2, 0);
    return -1;
}

double SP::Value(const std::string& name, int unit, double f) const
{
    return out(elem(name), unit, f);
}

int SP::SetValue(const std::string& name, double a, int unit, double f)
{
    return inp(elem(name), a, unit, f);
}

double SP::Value3(const std::string& name) const
{
    return ou3(elem(name));
}

int SP::SetValue3(const std::string& name, double x)
{
    return SetTarget(elem(name), x);
}

double SP::KByName(const std::string& name) const
{
    return ouK(elem(name));
}

int SP::SetKByName(const std::string& name, double x)
{
    return inK(elem(name), x);
}

int SP::TypeByName(const std::string& name) const
{
    return type(elem(name));
}

void SP::SetTypeByName(const std::string& name, int n)
{
    SetType(elem(name), n);
}

double SP::MassByName(const std::string& name) const
{
    return mass(elem(name));
}

std::string SP::TextByName(const std::string& name) const
{
    return TextAt(elem(name));
}

int SP::SetTextByName(const std::string& name, const std::string& text)
{
    return SetTextAt(elem(name), text);
}

int SP::SetOptionByName(const std::string& name, int n)
{
    return SetOptionAt(elem(name), n);
}

std::string SP::Text(const std::string& name, int variant) const
{
    return this->name(elem(name), variant);
}

std::string SP::NameByAlias(const std::string& nam2) const
{
    return name(elem2(nam2), 0);
}

// ---------------------------------------------------------------- whole list

bool SP::HasName(const std::string& name) const
{
    // The name must be both a row name of the table and a word of this list's texts. The hash
    // lookup runs before the binary search.
    if (name.empty() || !IsTableName(type_, name))
        return false;
    return std::binary_search(words_.begin(), words_.end(), name);
}

bool SP::HasNam2(const std::string& nam2) const
{
    if (nam2.empty() || !IsTableNam2(type_, nam2))
        return false;
    // The first known entry with that second name decides. When none matches, two error lines are
    // written (40, then 7 with -1).
    for (int i = 0; i <= last_; ++i)
        if (elm_[i].known && nam2 == rowOf(i).nam2)
            return HasName(rowOf(i).name);
    SpError(this, 40, nam2, 0);
    SpError(this, 7, "", -1);
    return false;
}

int SP::Scale(double x)
{
    // Only the stored values are scaled; ouK, ou3 and the texts are left as they are.
    for (PartEntry& e : elm_)
        e.out *= x;
    return last_;
}

void SP::Clear()
{
    for (PartEntry& e : elm_) {
        // Names, row bindings and known flags stay; only the values and texts are reset.
        e.out = e.ouK = e.ou3 = 0;
        e.ouI = 0;
        e.ouC.clear();
        e.list.clear();
    }
}

int SP::Charge(const std::string& s)
{
    size_t n = s.size();
    if (n < 2)
        return 0;
    char last = s[n - 1];
    if (last == '+')
        return 1;
    if (last == '-')
        return -1;
    // For example, "Ca+2" gives 2, "Cl-" gives -1, and a name without a sign at its end gives 0.
    // Only one digit after the sign is read, so a name ending in "+10" gives 0.
    if (last >= '0' && last <= '9') {
        if (s[n - 2] == '+')
            return last - '0';
        if (s[n - 2] == '-')
            return -(last - '0');
    }
    return 0;
}

void SP::DumpPart(std::ostream& os, int mode) const
{
    int from = 0, to = last_;
    // Mode 1 lists the main entries and mode 2 the extra ones (nothing when there are none); any
    // other mode lists all.
    if (mode == 1) {
        to = lastMain_;
    } else if (mode == 2) {
        from = lastMain_ + 1;
        if (from > last_)
            return;
    }
    os << SDATA::Code(type_) << "_" << mode << "\t";
    for (const char* label : {"name", "nam2", "namE", "out", "mass", "type", "ouK", "ou3", "ouI", "ouC", "F1", "z", "list"})
        os << label << "\t";
    os << "\n";
    // Empty texts print as NULL so that every row keeps the same number of tab-separated fields.
    auto orNull = [](const std::string& t) { return t.empty() ? std::string("NULL") : t; };
    for (int i = from; i <= to; ++i) {
        const SDATA_ROW& r = rowOf(i);
        const PartEntry& e = elm_[i];
        os << i << "\t" << orNull(r.name) << "\t" << orNull(r.nam2) << "\t" << orNull(r.namE) << "\t"
           << e.out << "\t" << r.mass << "\t" << r.type << "\t" << e.ouK << "\t" << e.ou3 << "\t" << e.ouI
           << "\t" << orNull(e.ouC) << "\t" << r.F1 << "\t" << Charge(r.name) << "\t" << e.list << "\t\n";
    }
    os << std::string(72, '-') << "\n";
}

// ---------------------------------------------------------------- errors

void SP::SetErrFile(const std::string& path)
{
    SDATA::SetErrFile(path);
}

int SP::SpError(const SP* list, int code, const std::string& text, int number)
{
    std::ostringstream msg;
    std::string n = std::to_string(number);
    switch (code) {
    case 1: msg << text << "\tnot defined! ( in sMaxT() )"; break;
    case 3: msg << "in inp(),     element-number: " << n << " !"; break;
    case 4: msg << "in elem(),    element-name: " << text << " !"; break;
    case 5: msg << "in out(),     element-number: " << n << " !"; break;
    case 6: msg << "in mass(),    element-number: " << n << " !"; break;
    case 7: msg << "in name(),    element-number! " << n << " !"; break;
    case 8: msg << "in type(),    element-number! " << n << " !"; break;
    case 9: msg << "in inK(),     element-number: " << n << " !"; break;
    case 11: msg << "in initElm(), no space for elm !"; break;
    case 12: msg << "in ouK(),     element-number: " << n << " !"; break;
    case 13: msg << "in F1(),      element-number: " << n << " !"; break;
    case 14: msg << "in SetMass(), element-number: " << n << " !"; break;
    case 15: msg << "in SetType(), element-number: " << n << " !"; break;
    case 40: msg << "in elem2(),   element-name: " << text << " !"; break;
    default: msg << text; break;
    }
    // The list may be null, in which case the type code of -1 is printed.
    msg << "\t[class SP and type " << SDATA::Code(list ? list->type_ : -1) << "]";
    AppendLine(SDATA::ErrFile(), msg.str());
    // Returning the code lets callers write the line and answer -100 in one comma expression.
    return code;
}

// ---------------------------------------------------------------- table lookups

bool SP::IsTableName(int type, const std::string& name)
{
    if (name.empty())
        return false;
    const auto& rows = RowIndex(type);
    // This uses the hash index, while IsTableNam2 and TableText scan their table row by row.
    return rows.find(name) != rows.end();
}

bool SP::IsTableNam2(int type, const std::string& nam2)
{
    if (nam2.empty())
        return false;
    const SDATA_ROW* t = SDATA::Table(type);
    for (int r = 0, last = SDATA::LastRow(type); t && r <= last; ++r)
        if (nam2 == t[r].nam2)
            return true;
    return false;
}

std::string SP::TableText(int type, const std::string& name, int field)
{
    if (name.empty())
        return std::string();
    const SDATA_ROW* t = SDATA::Table(type);
    // The scan takes the first row with the name, whereas RowIndex binds a repeated name to its
    // last row. An empty name gives empty text.
    for (int r = 0, last = SDATA::LastRow(type); t && r <= last; ++r)
        if (name == t[r].name)
            return fieldOf(t[r], field);
    return "zero";
}

void SP::AppendTableNames(std::string& text, int type, int key)
{
    const SDATA_ROW* t = SDATA::Table(type);
    for (int r = 0, last = SDATA::LastRow(type); t && r <= last; ++r) {
        if (t[r].type == key) {
            // Each name is preceded by a blank, so the text grows as " A B" after whatever it
            // held.
            text += ' ';
            text += t[r].name;
        }
    }
}
