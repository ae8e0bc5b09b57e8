/*
 * Reads the keyword blocks of a database's text into master lines, species and phases, then
 * derives from them what a solve needs. Read groups lines by block keyword and hands each block to
 * ReadBlock, which reads masters, species or phases, refuses blocks made for other activity
 * models, and skips the rest with a warning. Each read clears `derived`, bumps `revision` and
 * drops `speciesLists`, so Derive must run again before the definitions are used. Derive marks
 * master species, rewrites every species' reaction through master species (DeriveSpecies,
 * recursive), then computes alkalinity, composition and electron counts, and writes each phase's
 * dissolution through the species. Name lookups go through SpeciesKey, so different spellings of a
 * charge find one species.
 */
#include "database.h"

#include "formula.h"
#include "textutil.h"

#include <atomic>
#include <cmath>
#include <map>
#include <set>

namespace phre33 {

namespace {

// One counter shared by every database in the process; it is atomic so databases read on several
// threads still get distinct revisions, and the pre-increment makes the first revision 1.
unsigned long long NewRevision()
{
    static std::atomic<unsigned long long> last{0};
    return ++last;
}

} // namespace

// Sums the coefficient into a term of the same species if there is one, so a species named twice
// ends as one term; a sum of zero is kept, not removed.
void AddTerm(Terms& t, int sp, double c)
{
    for (auto& p : t)
        if (p.first == sp) {
            p.second += c;
            return;
        }
    t.emplace_back(sp, c);
}

// When -analytic was read it wins over log_k and delta_h, even if those were given too; otherwise
// the log K at 25 °C is moved with the van 't Hoff equation.
LogK LogKInput::Make() const
{
    if (hasAnalytic) {
        LogK k;
        for (int i = 0; i < 6; ++i)
            k.a[i] = analytic[i];
        return k;
    }
    return LogK::VantHoff(logk, deltaH);
}

namespace {

enum Opt {
    OptLogK, OptDeltaH, OptAnalytic, OptGamma, OptDw, OptMassBalance, OptNoCheck, OptIgnore
};

struct OptName {
    const char* name;
    Opt id;
};

// Several spellings map to one option; the OptIgnore entries are accepted and dropped, so
// databases that use them read without warnings.
const OptName kOptions[] = {
    {"log_k", OptLogK}, {"logk", OptLogK}, {"delta_h", OptDeltaH}, {"deltah", OptDeltaH},
    {"analytic", OptAnalytic}, {"analytical", OptAnalytic}, {"analytical_expression", OptAnalytic},
    {"a_e", OptAnalytic}, {"gamma", OptGamma}, {"dw", OptDw}, {"mass_balance", OptMassBalance},
    {"mb", OptMassBalance}, {"vm", OptIgnore}, {"no_check", OptNoCheck}, {"llnl_gamma", OptIgnore},
    {"co2_llnl_gamma", OptIgnore}, {"activity_water", OptIgnore}, {"erm_ddl", OptIgnore},
    {"viscosity", OptIgnore}, {"t_c", OptIgnore}, {"p_c", OptIgnore}, {"omega", OptIgnore},
    {"add_logk", OptIgnore}, {"add_log_k", OptIgnore}, {"add_constant", OptIgnore},
    {"millero", OptIgnore}, {"tracer_diffusion", OptIgnore}, {"cd_music", OptIgnore},
    {"dissolve_only", OptIgnore}, {"ln_alpha1000", OptIgnore}, {"offset", OptIgnore},
    {"pitzer_tot", OptIgnore}, {"vmax", OptIgnore}, {"original_valence", OptIgnore},
    {"log_k_t", OptIgnore}, {"delta_v", OptIgnore}, {"shift", OptIgnore},
};

// -1 none, -2 ambiguous, else option id
int FindOption(const std::string& word)
{
    // Case and leading dashes are dropped first, so "-Log_K", "--log_k" and "log_k" all match one
    // entry; a word of dashes only is no option.
    std::string w = Lower(word);
    while (!w.empty() && w[0] == '-')
        w.erase(0, 1);
    if (w.empty())
        return -1;
    for (const auto& o : kOptions)
        if (w == o.name)
            return o.id;
    // Otherwise a prefix stands for an option when every entry it starts points to one id: "-anal"
    // gives OptAnalytic (three spellings, one id); "-del" matches delta_h, deltah and delta_v, two
    // ids, so it is ambiguous (-2).
    int found = -1;
    for (const auto& o : kOptions)
        if (std::string(o.name).compare(0, w.size(), w) == 0) {
            if (found >= 0 && found != o.id)
                return -2;
            found = o.id;
        }
    return found;
}

bool IsOptionLine(const std::string& line)
{
    auto w = Words(line);
    if (w.empty())
        return false;
    // A dash followed by a letter marks an option; a dash followed by a digit does not, so a line
    // that starts with a negative number is read as something else.
    if (w[0][0] == '-' && w[0].size() > 1 && !std::isdigit(static_cast<unsigned char>(w[0][1])))
        return true;
    int id = FindOption(w[0]);
    if (id < 0)
        return false;
    // an option written in full without its dash and followed by a number ("Vm 27.1", "T_c 304.2")
    double v;
    // A full option name followed by a number counts even without its dash; an abbreviation
    // without a dash does not.
    if (w.size() > 1 && ParseNumber(w[1], v))
        for (const auto& o : kOptions)
            if (Lower(w[0]) == o.name)
                return true;
    // without a dash only the plain spellings count (a phase could be named "Dw")
    std::string lw = Lower(w[0]);
    // Without a dash or a number after it, only the log K spellings count; any other word on its
    // own line stays a phase or species name.
    return lw == "log_k" || lw == "logk" || lw == "delta_h" || lw == "deltah" || lw == "analytic" ||
           lw == "analytical" || lw == "analytical_expression";
}

// Returns kJ/mol. The unit is read by prefix: "kcal" times 4.184, "cal" times 0.004184, a word
// starting with "j" divided by 1000. "delta_h -5.3 kcal" gives -22.1752. Any other unit word,
// including kJ, leaves the number as written.
double ReadDeltaH(const std::vector<std::string>& w, size_t first, bool& ok)
{
    double v = 0;
    ok = first < w.size() && ParseNumber(w[first], v);
    if (!ok)
        return 0;
    if (first + 1 < w.size()) {
        std::string unit = Lower(w[first + 1]);
        if (unit.rfind("kcal", 0) == 0)
            v *= 4.184;
        else if (unit.rfind("cal", 0) == 0)
            v *= 0.004184;
        else if (unit.rfind("j", 0) == 0)
            v *= 0.001;
    }
    return v;
}

// The log K options shared by species and phases (log_k, delta_h, -analytic). True when the option
// was one of them; ok tells whether its numbers could be read.
bool ReadLogKOption(int opt, const std::vector<std::string>& w, LogKInput& k, bool& ok)
{
    // Returns false only for options that are not log K options, so the caller then tries its own
    // options; ok is set only on the true path.
    switch (opt) {
    case OptLogK:
        ok = w.size() > 1 && ParseNumber(w[1], k.logk);
        return true;
    case OptDeltaH:
        k.deltaH = ReadDeltaH(w, 1, ok);
        return true;
    case OptAnalytic:
        // The six coefficients are zeroed first, so a line with fewer numbers leaves the rest at
        // zero; numbers past the sixth are ignored, and ok fails when there are none or any of the
        // first six is not a number.
        k.hasAnalytic = true;
        for (int i = 0; i < 6; ++i)
            k.analytic[i] = 0;
        ok = w.size() > 1;
        for (size_t i = 1; i < w.size() && i <= 6; ++i)
            ok = ok && ParseNumber(w[i], k.analytic[i - 1]);
        return true;
    default:
        return false;
    }
}

} // namespace

// "e-" stays as it is. Otherwise the key is the body with the charge written as "+", "-", or the
// sign and magnitude when it is beyond 1: a charge of 2 gives body+"+2", -1 gives body+"-". A
// zero, fractional or out-of-range charge keeps the name as written.
std::string SpeciesKey(const std::string& name)
{
    if (name == "e-")
        return name;
    std::string body;
    double z = 0;
    SplitCharge(name, body, z);
    // a charge beyond any species' is kept as written (it names nothing the database defines)
    if (z == 0.0 || !(std::fabs(z) <= kLargestCharge) || z != std::floor(z))
        return name;
    long iz = static_cast<long>(z);
    std::string key = body + (iz > 0 ? "+" : "-");
    if (iz > 1 || iz < -1)
        key += std::to_string(iz > 0 ? iz : -iz);
    return key;
}

// Both reading and lookup go through SpeciesKey, so a species is found however its charge was
// spelled; -1 when it is not defined.
int Database::FindSpecies(const std::string& name) const
{
    auto it = speciesIndex.find(SpeciesKey(name));
    return it == speciesIndex.end() ? -1 : it->second;
}

// The exact name is tried first, then the lower-case alias that ReadPhases stores under a
// control-character prefix; the prefix keeps the aliases apart from any real phase name.
int Database::FindPhase(const std::string& name) const
{
    auto it = phaseIndex.find(name);
    if (it != phaseIndex.end())
        return it->second;
    auto lt = phaseIndex.find("\x01" + Lower(name));
    return lt == phaseIndex.end() ? -1 : lt->second;
}

// Accepts any spelling NormalizeElementName settles, unlike BaseMaster, which looks the base up as
// given.
int Database::FindMaster(const std::string& name) const
{
    auto it = masterIndex.find(NormalizeElementName(name));
    return it == masterIndex.end() ? -1 : it->second;
}

// True only for bases of master lines whose species exists, as the last Derive found them.
bool Database::IsElement(const std::string& base) const
{
    return elementNames_.count(base) > 0;
}

// Writes a formula through the elements' primary masters: H and O are counted apart, each other
// atom adds its primary's charge minus its H excess, and the formula's charge and H excess are
// taken off. With Fe+2 as primary, FeO gives e = 2 - (0 + 2) = 0, and Fe2O3 gives e = 4 - (0 + 6)
// = -2.
bool Database::Compose(const ElementCounts& counts, double charge, Composition& out, std::string& error) const
{
    out = Composition{};
    double h = 0.0, o = 0.0, e = 0.0;
    for (auto& [el, n] : counts) {
        if (el == "H") {
            h += n;
            continue;
        }
        if (el == "O") {
            o += n;
            continue;
        }
        const std::string base = el.substr(0, el.find('('));
        int pm = BaseMaster(base);
        // A valence name such as Fe(3) needs its own master line as well as one for its base Fe.
        if (FindMaster(el) < 0 || pm < 0 || masters[pm].sp < 0) {
            error = "element " + Echo(el) + " is not defined in the database";
            return false;
        }
        const Species& primary = species[masters[pm].sp];
        e += n * (primary.z - primary.hExcess);
        // Counts are merged by base, so Fe(2) and Fe(3) in one formula sum under Fe.
        bool merged = false;
        for (auto& [b, c] : out.elements)
            if (b == base) {
                c += n;
                merged = true;
            }
        if (!merged)
            out.elements.emplace_back(base, n);
    }
    out.oxygen = o;
    out.hExcess = h - 2.0 * o;
    e -= charge - out.hExcess;
    // Sums that differ from zero only by rounding are set to exactly zero.
    out.electrons = std::fabs(e) < 1e-9 ? 0.0 : e;
    return true;
}

// Zero means unknown: when the formula does not parse or any element has no positive weight.
// Weights are looked up by base element, so Fe(3) weighs as Fe.
double Database::FormulaWeight(const std::string& formula) const
{
    ElementCounts counts;
    double z = 0;
    if (!ParseSpecies(formula, counts, z))
        return 0.0;
    double w = 0;
    for (auto& [el, n] : counts) {
        const int m = BaseMaster(el.substr(0, el.find('(')));
        if (m < 0 || !(masters[m].elementGfw > 0))
            return 0.0;
        w += n * masters[m].elementGfw;
    }
    return w;
}

int Database::BaseMaster(const std::string& base) const
{
    auto it = masterIndex.find(base);
    return it == masterIndex.end() ? -1 : it->second;
}

// Lines are collected until the next block keyword, then read as one block; lines before the first
// keyword have no keyword and are dropped.
void Database::Read(const std::string& text, std::vector<std::string>& errors, std::vector<std::string>& log)
{
    auto lines = SplitLines(text);
    std::string keyword;
    std::vector<std::pair<int, std::string>> block;
    auto flush = [&]() {
        if (!keyword.empty())
            ReadBlock(keyword, block, errors, log);
        block.clear();
    };
    for (auto& [num, line] : lines) {
        auto w = Words(line);
        if (IsBlockKeyword(w[0])) {
            flush();
            keyword = w[0];
            // END closes the block being collected without opening another, so lines after it are
            // dropped until the next keyword.
            if (Lower(keyword) == "end")
                keyword.clear();
            continue;
        }
        block.emplace_back(num, line);
    }
    flush();
    // The definitions changed, so Derive must run before the database is used.
    derived = false;
}

namespace {

// What the reader does with a keyword block of a database (or of an input's definitions).
enum class BlockRead { Masters, Species, Phases, Refused };

struct DatabaseKeyword {
    const char* name;
    BlockRead read;
    SpeciesKind kind;
    const char* model; // Refused: the activity model the block declares
};

// Every block the reader reads or refuses; any other block is skipped with a warning in the log.
const DatabaseKeyword kDatabaseKeywords[] = {
    {"SOLUTION_MASTER_SPECIES", BlockRead::Masters, SpeciesKind::Aqueous, nullptr},
    {"EXCHANGE_MASTER_SPECIES", BlockRead::Masters, SpeciesKind::Exchange, nullptr},
    {"SURFACE_MASTER_SPECIES", BlockRead::Masters, SpeciesKind::Surface, nullptr},
    {"SOLUTION_SPECIES", BlockRead::Species, SpeciesKind::Aqueous, nullptr},
    {"EXCHANGE_SPECIES", BlockRead::Species, SpeciesKind::Exchange, nullptr},
    {"SURFACE_SPECIES", BlockRead::Species, SpeciesKind::Surface, nullptr},
    {"PHASES", BlockRead::Phases, SpeciesKind::Aqueous, nullptr},
    // data made for activity models this engine does not have: computed with Debye-Hueckel they would
    // give wrong numbers without a word
    {"PITZER", BlockRead::Refused, SpeciesKind::Aqueous, "Pitzer"},
    {"SIT", BlockRead::Refused, SpeciesKind::Aqueous, "SIT (specific ion interaction theory)"},
    {"LLNL_AQUEOUS_MODEL_PARAMETERS", BlockRead::Refused, SpeciesKind::Aqueous, "B-dot (extended Debye-Hueckel)"},
};

std::string Where(int num) { return " (line " + std::to_string(num) + ")"; }

// What a reaction leaves unbalanced, as " Ca O charge" (empty when every element and the charge balance,
// or when a term is no formula: a reaction that names an undefined species is refused on its own).
std::string Imbalance(const ReactionLine& rxn)
{
    // Coefficients are signed (left positive, right negative), so a balanced reaction sums to
    // zero: "Ca+2 + CO3-2 = CaCO3" gives Ca 1-1, C 1-1, O 3-3 and charge 2-2-0, and returns empty.
    // The map gives the names in alphabetical order, and valences are stripped, so Fe(3) counts as
    // Fe.
    std::map<std::string, double> balance;
    double charge = 0.0;
    for (auto* side : {&rxn.left, &rxn.right})
        for (auto& t : *side) {
            if (t.species == "e-") {
                // e- carries only charge, -1 per electron.
                charge -= t.coef;
                continue;
            }
            ElementCounts counts;
            double z = 0.0;
            if (!ParseSpecies(t.species, counts, z))
                return std::string();
            for (auto& [el, n] : counts)
                balance[el.substr(0, el.find('('))] += t.coef * n;
            charge += t.coef * z;
        }
    std::string off;
    for (auto& [el, n] : balance)
        if (std::fabs(n) > 1e-6)
            off += " " + el;
    if (std::fabs(charge) > 1e-6)
        off += " charge";
    return off;
}

// A reaction that does not balance is refused, naming what it defines and its line, unless -no_check
// follows it.
void CheckBalance(const char* what, const std::string& name, const ReactionLine& rxn, bool noCheck, int line,
                  std::vector<std::string>& errors)
{
    const std::string off = noCheck ? std::string() : Imbalance(rxn);
    if (!off.empty())
        errors.push_back("ERROR: the reaction of " + std::string(what) + " " + Echo(name) + " does not balance:" + off +
                         Where(line));
}

} // namespace

void Database::ReadBlock(const std::string& kwIn, const std::vector<std::pair<int, std::string>>& lines,
                         std::vector<std::string>& errors, std::vector<std::string>& log)
{
    // Systems built on the earlier definitions keep their own pointer to the old store; only new
    // systems get a new one.
    speciesLists.reset(); // lists built on the definitions before
    revision = NewRevision();
    std::string kw = kwIn;
    // Keywords match without regard to case.
    for (char& c : kw)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const DatabaseKeyword& k : kDatabaseKeywords) {
        if (kw != k.name)
            continue;
        switch (k.read) {
        case BlockRead::Masters: ReadMasters(k.kind, lines, errors); break;
        case BlockRead::Species: ReadSpecies(k.name, k.kind, lines, errors, log); break;
        case BlockRead::Phases: ReadPhases(lines, errors, log); break;
        // The block's lines are not read; the error stops the database from being used with these
        // data.
        case BlockRead::Refused:
            errors.push_back("ERROR: the database declares the " + std::string(k.model) + " activity model (" + k.name +
                             "), which this engine does not have; its data computed with Debye-Hueckel would be wrong");
            break;
        }
        return;
    }
    log.push_back("WARNING: keyword block " + Echo(kwIn) + " skipped");
}

