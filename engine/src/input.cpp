#include "input.h"

#include "formula.h"
#include "textutil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

namespace phre33 {

namespace {

/// One keyword block: its head line (the keyword and what follows it) and its data lines.
struct Block {
    std::vector<std::string_view> head; // its words, views into the text
    int headLine = 0;
    std::string_view headText;
    std::span<const Statement> lines;
};

// Solution and mix numbers are ints.
constexpr int kLargestNumber = 1000000000;

std::string Where(int line) { return " (line " + std::to_string(line) + ")"; }

// What is wrong with a word where a number belongs.
std::string NotANumber(std::string_view word) { return NumberOutOfRange(word) ? "out of range" : "no number"; }

// One option of a block: its name or a short form of it, and what it stands for (-1: an option of the
// language that this engine does not implement).
struct OptionName {
    std::string_view name;
    int id;
};

// The options of a block, grouped by their first letter (a word and every option it is a prefix of share it).
class OptionTable {
public:
    OptionTable(std::initializer_list<OptionName> names) : OptionTable(std::vector<OptionName>(names)) {}
    explicit OptionTable(std::vector<OptionName> names) : names_(std::move(names))
    {
        // (in their order within a letter: the first exact name holds)
        std::stable_sort(names_.begin(), names_.end(), [](const OptionName& a, const OptionName& b) {
            return static_cast<unsigned char>(a.name[0]) < static_cast<unsigned char>(b.name[0]);
        });
        for (size_t k = 0; k < names_.size(); ++k) {
            auto& [begin, end] = byLetter_[static_cast<unsigned char>(names_[k].name[0])];
            if (begin == end)
                begin = static_cast<unsigned short>(k);
            end = static_cast<unsigned short>(k + 1);
        }
    }
    /// The options whose names start with a letter.
    std::span<const OptionName> Starting(char letter) const
    {
        const auto [begin, end] = byLetter_[static_cast<unsigned char>(letter)];
        return std::span<const OptionName>(names_.data() + begin, end - begin);
    }

private:
    std::vector<OptionName> names_;
    std::array<std::pair<unsigned short, unsigned short>, 256> byLetter_{};
};

// The option a word names (a leading dash optional, any case): the id of an option written in full or by
// a short form the table gives, or by a prefix of exactly one option of the block in the language. -1 for
// any other word: an option this engine does not implement, a prefix that could mean two (`-a`: alkalinity
// or activities) or no option at all. Such a word is refused by name, never read as the nearest option.
int OptionId(std::string_view word, const OptionTable& table)
{
    const size_t dashes = word.find_first_not_of('-');
    if (dashes == std::string_view::npos)
        return -1;
    // no option is longer than this: a longer word names none
    char lower[32];
    if (word.size() - dashes > sizeof lower)
        return -1;
    for (size_t i = dashes; i < word.size(); ++i)
        lower[i - dashes] = AsciiLower(word[i]);
    const std::string_view v(lower, word.size() - dashes);
    const std::span<const OptionName> options = table.Starting(v[0]);
    for (const OptionName& o : options)
        if (o.name.size() == v.size() && o.name == v)
            return o.id;
    int found = -1;
    bool any = false;
    for (const OptionName& o : options)
        if (o.name.substr(0, v.size()) == v) {
            if (any && o.id != found)
                return -1;
            found = o.id;
            any = true;
        }
    return found;
}

// The true/false word of an identifier option at w[i] (none: true); false with a message naming the word
// when it is neither or when more words follow.
bool Switch(const std::vector<std::string_view>& w, size_t i, bool& on, const char* keyword, int line,
            std::vector<std::string>& errors)
{
    on = true;
    if (i < w.size()) {
        const std::string_view v = w[i];
        if (SameWord(v, "true") || SameWord(v, "t") || SameWord(v, "yes") || v == "1")
            on = true;
        else if (SameWord(v, "false") || SameWord(v, "f") || SameWord(v, "no") || v == "0")
            on = false;
        else {
            errors.push_back("ERROR: " + std::string(keyword) + " option " + Echo(w[0]) + " takes true or false, not " +
                             Echo(w[i]) + Where(line));
            return false;
        }
    }
    if (i + 1 < w.size()) {
        errors.push_back("ERROR: unexpected word " + Echo(w[i + 1]) + " after " + std::string(keyword) + " option " +
                         Echo(w[0]) + Where(line));
        return false;
    }
    return true;
}

void ReadTitle(Simulation& sim, const Block& b, std::vector<std::string>&)
{
    sim.title = Trim(b.headText.substr(b.head[0].size()));
}

// An option line this engine does not implement: refused by name, never skipped.
void Unsupported(const char* keyword, std::string_view option, int line, std::vector<std::string>& errors)
{
    errors.push_back("ERROR: " + std::string(keyword) + " option " + Echo(option) + " is not supported" + Where(line));
}

void ReadPrint(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    // -reset, and the other options of the language (their prefixes would be taken for it)
    static const OptionTable options = {
        {"reset", 0}, {"alkalinity", -1}, {"charge_balance", -1}, {"echo_input", -1}, {"eh", -1},
        {"equilibrium_phases", -1}, {"exchange", -1}, {"gas_phase", -1}, {"headings", -1}, {"high_precision", -1},
        {"initial_isotopes", -1}, {"inverse_modeling", -1}, {"isotope_alphas", -1}, {"isotope_ratios", -1},
        {"kinetics", -1}, {"mix", -1}, {"other", -1}, {"reaction", -1}, {"saturation_indices", -1},
        {"selected_output", -1}, {"solid_solutions", -1}, {"species", -1}, {"status", -1}, {"surface", -1},
        {"totals", -1}, {"user_graph", -1}, {"user_print", -1}, {"warnings", -1},
    };
    std::vector<std::string_view> w;
    for (auto& [num, line] : b.lines) {
        WordViews(line, w);
        bool on = true;
        if (OptionId(w[0], options) == 0) {
            if (Switch(w, 1, on, "PRINT", num, errors)) {
                sim.printSet = true;
                sim.printReset = on;
            }
        } else {
            Unsupported("PRINT", w[0], num, errors);
        }
    }
}

void ReadSelectedOutput(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    SelectedOutputDef d;
    d.defined = true;
    // the options of the identifier columns are their ids (phre33_selected_column); the others follow
    enum Id { File = PHRE33_COL_COUNT, HighPrecision, Totals, Molalities, Phases, SaturationIndices, Reset };
    // full names and the short forms the language gives them; then the options of the language that this
    // engine does not implement
    static const OptionTable options = [] {
        std::vector<OptionName> o = {
            {"file", File}, {"f", File}, {"high_precision", HighPrecision}, {"dist_x", PHRE33_COL_DIST},
            {"mu", PHRE33_COL_MU}, {"mass_h2o", PHRE33_COL_WATER}, {"sc", PHRE33_COL_SC}, {"totals", Totals},
            {"t", Totals}, {"molalities", Molalities}, {"m", Molalities}, {"equilibrium_phases", Phases},
            {"e", Phases}, {"saturation_indices", SaturationIndices}, {"si", SaturationIndices},
            {"s", SaturationIndices}, {"sim", PHRE33_COL_SIM}, {"soln", PHRE33_COL_SOLN}, {"reset", Reset},
            {"activities", -1}, {"calculate_values", -1}, {"gases", -1}, {"inverse_modeling", -1},
            {"isotopes", -1}, {"kinetic_reactants", -1}, {"new_line", -1}, {"selected_out", -1},
            {"solid_solutions", -1}, {"user_punch", -1},
        };
        // the options of the columns as the engine's list names them, without the dash, in lower case
        static const std::vector<std::string> columns = {
#define PHRE33_COLUMN_OPTION(id, heading, option, on) Lower(&(option)[1]),
            PHRE33_SELECTED_COLUMNS(PHRE33_COLUMN_OPTION)
#undef PHRE33_COLUMN_OPTION
        };
        for (size_t k = 0; k < columns.size(); ++k)
            o.push_back({columns[k], static_cast<int>(k)});
        return OptionTable(std::move(o));
    }();
    std::vector<std::string>* list = nullptr; // the name list that continuation lines extend
    std::vector<std::string_view> w;
    // the words of a line from the n-th on, to the end of a list
    const auto append = [&w](size_t n, std::vector<std::string>& to) {
        to.reserve(to.size() + w.size() - n);
        for (size_t k = n; k < w.size(); ++k)
            to.emplace_back(w[k]);
    };
    for (auto& [num, line] : b.lines) {
        WordViews(line, w);
        const std::string_view first = w[0];
        if (list && first[0] != '-') {
            append(0, *list);
            continue;
        }
        const int id = OptionId(first, options);
        list = nullptr;
        if (id < 0) {
            Unsupported("SELECTED_OUTPUT", first, num, errors);
            continue;
        }
        // the names of a list go straight into it
        if (id == Totals || id == Molalities || id == Phases || id == SaturationIndices) {
            list = id == Totals ? &d.totals : id == Molalities ? &d.molalities : id == Phases ? &d.phases : &d.sis;
            append(1, *list);
            continue;
        }
        bool on = true;
        if (id != File && !Switch(w, 1, on, "SELECTED_OUTPUT", num, errors))
            continue;
        if (id < PHRE33_COL_COUNT) {
            d.on[static_cast<size_t>(id)] = on;
            continue;
        }
        switch (static_cast<Id>(id)) {
        case File: break; // the caller controls the file
        case HighPrecision: d.highPrecision = on; break;
        case Reset: {
            // every column but the conductivity
            const bool sc = d.on[PHRE33_COL_SC];
            d.on.fill(on);
            d.on[PHRE33_COL_SC] = sc;
            break;
        }
        case Totals: case Molalities: case Phases: case SaturationIndices: break; // read above
        }
    }
    sim.selected = std::move(d);
}

void ReadDefinitions(Simulation& sim, const Block& b, std::vector<std::string>&)
{
    std::string keyword(b.head[0]);
    for (char& c : keyword)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::pair<int, std::string>> lines;
    lines.reserve(b.lines.size());
    for (const Statement& l : b.lines)
        lines.emplace_back(l.line, l.text);
    sim.definitions.emplace_back(std::move(keyword), std::move(lines));
}

// A number of a SOLUTION line; false with a message naming the line.
bool SolutionNumber(const std::vector<std::string_view>& w, size_t i, std::string_view line, int num, double& v,
                    std::vector<std::string>& errors)
{
    if (i < w.size() && ParseNumber(w[i], v))
        return true;
    errors.push_back(i < w.size() && NumberOutOfRange(w[i])
                         ? "ERROR: number out of range in SOLUTION line: " + Echo(line) + Where(num)
                         : "ERROR: a number is expected in SOLUTION line: " + Echo(line) + Where(num));
    return false;
}

// The words after the value of an element or Alkalinity line: "[charge | phase [SI]] [as formula] [gfw x]".
bool ReadSolutionEntry(const std::vector<std::string_view>& w, std::string_view line, int num, SolutionEntry& e,
                       std::vector<std::string>& errors)
{
    e.name = w[0];
    e.key = NormalizeElementName(std::string(w[0]));
    e.line = num;
    if (!SolutionNumber(w, 1, line, num, e.value, errors))
        return false;
    for (size_t i = 2; i < w.size();) {
        const bool as = SameWord(w[i], "as"), gfw = SameWord(w[i], "gfw");
        double v;
        if (SameWord(w[i], "charge") && !e.charge && e.phase.empty()) {
            e.charge = true;
            ++i;
        } else if (as && i + 1 < w.size() && e.as.empty()) {
            e.as = w[i + 1];
            i += 2;
        } else if (gfw && e.gfw == 0.0) {
            if (!SolutionNumber(w, i + 1, line, num, e.gfw, errors))
                return false;
            if (!(e.gfw > 0)) {
                errors.push_back("ERROR: gfw must be positive in SOLUTION line: " + Echo(line) + Where(num));
                return false;
            }
            i += 2;
        } else if (!ParseNumber(w[i], v) && !NumberOutOfRange(w[i]) && e.phase.empty() && !e.charge && !as &&
                   !gfw) {
            e.phase = w[i++];
            if (i < w.size() && ParseNumber(w[i], e.si))
                ++i;
        } else {
            errors.push_back("ERROR: unexpected word " + Echo(w[i]) + " in SOLUTION line: " + Echo(line) + Where(num));
            return false;
        }
    }
    return true;
}

// "pH value [charge | phase [SI]]" and "pe value [phase [SI]]"
bool ReadFixedBy(const std::vector<std::string_view>& w, std::string_view line, int num, bool chargeAllowed, double& value,
                 bool& charge, std::string& phase, double& si, std::vector<std::string>& errors)
{
    if (!SolutionNumber(w, 1, line, num, value, errors))
        return false;
    size_t used = 2;
    if (w.size() > 2) {
        if (SameWord(w[2], "charge") && chargeAllowed) {
            charge = true;
            used = 3;
        } else {
            double v;
            if (ParseNumber(w[2], v) || NumberOutOfRange(w[2])) {
                errors.push_back("ERROR: unexpected number in SOLUTION line: " + Echo(line) + Where(num));
                return false;
            }
            phase = w[2];
            used = 3;
            if (w.size() > 3) {
                if (!SolutionNumber(w, 3, line, num, si, errors))
                    return false;
                used = 4;
            }
        }
    }
    if (w.size() > used) {
        errors.push_back("ERROR: unexpected word " + Echo(w[used]) + " in SOLUTION line: " + Echo(line) + Where(num));
        return false;
    }
    return true;
}

void ReadSolution(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    SolutionInput s;
    size_t length = b.headText.size() + 1;
    for (auto& [num, line] : b.lines)
        length += line.size() + 1;
    s.source.reserve(length);
    s.source += b.headText;
    s.source += '\n';
    for (auto& [num, line] : b.lines) {
        s.source += line;
        s.source += '\n';
    }
    if (b.head.size() > 1) {
        // "SOLUTION 1-3" defines a range; the first number names it
        std::string num(b.head[1]);
        const size_t dash = num.find('-', 1);
        if (dash != std::string::npos)
            num = num.substr(0, dash);
        double n = 0;
        if (!ParseNumber(num, n) || n < 0 || n > kLargestNumber || n != std::floor(n)) {
            const bool number = ParseNumber(num, n) || NumberOutOfRange(num);
            errors.push_back("ERROR: SOLUTION number " + Echo(b.head[1]) +
                             (number ? " is out of range: it must be a whole number within 0 to " +
                                           std::to_string(kLargestNumber)
                                     : " is no number") +
                             Where(b.headLine));
            return;
        }
        s.number = static_cast<int>(n);
        for (size_t i = 2; i < b.head.size(); ++i) {
            if (i > 2)
                s.description += ' ';
            s.description += b.head[i];
        }
    }
    enum Id { Units, Temp, PH, Pe, Redox, Density, Water, Refused };
    struct Option {
        std::string_view name;
        Id id;
    };
    // what a line may start with besides an element name; options of the language that this engine does
    // not implement are named so that they are refused rather than read as elements
    static const Option options[] = {
        {"units", Units}, {"unit", Units}, {"temp", Temp}, {"temperature", Temp}, {"t", Temp}, {"ph", PH},
        {"pe", Pe}, {"redox", Redox}, {"density", Density}, {"dens", Density}, {"water", Water}, {"w", Water},
        {"pressure", Refused}, {"press", Refused}, {"isotope", Refused}, {"i", Refused},
        {"isotope_uncertainty", Refused}, {"uncertainty", Refused}, {"uncertainties", Refused},
    };
    std::vector<std::string_view> w;
    for (auto& [num, line] : b.lines) {
        WordViews(line, w);
        const bool dashed = w[0].size() > 1 && w[0][0] == '-' && !std::isdigit(static_cast<unsigned char>(w[0][1]));
        std::string_view first = w[0];
        while (!first.empty() && first[0] == '-')
            first.remove_prefix(1);
        int found = -1;
        // a one-letter option only with its dash: "I 0.001" is iodine, "W" tungsten
        for (size_t k = 0; k < std::size(options) && found < 0; ++k)
            if (SameWord(first, options[k].name) && (dashed || first.size() > 1))
                found = static_cast<int>(k);
        if (found < 0 && dashed) {
            Unsupported("SOLUTION", w[0], num, errors);
            continue;
        }
        if (found < 0) {
            SolutionEntry e;
            if (!ReadSolutionEntry(w, line, num, e, errors))
                continue;
            if (SameWord(e.key, "alkalinity") || SameWord(e.key, "alk")) {
                s.hasAlkalinity = true;
                s.alkalinity = e.value;
                s.alkalinityAs = e.as;
                s.alkalinityGfw = e.gfw;
                if (e.charge || !e.phase.empty())
                    errors.push_back("ERROR: Alkalinity can be neither balanced on the charge nor fixed by a phase" +
                                     Where(num));
                continue;
            }
            s.entries.push_back(std::move(e));
            continue;
        }
        auto noMore = [&, lineNo = num, text = line](size_t count) {
            if (w.size() <= count)
                return true;
            errors.push_back("ERROR: unexpected word " + Echo(w[count]) + " in SOLUTION line: " + Echo(text) +
                             Where(lineNo));
            return false;
        };
        switch (options[found].id) {
        case Units:
            // a word after the units is a comment of the writer's
            if (w.size() > 1)
                s.units = w[1];
            break;
        case Temp:
            if (SolutionNumber(w, 1, line, num, s.tempC, errors))
                noMore(2);
            break;
        case PH:
            ReadFixedBy(w, line, num, true, s.pH, s.pHCharge, s.pHPhase, s.pHSI, errors);
            break;
        case Pe: {
            bool charge = false;
            ReadFixedBy(w, line, num, false, s.pe, charge, s.pePhase, s.peSI, errors);
            break;
        }
        case Redox:
            if (w.size() < 2 || w[1].find('/') == std::string::npos || w[1].find('/') == 0 ||
                w[1].find('/') + 1 == w[1].size())
                errors.push_back("ERROR: redox needs a couple written A/B: " + Echo(line) + Where(num));
            else if (noMore(2))
                s.redox = w[1];
            break;
        case Density:
            if (SolutionNumber(w, 1, line, num, s.density, errors))
                noMore(2);
            break;
        case Water:
            if (SolutionNumber(w, 1, line, num, s.water, errors) && noMore(2) && !(s.water > 0)) {
                errors.push_back("ERROR: the mass of water must be positive (kg): " + Echo(line) + Where(num));
                s.water = 1.0;
            }
            break;
        case Refused:
            Unsupported("SOLUTION", w[0], num, errors);
            break;
        }
    }
    sim.solutions.push_back(std::move(s));
}

void ReadMix(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    sim.hasMix = true;
    double n = 1;
    if (b.head.size() > 1 && ParseNumber(b.head[1], n) && n >= 0 && n <= kLargestNumber)
        sim.mixNumber = static_cast<int>(n);
    std::vector<std::string_view> w;
    for (auto& [num, line] : b.lines) {
        WordViews(line, w);
        double solution = 0, fraction = 0;
        if (w.size() < 2 || !ParseNumber(w[0], solution) || !ParseNumber(w[1], fraction) || solution < 0 ||
            solution > kLargestNumber) {
            errors.push_back("ERROR: MIX line needs a solution number and a fraction: " + Echo(line) + Where(num));
            continue;
        }
        sim.mix.emplace_back(static_cast<int>(solution), fraction);
    }
}

void ReadReaction(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    sim.hasReaction = true;
    const size_t first = sim.reaction.size();
    double step = 1.0;
    bool stepGiven = false;
    std::vector<std::string_view> w;
    for (auto& [num, line] : b.lines) {
        WordViews(line, w);
        // a line that starts with a number gives the moles of the step, by which the amounts of the lines
        // are multiplied (one number); several numbers, or "x in n steps", would be steps of their own
        double x;
        if (ParseNumber(w[0], x) || NumberOutOfRange(w[0])) {
            const bool inSteps = w.size() >= 2 && SameWord(w[1], "in");
            double second;
            if (inSteps || (w.size() >= 2 && ParseNumber(w[1], second))) {
                errors.push_back(std::string("ERROR: REACTION steps ") +
                                 (inSteps ? "written as \"x in n steps\"" : "in a list") + " are not supported: " +
                                 Echo(line) + Where(num));
            } else if (w.size() > 1) {
                errors.push_back("ERROR: unexpected word " + Echo(w[1]) + " after the amount of the REACTION step: " +
                                 Echo(line) + Where(num));
            } else if (NumberOutOfRange(w[0])) {
                errors.push_back("ERROR: REACTION amount is out of range: " + Echo(line) + Where(num));
            } else if (stepGiven) {
                errors.push_back("ERROR: a second amount line in REACTION (the step is given once): " + Echo(line) +
                                 Where(num));
            } else {
                step = x;
                stepGiven = true;
            }
            continue;
        }
        double amount = 1.0;
        if (w.size() >= 2 && !ParseNumber(w[1], amount)) {
            errors.push_back("ERROR: REACTION amount is " + NotANumber(w[1]) + ": " + Echo(line) + Where(num));
            continue;
        }
        if (w[0][0] == '-') {
            Unsupported("REACTION", w[0], num, errors);
            continue;
        }
        if (w.size() > 2) {
            errors.push_back("ERROR: unexpected word " + Echo(w[2]) + " in REACTION line: " + Echo(line) + Where(num));
            continue;
        }
        sim.reaction.emplace_back(std::string(w[0]), amount);
    }
    for (size_t k = first; k < sim.reaction.size(); ++k)
        sim.reaction[k].second *= step;
}

// "phase SI [amount] [alternative [amount]] [dissolve_only | precipitate_only]"
void ReadEquilibriumPhases(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    sim.hasEquilibriumPhases = true;
    std::vector<std::string_view> w;
    for (auto& [num, line] : b.lines) {
        WordViews(line, w);
        if (w[0].size() > 1 && w[0][0] == '-') {
            Unsupported("EQUILIBRIUM_PHASES", w[0], num, errors);
            continue;
        }
        EquilibriumPhaseInput p;
        p.name = w[0];
        p.line = num;
        if (w.size() > 1 && !ParseNumber(w[1], p.si)) {
            errors.push_back("ERROR: saturation index is " + NotANumber(w[1]) + ": " + Echo(line) + Where(num));
            continue;
        }
        size_t k = 2;
        double v;
        if (w.size() > 2 && ParseNumber(w[2], v)) {
            p.amount = v;
            k = 3;
        }
        bool ok = true;
        for (; ok && k < w.size(); ++k) {
            if (SameWord(w[k], "dissolve_only"))
                p.dissolveOnly = true;
            else if (SameWord(w[k], "precipitate_only"))
                p.precipitateOnly = true;
            else if (p.alternative.empty()) {
                p.alternative = w[k];
                if (k + 1 < w.size() && ParseNumber(w[k + 1], v)) {
                    p.amount = v;
                    ++k;
                }
            } else {
                errors.push_back("ERROR: unexpected word in EQUILIBRIUM_PHASES: " + Echo(line) + Where(num));
                ok = false;
            }
        }
        if (!ok)
            continue;
        // a phase named twice: the later line holds
        bool replaced = false;
        for (auto& q : sim.equilibriumPhases)
            if (q.name == p.name) {
                q = p;
                replaced = true;
            }
        if (!replaced)
            sim.equilibriumPhases.push_back(std::move(p));
    }
}

// EXCHANGE "name amount" and SURFACE "name amount [specific_area mass]". Their options (-equilibrate,
// -diffuse_layer ...) are not implemented: the composition is given.
void ReadSites(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    const bool exchange = SameWord(b.head[0], "exchange");
    const char* keyword = exchange ? "EXCHANGE" : "SURFACE";
    (exchange ? sim.hasExchange : sim.hasSurface) = true;
    std::vector<std::string_view> w;
    for (auto& [num, line] : b.lines) {
        WordViews(line, w);
        if (w[0].size() > 1 && w[0][0] == '-') {
            Unsupported(keyword, w[0], num, errors);
            continue;
        }
        SiteInput s;
        s.name = w[0];
        const size_t most = exchange ? 2 : 4;
        bool ok = w.size() >= 2 && w.size() <= most && ParseNumber(w[1], s.amount);
        if (ok && w.size() > 2)
            ok = ParseNumber(w[2], s.area);
        if (ok && w.size() > 3)
            ok = ParseNumber(w[3], s.mass);
        if (!ok) {
            errors.push_back("ERROR: " + std::string(keyword) +
                             (exchange ? " line needs a name and an amount: "
                                       : " line needs a name, an amount and optionally an area and a mass: ") +
                             Echo(line) + Where(num));
            continue;
        }
        (exchange ? sim.exchange : sim.surface).push_back(s);
    }
}

// "USE solution n": the reaction step starts from solution n as an earlier simulation left it.
void ReadUse(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    double n = 0;
    static const OptionTable kinds = {
        {"solution", 0}, {"equilibrium_phases", -1}, {"exchange", -1}, {"gas_phase", -1}, {"kinetics", -1},
        {"mix", -1}, {"reaction", -1}, {"reaction_pressure", -1}, {"reaction_temperature", -1},
        {"solid_solution", -1}, {"surface", -1},
    };
    const bool solution = b.head.size() == 3 && OptionId(b.head[1], kinds) == 0;
    if (!solution || !ParseNumber(b.head[2], n) || n < 0 || n > kLargestNumber || n != std::floor(n)) {
        errors.push_back("ERROR: only USE solution n is supported (n a whole number within 0 to " +
                         std::to_string(kLargestNumber) + "): " + Echo(b.headText) + Where(b.headLine));
        return;
    }
    if (!b.lines.empty()) {
        errors.push_back("ERROR: unexpected line after USE: " + Echo(b.lines.front().text) +
                         Where(b.lines.front().line));
        return;
    }
    sim.useSolution = static_cast<int>(n);
}

using Reader = void (*)(Simulation&, const Block&, std::vector<std::string>&);

struct Keyword {
    std::string_view name;
    Reader read; // nullptr: END
};

const Keyword kKeywords[] = {
    {"END", nullptr},
    {"TITLE", ReadTitle},
    {"COMMENT", ReadTitle},
    {"PRINT", ReadPrint},
    {"SELECTED_OUTPUT", ReadSelectedOutput},
    {"PHASES", ReadDefinitions},
    {"SOLUTION_SPECIES", ReadDefinitions},
    {"SOLUTION_MASTER_SPECIES", ReadDefinitions},
    {"EXCHANGE_MASTER_SPECIES", ReadDefinitions},
    {"EXCHANGE_SPECIES", ReadDefinitions},
    {"SURFACE_MASTER_SPECIES", ReadDefinitions},
    {"SURFACE_SPECIES", ReadDefinitions},
    {"SOLUTION", ReadSolution},
    {"MIX", ReadMix},
    {"REACTION", ReadReaction},
    {"REACTIONS", ReadReaction},
    {"EQUILIBRIUM_PHASES", ReadEquilibriumPhases},
    {"EQUILIBRIUM_PHASE", ReadEquilibriumPhases},
    {"PURE_PHASES", ReadEquilibriumPhases},
    {"PURE_PHASE", ReadEquilibriumPhases},
    {"EXCHANGE", ReadSites},
    {"SURFACE", ReadSites},
    {"USE", ReadUse},
};

const Keyword* FindKeyword(std::string_view word)
{
    for (const Keyword& k : kKeywords)
        if (word.size() == k.name.size() &&
            std::equal(word.begin(), word.end(), k.name.begin(), [](char a, char b) { return AsciiUpper(a) == b; }))
            return &k;
    return nullptr;
}

// A word written as keywords are: capital letters, digits and underscores only, with at least three
// letters (EQUILIBRIUM, PURE, a misspelt SOLUTON), where a formula such as CO2 or NH3 has fewer.
bool WrittenLikeAKeyword(std::string_view word)
{
    if (word.empty() || !std::isupper(static_cast<unsigned char>(word[0])))
        return false;
    int letters = 0;
    for (const char c : word) {
        if (std::isupper(static_cast<unsigned char>(c)))
            ++letters;
        else if (!std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return letters >= 3;
}

// Whether the line starts the next block. Text of a title and names of a SELECTED_OUTPUT list may be any
// words, so a word written like a keyword ends them too: the block it starts is read, or refused by name,
// never taken as title text or as column names.
bool StartsABlock(std::string_view line, const Keyword* current)
{
    // (a line is a trimmed statement; one that starts with an ASCII byte other than a letter, such as an
    // option's dash or a number, starts no block)
    const auto initial = static_cast<unsigned char>(line.empty() ? ' ' : line[0]);
    if (initial < 0x80 && !((initial >= 'A' && initial <= 'Z') || (initial >= 'a' && initial <= 'z')))
        return false;
    const std::string_view first = FirstWord(line);
    if (IsBlockKeyword(first))
        return true;
    const bool freeText = current && (current->read == ReadTitle || current->read == ReadSelectedOutput);
    return freeText && WrittenLikeAKeyword(first);
}

} // namespace

std::vector<Simulation> ReadInput(const std::string& text, std::vector<std::string>& errors)
{
    std::vector<Simulation> sims;
    std::string buffer;
    std::vector<Statement> lines;
    SplitStatements(text, buffer, lines);
    Simulation cur;
    cur.number = 1;
    bool any = false;
    size_t i = 0;
    Block b;
    while (i < lines.size()) {
        const auto& [num, line] = lines[i];
        WordViews(line, b.head);
        b.headLine = num;
        b.headText = line;
        const Keyword* kw = FindKeyword(b.head[0]);
        const size_t first = ++i;
        // the block's lines run to the next keyword line, a keyword of the language this engine does not
        // implement included: that block is refused, never read as lines of the one before it
        while (i < lines.size() && !StartsABlock(lines[i].text, kw))
            ++i;
        b.lines = std::span<const Statement>(lines.data() + first, i - first);
        if (!kw) {
            if (IsBlockKeyword(b.head[0]))
                errors.push_back("ERROR: keyword " + Echo(b.head[0]) + " is not supported by this engine" + Where(num));
            else if (WrittenLikeAKeyword(b.head[0]))
                errors.push_back("ERROR: unknown keyword " + Echo(b.head[0]) + Where(num));
            else
                errors.push_back("ERROR: unknown keyword or data outside a keyword block: " + Echo(line) + Where(num));
            continue;
        }
        if (!kw->read) {
            // END closes a simulation; the next one keeps its selected-output definition
            // (a simulation without a SELECTED_OUTPUT block of its own writes with the definition before it)
            Simulation next;
            next.number = cur.number + 1;
            sims.push_back(std::move(cur));
            cur = std::move(next);
            any = false;
            if (!b.lines.empty())
                errors.push_back("ERROR: unknown keyword or data after END: " + Echo(b.lines.front().text) +
                                 Where(b.lines.front().line));
            continue;
        }
        any = true;
        kw->read(cur, b, errors);
    }
    if (any)
        sims.push_back(std::move(cur));
    return sims;
}

} // namespace phre33
