// The engine's selected output back into a solution record: the value line is assigned in the
// column order of the SELECTED_OUTPUT block that the record wrote itself; afterwards the
// carbonate species are copied into constants and the decoupled nitrogen names are mapped back
// to their standard names.
#include "filenum.h"
#include "sol.h"
#include "sol_errors.h"
#include "sol_selout.h"
#include "textfile.h"

#include <string>
#include <vector>

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

bool SOL::HeaderHasExchange(const std::string& header) const
{
    // The record's own exchange columns decide, not a capital letter somewhere in another
    // column name (si_Quartz, a species with X in it) that would shift every later column.
    // The result record of a run is not the record that wrote the SELECTED_OUTPUT block, so its
    // ExchangeOn flag cannot tell; its exchange names are the same.
    const SP& exc = parts_[PART_EXC];
    if (exc.LastMainIndex() < 0)
        return false;
    const std::string column = "m_" + exc.name(0, 0);
    for (const std::string& word : SplitWords(header))
        if (word == column)
            return true;
    return false;
}

int SOL::ReadSelOutStrings(const std::string& header, const std::string& values)
{
    const bool si = Contains(header, "si_");
    const bool surface = Contains(header, "Hfo_") || Contains(header, "Hu_") || Contains(header, "Fu_");
    const bool fix = Contains(header, "Fix_");
    const bool exchange = HeaderHasExchange(header);

    std::vector<std::string> words = SplitWords(values);
    // Totals of extra elements that the record asked for beyond its main elements (N(0), the
    // extra elements of its run: WriteSelectedOutput) follow them: they are taken out here, found
    // by their headings, and stored after the others are read.
    SP& elm = parts_[PART_ELM];
    const size_t firstExtra = kSelOutFixedCount + static_cast<size_t>(elm.LastMainIndex() + 1);
    const std::vector<std::string> headings = SplitWords(header);
    std::vector<std::pair<int, std::string>> extras;
    for (size_t c = firstExtra; c < headings.size() && c < words.size(); ++c) {
        const int i = elm.HasName(headings[c]) ? elm.Find(headings[c]) : -1;
        if (i <= elm.LastMainIndex())
            break;
        extras.emplace_back(i, words[c]);
    }
    if (!extras.empty())
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(firstExtra),
                    words.begin() + static_cast<std::ptrdiff_t>(firstExtra + extras.size()));
    const int rc = AssignSelOutValues(words, si, fix, surface, exchange, false);
    if (rc != 0)
        return rc;
    for (const auto& [i, value] : extras)
        elm.inp(i, filenum::Atof(value), UNIT_MOLL, 1.0);
    UpdateDensity();
    return 0;
}