void Database::ReadMasters(SpeciesKind kind, const std::vector<std::pair<int, std::string>>& lines,
                           std::vector<std::string>& errors)
{
    auto where = Where;
    for (auto& [num, line] : lines) {
        auto w = Words(line);
        if (w.size() < 2) {
            errors.push_back("ERROR: master species line needs an element and a species: " + Echo(line) + where(num));
            continue;
        }
        MasterDef m;
        m.name = NormalizeElementName(w[0]);
        size_t open = m.name.find('(');
        // A valence needs a "(" after the first character: "Fe(3)" has base Fe and valence true;
        // "Fe" is its own base.
        m.valence = open != std::string::npos && open > 0;
        m.base = m.valence ? m.name.substr(0, open) : m.name;
        m.speciesName = w[1];
        m.kind = kind;
        if (w.size() > 2 && !ParseNumber(w[2], m.alk))
            m.alk = 0;
        // A fourth word that is no number is taken as a formula whose weight Derive computes.
        if (w.size() > 3 && !ParseNumber(w[3], m.gfw)) {
            m.gfw = 0; // a formula: its weight follows from the elements' weights once all are read
            m.gfwFormula = w[3];
        }
        if (w.size() > 4 && !ParseNumber(w[4], m.elementGfw))
            m.elementGfw = 0;
        // Without a readable element weight, the species' weight stands in for it.
        if (m.elementGfw <= 0)
            m.elementGfw = m.gfw;
        // A master name defined again replaces the earlier line at its index, so a later block
        // overrides a database line.
        auto it = masterIndex.find(m.name);
        if (it != masterIndex.end())
            masters[it->second] = m;
        else {
            masterIndex[m.name] = static_cast<int>(masters.size());
            masters.push_back(m);
        }
    }
    derived = false;
}

