#include "sdata.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

std::string& errFile()
{
    static std::string path = "error.txt";
    return path;
}

} // namespace

SDATA_ROW* SDATA_E::Table(int type)
{
    switch (type) {
    case PART_CNS: return SDATA_CNS_ROWS;
    case PART_ELM: return SDATA_ELM_ROWS;
    case PART_ION: return SDATA_ION_ROWS;
    default: return nullptr;
    }
}

int SDATA_E::LastRow(int type)
{
    switch (type) {
    case PART_CNS: return SDATA_CNS_COUNT - 1;
    case PART_ELM: return SDATA_ELM_COUNT - 1;
    case PART_ION: return SDATA_ION_COUNT - 1;
    default: return -1;
    }
}

SDATA_ROW* SDATA_P::Table(int type)
{
    switch (type) {
    case PART_PHS: return SDATA_PHS_ROWS;
    case PART_EXC: return SDATA_EXC_ROWS;
    case PART_SUR: return SDATA_SUR_ROWS;
    default: return nullptr;
    }
}

int SDATA_P::LastRow(int type)
{
    switch (type) {
    case PART_PHS: return SDATA_PHS_COUNT - 1;
    case PART_EXC: return SDATA_EXC_COUNT - 1;
    case PART_SUR: return SDATA_SUR_COUNT - 1;
    default: return -1;
    }
}

SDATA_ROW* SDATA_R::Table(int type)
{
    return type == PART_REA ? SDATA_REA_ROWS : nullptr;
}

int SDATA_R::LastRow(int type)
{
    return type == PART_REA ? SDATA_REA_COUNT - 1 : -1;
}

SDATA_ROW* SDATA::Table(int type)
{
    switch (type) {
    case PART_CNS:
    case PART_ELM:
    case PART_ION: return SDATA_E::Table(type);
    case PART_PHS:
    case PART_EXC:
    case PART_SUR: return SDATA_P::Table(type);
    case PART_REA: return SDATA_R::Table(type);
    default: return nullptr;
    }
}

int SDATA::LastRow(int type)
{
    switch (type) {
    case PART_CNS:
    case PART_ELM:
    case PART_ION: return SDATA_E::LastRow(type);
    case PART_PHS:
    case PART_EXC:
    case PART_SUR: return SDATA_P::LastRow(type);
    case PART_REA: return SDATA_R::LastRow(type);
    default: return -1;
    }
}

const char* SDATA::Code(int type)
{
    static const char* const codes[] = {"CNS", "ELM", "PHS", "ION", "EXC", "REA", "SUR"};
    return type >= 0 && type <= 6 ? codes[type] : "NULL";
}

const std::string& SDATA::ErrFile()
{
    return errFile();
}

void SDATA::SetErrFile(const std::string& path)
{
    errFile() = path;
}

// ---------------------------------------------------------------- the working database's weights

namespace {

const SDATA_GFW* GfwRow(const std::string& name)
{
    for (const SDATA_GFW& r : SDATA_GFW_ROWS)
        if (name == r.name)
            return &r;
    return nullptr;
}

// A number of atoms at `pos` ("2", "0.5"); 1 when none stands there.
double Count(const std::string& s, size_t& pos)
{
    const size_t start = pos;
    while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.'))
        ++pos;
    if (pos == start)
        return 1.0;
    // Read in the C form whatever the desktop's locale: a German one would read "0.5" as 0.
    double n = 0;
    std::from_chars(s.data() + start, s.data() + pos, n);
    return n;
}

// The sum of `field` over the atoms of the formula from `pos` up to a ')' or its end (the weight with
// elementGfw, the equivalents of alkalinity with alk); false when an element is unknown (or has no
// weight) or a parenthesis is open.
bool GroupSum(const std::string& s, size_t& pos, int depth, double SDATA_GFW::*field, double& sum)
{
    sum = 0;
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == '(') {
            if (depth >= 8)
                return false; // no formula nests deeper; a line of parentheses is no formula
            ++pos;
            double inner = 0;
            if (!GroupSum(s, pos, depth + 1, field, inner) || pos >= s.size() || s[pos] != ')')
                return false;
            ++pos;
            sum += inner * Count(s, pos);
        } else if (c == ')') {
            return depth > 0;
        } else if (std::isupper(static_cast<unsigned char>(c))) {
            size_t end = pos + 1;
            while (end < s.size() && (std::islower(static_cast<unsigned char>(s[end])) || s[end] == '_'))
                ++end;
            const SDATA_GFW* row = GfwRow(s.substr(pos, end - pos));
            if (!row || !(row->elementGfw > 0))
                return false;
            pos = end;
            sum += row->*field * Count(s, pos);
        } else {
            return false;
        }
    }
    return depth == 0;
}

// The sum of `field` over a formula with its charge ("NO3-", "SO4-2") and water of crystallisation
// ("CaSO4:2H2O"); false when it cannot be read.
bool FormulaSum(const std::string& formula, double SDATA_GFW::*field, double& total)
{
    std::string f = formula;
    // a charge at the end ("NO3-", "SO4-2", "NH4+") adds nothing
    size_t end = f.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(f[end - 1])))
        --end;
    if (end > 0 && (f[end - 1] == '+' || f[end - 1] == '-'))
        f.erase(end - 1);
    total = 0;
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t colon = f.find(':', start);
        const std::string part = f.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        size_t pos = 0;
        const double coef = first ? 1.0 : Count(part, pos); // "CaSO4:2H2O"
        double sum = 0;
        if (part.empty() || pos >= part.size() || !GroupSum(part, pos, 0, field, sum))
            return false;
        total += coef * sum;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return true;
}

} // namespace

std::string PlainStateName(std::string name)
{
    const size_t plus = name.find("(+");
    if (plus != std::string::npos && plus > 0)
        name.erase(plus + 1, 1);
    return name;
}

double DatabaseGfw(const std::string& element)
{
    const std::string name = PlainStateName(element);
    if (const SDATA_GFW* row = GfwRow(name); row && row->gfw > 0)
        return row->gfw;
    const SDATA_GFW* base = GfwRow(name.substr(0, name.find('(')));
    return base ? base->gfw : 0.0;
}

double DatabaseFormulaWeight(const std::string& formula)
{
    double w = 0;
    return FormulaSum(formula, &SDATA_GFW::elementGfw, w) && w > 0 ? w : 0.0;
}

double DatabaseAlkalinityWeight(const std::string& formula)
{
    if (formula.empty()) {
        const SDATA_GFW* row = GfwRow("Alkalinity");
        return row ? row->gfw : 0.0;
    }
    double w = 0, eq = 0;
    if (!FormulaSum(formula, &SDATA_GFW::elementGfw, w) || !FormulaSum(formula, &SDATA_GFW::alk, eq))
        return 0.0;
    return w > 0 && eq > 0 ? w / eq : 0.0;
}