int SOL::AssignSelOutValues(const std::vector<std::string>& words, bool si, bool fix, bool surface,
                            bool exchange, bool oneMore)
{
    SP& cns = parts_[PART_CNS];
    SP& elm = parts_[PART_ELM];
    SP& phs = parts_[PART_PHS];
    SP& ion = parts_[PART_ION];
    SP& exc = parts_[PART_EXC];
    SP& sur = parts_[PART_SUR];

    // How many words the switches ask for; a shorter line is a failed read and changes nothing.
    size_t need = kSelOutFixedCount + static_cast<size_t>(elm.LastMainIndex() + 1) + static_cast<size_t>(ion.LastMainIndex() + 1) +
                  2 * static_cast<size_t>(phs.LastMainIndex() + 1);
    if (surface)
        need += static_cast<size_t>(sur.LastIndex() - sur.LastMainIndex()) + static_cast<size_t>(sur.LastMainIndex() + 1);
    if (exchange)
        need += static_cast<size_t>(exc.LastMainIndex() + 1);
    if (fix)
        need += 4;
    if (oneMore)
        need += 1;
    if (si)
        need += static_cast<size_t>(phs.LastIndex() + 1);
    if (words.size() < need) {
        SolFileError("Selected output has " + std::to_string(words.size()) + " values, " + std::to_string(need) +
                     " expected in AssignSelOutValues().");
        return -1;
    }

    size_t k = 0;
    double last = 0;
    auto next = [&]() {
        last = filenum::Atof(words[k++]);
        return last;
    };
    for (const SelOutColumn& c : kSelOutFixedColumns) {
        const double v = next(); // a column read past may be a word (the state): 0
        if (c.constant)
            cns.SetValue(c.constant, v, UNIT_STORED, 1.0);
    }

    for (int i = 0; i <= elm.LastMainIndex(); ++i)
        elm.inp(i, next(), UNIT_MOLL, 1.0);
    if (surface)
        for (int i = sur.LastMainIndex() + 1; i <= sur.LastIndex(); ++i)
            sur.inp(i, next(), UNIT_MOLL, 1.0);
    for (int i = 0; i <= ion.LastMainIndex(); ++i)
        ion.inp(i, next(), UNIT_MOLL, 1.0);
    if (exchange)
        for (int i = 0; i <= exc.LastMainIndex(); ++i)
            exc.inp(i, next(), UNIT_MOLL, 1.0);
    if (surface)
        for (int i = 0; i <= sur.LastMainIndex(); ++i)
            sur.inp(i, next(), UNIT_MOLL, 1.0);
    for (int i = 0; i <= phs.LastMainIndex(); ++i) {
        phs.inp(i, next(), UNIT_MOLL, 1.0);
        next(); // change
    }
    if (fix) {
        next();
        cns.SetKByName("pH", next()); // change of Fix_H
        next();
        cns.SetKByName("pE", next()); // change of Fix_e
    }
    if (oneMore)
        next();
    if (cns.HasName("#pCO2"))
        cns.SetValue3("#pCO2", 10 - last);
    if (si)
        for (int i = 0; i <= phs.LastIndex(); ++i)
            phs.SetTarget(i, next());
    return 0;
}

void SOL::SplitCarbonate()
{
    SP& cns = parts_[PART_CNS];
    const SP& ion = parts_[PART_ION];
    static const char* const pairs[][2] = {{"#CO2", "CO2"}, {"#CO3-2", "CO3-2"}, {"#HCO3-", "HCO3-"}};
    for (const auto& p : pairs)
        if (cns.HasName(p[0]) && ion.HasName(p[1]))
            cns.SetValue(p[0], ion.Value(p[1], UNIT_STORED, 1.0), UNIT_STORED, 1.0);
}

void SOL::RenameNitrogenBack()
{
    struct Pair {
        bool SOL::*flag;
        int type;
        const char* standard;
        const char* decoupled;
    };
    static const Pair pairs[] = {
        {&SOL::NoNO2, PART_ELM, "N(3)", "Nitrite"},
        {&SOL::NoN2, PART_ELM, "N(0)", "Nzero"},
        {&SOL::NoNH4, PART_ELM, "N(-3)", "Amm"},
        {&SOL::NoNO2, PART_ION, "NO2-", "Nitrite-"},
        {&SOL::NoN2, PART_ION, "N2", "Nzero2"},
        {&SOL::NoNH4, PART_ION, "NH4+", "AmmH+"},
        {&SOL::NoNH4, PART_ION, "NH3", "Amm"},
        {&SOL::NoNH4, PART_ION, "NH4SO4-", "AmmHSO4-"},
        {&SOL::NoNH4, PART_ION, "Cr(NH3)6+3", "CrAmm6+3"},
        {&SOL::NoNH4, PART_ION, "Cr(NH3)5OH+2", "CrAmm5OH+2"},
        {&SOL::NoNH4, PART_ION, "Cr(NH3)4(OH)2+", "CrAmm4(OH)2+"},
    };
    for (const Pair& p : pairs) {
        SP& list = parts_[p.type];
        if (!(this->*p.flag) || !list.HasName(p.standard) || !list.HasName(p.decoupled))
            continue;
        const double v = list.Value(p.decoupled, UNIT_STORED, 1.0);
        if (v >= 0) {
            list.SetValue(p.standard, v, UNIT_STORED, 1.0);
            list.SetValue(p.decoupled, 0.0, UNIT_STORED, 1.0);
        }
    }
}