void Database::ReadSpecies(const std::string& kw, SpeciesKind kind, const std::vector<std::pair<int, std::string>>& lines,
                           std::vector<std::string>& errors, std::vector<std::string>& log)
{
    auto where = Where;
    Species* cur = nullptr;
    bool skipping = false;
    // a reaction must balance every element and the charge unless -no_check follows it (a species computed
    // from one that does not would be wrong by orders of magnitude without a word): checked once its
    // options are read
    auto finish = [&]() {
        if (cur)
            CheckBalance("species", cur->name, cur->rxn, cur->noCheck, cur->line, errors);
        cur = nullptr;
    };
    for (auto& [num, line] : lines) {
        // A line with "=" that is no option starts a new species; the species before it is checked
        // for balance first.
        if (line.find('=') != std::string::npos && !IsOptionLine(line)) {
            finish();
            Species s;
            s.kind = kind;
            std::string err;
            if (!ParseReaction(line, s.rxn, &err)) {
                errors.push_back("ERROR: " + err + where(num));
                cur = nullptr;
                // After a reaction that does not parse, its options are dropped silently until the
                // next reaction, instead of each being reported.
                skipping = true;
                continue;
            }
            // The species is named by the first term on the right of its reaction.
            s.name = s.rxn.right.front().species;
            s.line = num;
            auto it = speciesIndex.find(SpeciesKey(s.name));
            // A species defined again is replaced whole, so options from its earlier definition
            // are lost. cur stays valid: only this loop adds species, and only after finish.
            if (it != speciesIndex.end()) {
                species[it->second] = s;
                cur = &species[it->second];
            } else {
                speciesIndex[SpeciesKey(s.name)] = static_cast<int>(species.size());
                species.push_back(s);
                cur = &species.back();
            }
            skipping = false;
            continue;
        }
        if (skipping)
            continue;
        if (!cur) {
            errors.push_back("ERROR: option before any reaction in " + kw + ": " + Echo(line) + where(num));
            continue;
        }
        auto w = Words(line);
        int opt = FindOption(w[0]);
        bool ok = true;
        // The log K options are tried first; the switch handles only what is left.
        if (!ReadLogKOption(opt, w, cur->k, ok))
        switch (opt) {
        case OptGamma:
            // Both numbers are needed; hasGamma is set only when both were read.
            ok = w.size() > 2 && ParseNumber(w[1], cur->gammaA) && ParseNumber(w[2], cur->gammaB);
            cur->hasGamma = ok;
            break;
        case OptDw:
            ok = w.size() > 1 && ParseNumber(w[1], cur->dw);
            break;
        case OptMassBalance:
            ok = w.size() > 1;
            if (ok)
                cur->massBalance = w[1];
            break;
        case OptNoCheck:
            cur->noCheck = true;
            break;
        case OptIgnore:
            break;
        default:
            log.push_back("WARNING: unknown option ignored: " + Echo(line) + where(num));
            break;
        }
        if (!ok)
            errors.push_back("ERROR: bad value in option: " + Echo(line) + where(num));
    }
    finish();
    derived = false;
}

void Database::ReadPhases(const std::vector<std::pair<int, std::string>>& lines, std::vector<std::string>& errors,
                          std::vector<std::string>& log)
{
    auto where = Where;
    Phase* cur = nullptr;
    std::string pendingName;
    int pendingLine = 0;
    // the dissolution must balance every element and the charge unless -no_check follows it
    auto finish = [&]() {
        if (cur)
            CheckBalance("phase", cur->name, cur->rxn, cur->noCheck, cur->line, errors);
        cur = nullptr;
    };
    for (auto& [num, line] : lines) {
        // A phase is a name line followed by a reaction line; options follow the reaction.
        bool option = IsOptionLine(line);
        if (!option && line.find('=') != std::string::npos) {
            finish();
            // A reaction with no name line before it is reported, and its options then count as
            // options before any phase.
            if (pendingName.empty()) {
                errors.push_back("ERROR: phase reaction without a phase name: " + Echo(line) + where(num));
                cur = nullptr;
                continue;
            }
            Phase p;
            p.name = pendingName;
            p.line = num;
            std::string err;
            if (!ParseReaction(line, p.rxn, &err)) {
                errors.push_back("ERROR: " + err + " in phase " + Echo(pendingName) + where(num));
                cur = nullptr;
                pendingName.clear();
                continue;
            }
            // The phase's formula is the first term on the left of its dissolution.
            p.formula = p.rxn.left.front().species;
            // Only names longer than "(g)" that end with it are gases.
            p.gas = p.name.size() > 3 && p.name.compare(p.name.size() - 3, 3, "(g)") == 0;
            auto it = phaseIndex.find(p.name);
            if (it != phaseIndex.end()) {
                phases[it->second] = p;
                cur = &phases[it->second];
            } else {
                phaseIndex[p.name] = static_cast<int>(phases.size());
                // The lower-case alias lets FindPhase match names without regard to case.
                phaseIndex["\x01" + Lower(p.name)] = static_cast<int>(phases.size());
                phases.push_back(p);
                cur = &phases.back();
            }
            pendingName.clear();
            continue;
        }
        // A plain line is a phase name; a name still waiting for its reaction is reported as
        // having none.
        if (!option) {
            if (!pendingName.empty())
                errors.push_back("ERROR: phase " + Echo(pendingName) + " has no reaction" + where(pendingLine));
            finish();
            pendingName = Words(line)[0];
            pendingLine = num;
            continue;
        }
        // Options between a name and its reaction are dropped silently; an option with no name
        // before it is reported.
        if (!cur) {
            if (pendingName.empty())
                errors.push_back("ERROR: option before any phase: " + Echo(line) + where(num));
            continue;
        }
        auto w = Words(line);
        int opt = FindOption(w[0]);
        bool ok = true;
        // Gamma, dw and mass_balance are species options: a phase accepts them and drops them.
        if (!ReadLogKOption(opt, w, cur->k, ok))
        switch (opt) {
        case OptNoCheck:
            cur->noCheck = true;
            break;
        case OptGamma:
        case OptDw:
        case OptMassBalance:
        case OptIgnore:
            break;
        default:
            log.push_back("WARNING: unknown option ignored: " + Echo(line) + where(num));
            break;
        }
        if (!ok)
            errors.push_back("ERROR: bad value in option: " + Echo(line) + where(num));
    }
    if (!pendingName.empty())
        errors.push_back("ERROR: phase " + Echo(pendingName) + " has no reaction" + where(pendingLine));
    finish();
}

// state: 0 not yet visited, 1 being derived, 2 done. Reaching a species still at 1 means its
// reaction leads back to itself.
bool Database::DeriveSpecies(int i, std::vector<int>& state, std::vector<std::string>& errors)
{
    if (state[i] == 2)
        return species[i].ok;
    if (state[i] == 1) {
        errors.push_back("ERROR: circular reaction definition of species " + Echo(species[i].name));
        return false;
    }
    state[i] = 1;
    Species& s = species[i];
    // signed coefficients: left positive, right negative
    double self = 0.0;
    bool identity = false;
    std::vector<std::pair<std::string, double>> others;
    const std::string selfKey = SpeciesKey(s.name);
    for (auto* side : {&s.rxn.left, &s.rxn.right})
        for (auto& t : *side) {
            // The species is matched by key, so a different charge spelling of itself still
            // counts. On the right it sets self; on the left it marks an identity, the definition
            // of a master species.
            if (SpeciesKey(t.species) == selfKey) {
                if (side == &s.rxn.right)
                    self += t.coef;
                else
                    identity = true;
            } else {
                bool merged = false;
                for (auto& o : others)
                    if (o.first == t.species) {
                        o.second += t.coef;
                        merged = true;
                    }
                if (!merged)
                    others.emplace_back(t.species, t.coef);
            }
        }
    bool ok = true;
    if (identity) {
        if (!others.empty()) {
            errors.push_back("ERROR: species " + Echo(s.name) + " appears on both sides of its reaction");
            ok = false;
        } else if (s.master < 0) {
            // "Ca+2 = Ca+2" defines a master species, but no master-species line names it
            ElementCounts counts;
            double z = 0;
            std::string element;
            if (ParseSpecies(s.name, counts, z))
                for (auto& [el, n] : counts)
                    if (element.empty() || (element == "H" || element == "O"))
                        element = el;
            errors.push_back("ERROR: species " + Echo(s.name) + " is written as a master species, but SOLUTION_MASTER_SPECIES" +
                             " has no line for it" + (element.empty() ? "" : " (element " + element + ")"));
            ok = false;
        }
        // An identity is a primary master, and it stands for itself: mterms {itself, 1} with log K
        // 0.
        s.primary = ok;
        s.down.clear();
        s.downK = LogK{};
        s.mterms = {{i, 1.0}};
        s.mk = LogK{};
        s.ok = ok;
        state[i] = 2;
        return ok;
    }
    // The species must stand on the right with a net coefficient: self is negative there.
    if (self >= 0.0) {
        errors.push_back("ERROR: species " + Echo(s.name) + " must stand on the right side of its reaction");
        ok = false;
    }
    Terms terms;
    LogK k;
    if (ok) {
        // f scales the reaction to one of the species. In "Ca+2 + CO3-2 = CaCO3", self is -1 and f
        // is 1, so mterms are Ca+2 1 and CO3-2 1, and mk is the species' log K.
        double f = -1.0 / self;
        k.Add(s.k.Make(), f);
        for (auto& [name, c] : others) {
            // Terms that cancel are skipped, so a species on both sides with equal amounts needs
            // no definition.
            if (std::fabs(c) < 1e-14)
                continue;
            int j = FindSpecies(name);
            if (j < 0) {
                errors.push_back("ERROR: species " + Echo(name) + " in the reaction of " + Echo(s.name) + " is not defined");
                ok = false;
                break;
            }
            // Master species stay as terms (secondary ones such as Fe+3 too); ChemicalSystem
            // writes them through their own reactions where the element is present whole.
            if (species[j].master >= 0) {
                AddTerm(terms, j, c * f);
                continue;
            }
            // Non-master species are derived first, then their master terms and log K are
            // substituted, scaled by c * f.
            if (!DeriveSpecies(j, state, errors)) {
                ok = false;
                break;
            }
            for (auto& [sp, cc] : species[j].mterms)
                AddTerm(terms, sp, cc * c * f);
            k.Add(species[j].mk, c * f);
        }
    }
    if (ok) {
        // A master species with a real reaction is a secondary master: its reaction goes to down
        // and downK, and it stands for itself so other species keep pointing to it.
        if (s.master >= 0) {
            s.primary = false;
            s.down = terms;
            s.downK = k;
            s.mterms = {{i, 1.0}};
            s.mk = LogK{};
        } else {
            s.mterms = terms;
            s.mk = k;
        }
    }
    s.ok = ok;
    state[i] = 2;
    return ok;
}

void Database::Derive(std::vector<std::string>& errors)
{
    speciesLists.reset(); // lists built on the definitions before
    revision = NewRevision();
    elementNames_.clear();
    for (auto& s : species) {
        // Masters and ok are set again from scratch, so a block read since the last Derive leaves
        // nothing stale.
        s.master = -1;
        s.ok = false;
        // the formula of the name is read once; a copy of the database keeps it
        if (!s.parsed) {
            // The formula is read once per species; an unparsable name gets no elements.
            if (!ParseSpecies(s.name, s.elements, s.parsedZ))
                s.elements.clear();
            s.parsed = true;
        }
        s.z = s.parsedZ;
        // An out-of-range charge is reported and counted as zero, so the derivation can go on.
        if (!(std::fabs(s.z) <= kLargestCharge)) {
            errors.push_back("ERROR: the charge of species " + Echo(s.name) + " is out of range: it must lie within -" +
                             std::to_string(static_cast<int>(kLargestCharge)) + " to " +
                             std::to_string(static_cast<int>(kLargestCharge)));
            s.z = 0.0;
        }
        s.oxygen = s.elements.count("O") ? s.elements["O"] : 0.0;
        // The H excess is H beyond what water's share of the O holds: H minus 2 O.
        s.hExcess = (s.elements.count("H") ? s.elements["H"] : 0.0) - 2.0 * s.oxygen;
    }
    // gram formula weights given as formulas, from the element weights
    for (auto& md : masters)
        if (!md.gfwFormula.empty())
            md.gfw = FormulaWeight(md.gfwFormula);
    // master lines: the first non-alkalinity line naming a species makes it a master
    for (size_t m = 0; m < masters.size(); ++m) {
        // md.sp is set even for alkalinity lines, though they make no master.
        MasterDef& md = masters[m];
        md.sp = FindSpecies(md.speciesName);
        if (md.base == "Alkalinity")
            continue;
        if (md.sp < 0) {
            // A missing species is an error only on an aqueous line; exchange and surface lines
            // without a species are skipped silently.
            if (md.kind == SpeciesKind::Aqueous)
                errors.push_back("ERROR: master species " + Echo(md.speciesName) + " of " + Echo(md.name) + " is not defined");
            continue;
        }
        elementNames_.insert(md.base);
        // When several lines name one species, the first one makes it a master.
        if (species[md.sp].master < 0)
            species[md.sp].master = static_cast<int>(m);
    }
    core.hplus = FindSpecies("H+");
    core.electron = FindSpecies("e-");
    core.water = FindSpecies("H2O");
    // Moles of water per kg from its formula weight: a weight of 18.015 gives 55.51.
    if (const double w = FormulaWeight("H2O"); w > 0)
        core.waterPerKg = 1000.0 / w;
    if (core.hplus < 0 || core.electron < 0 || core.water < 0)
        errors.push_back("ERROR: the database must define H+, e- and H2O");

    // Every species is derived once, in any order; the recursion derives what a reaction needs
    // before it is used.
    std::vector<int> state(species.size(), 0);
    for (size_t i = 0; i < species.size(); ++i)
        DeriveSpecies(static_cast<int>(i), state, errors);

    for (size_t i = 0; i < species.size(); ++i) {
        Species& s = species[i];
        if (!s.ok)
            continue;
        // alkalinity and composition from the master-species form
        s.alk = 0.0;
        s.mcomp.clear();
        for (auto& [sp, c] : s.mterms) {
            const Species& m = species[sp];
            if (m.master >= 0)
                s.alk += c * masters[m.master].alk;
            // H+, e- and water carry no balance in the composition; their alkalinity still counts.
            if (sp == core.hplus || sp == core.electron || sp == core.water || m.master < 0)
                continue;
            const MasterDef& md = masters[m.master];
            // Atoms of the element per unit of its master species: a master with two atoms of the
            // element counts 2 per mole. A master whose formula lacks the element counts 1.
            double atoms = 1.0;
            auto it = m.elements.find(md.base);
            if (it != m.elements.end() && it->second > 0)
                atoms = it->second;
            AddTerm(s.mcomp, sp, c * atoms);
        }
        // -mass_balance replaces the composition from the reaction; H and O are left out, and an
        // element without a master species is skipped.
        if (!s.massBalance.empty()) {
            ElementCounts counts;
            if (ParseFormula(s.massBalance, counts)) {
                Terms comp;
                for (auto& [el, n] : counts) {
                    int mi = FindMaster(el);
                    if (mi < 0 || masters[mi].sp < 0 || el == "H" || el == "O")
                        continue;
                    AddTerm(comp, masters[mi].sp, n);
                }
                s.mcomp = comp;
            }
        }
    }
    // electrons from the mass-balance composition and the formula's H and O (the polysulfides, whose
    // reactions leave out the sulfur of valence 0, keep their true electron count this way)
    for (auto& s : species) {
        if (!s.ok)
            continue;
        // Electrons relative to the primary masters: with primary SO4-2 (z - hExcess = -2 + 8 =
        // 6), HS- gives -(-1 - 1) + 6 = 8.
        double e = -(s.z - s.hExcess);
        for (auto& [msp, cnt] : s.mcomp) {
            const Species& m = species[msp];
            int pm = BaseMaster(masters[m.master].base);
            // Each atom is counted against the primary master of its base, so Fe+3 and Fe+2 are
            // both measured against the same species.
            if (pm >= 0 && masters[pm].sp >= 0) {
                const Species& primary = species[masters[pm].sp];
                e += cnt * (primary.z - primary.hExcess);
            }
        }
        s.electrons = std::fabs(e) < 1e-9 ? 0.0 : e;
    }
    for (auto& p : phases) {
        p.ok = false;
        p.mterms.clear();
        p.mk = LogK{};
        double c0 = 0;
        if (!p.parsed) {
            double z = 0;
            if (!ParseSpecies(p.formula, p.elements, z))
                p.elements.clear();
            p.parsed = true;
        }
        std::vector<std::pair<std::string, double>> others;
        bool first = true;
        for (auto* side : {&p.rxn.left, &p.rxn.right})
            for (auto& t : *side) {
                if (first) {
                    // The first term on the left is the phase itself; c0 is its coefficient, and
                    // the rest are the products.
                    c0 = t.coef;
                    first = false;
                    continue;
                }
                others.emplace_back(t.species, t.coef);
            }
        // A phase whose formula has no positive coefficient stays not ok, without an error.
        if (c0 <= 0)
            continue;
        // Scaled to one mole of phase, with products positive: in "Calcite = Ca+2 + CO3-2", Ca+2
        // has c = -1, so its term is 1 * -1 * -1 = +1 and its log K is subtracted from the
        // phase's.
        double f = -1.0 / c0;
        p.mk.Add(p.k.Make(), 1.0 / c0);
        bool ok = true;
        for (auto& [name, c] : others) {
            int j = FindSpecies(name);
            // An undefined or failed species stops the phase; it stays not ok.
            if (j < 0 || !species[j].ok) {
                errors.push_back("ERROR: species " + Echo(name) + " in the reaction of phase " + Echo(p.name) + " is not defined");
                ok = false;
                break;
            }
            for (auto& [sp, cc] : species[j].mterms)
                AddTerm(p.mterms, sp, cc * c * f);
            p.mk.Add(species[j].mk, -c * f);
        }
        p.ok = ok;
    }
    // The species whose reactions skipped the balance check, listed in database order.
    noCheckSpecies.clear();
    for (size_t i = 0; i < species.size(); ++i)
        if (species[i].noCheck)
            noCheckSpecies.push_back(static_cast<int>(i));
    derived = true;
}

} // namespace phre33
