#include "input.h"

#include "formula.h"
#include "textutil.h"

#include <cctype>

namespace phre33 {

namespace {

using Lines = std::vector<std::pair<int, std::string>>;

/// One keyword block: its head line (the keyword and what follows it) and its data lines.
struct Block {
    std::vector<std::string> head;
    int headLine = 0;
    std::string headText;
    Lines lines;
};

// Solution and mix numbers are ints.
constexpr int kLargestNumber = 1000000000;

std::string Where(int line) { return " (line " + std::to_string(line) + ")"; }

// What is wrong with a word where a number belongs.
std::string NotANumber(const std::string& word) { return NumberOutOfRange(word) ? "out of range" : "no number"; }

bool Bool(const std::vector<std::string>& w, size_t i)
{
    if (i >= w.size())
        return true;
    const std::string v = Lower(w[i]);
    return !(v.rfind("f", 0) == 0 || v == "0");
}

void ReadTitle(Simulation& sim, const Block& b, std::vector<std::string>&)
{
    sim.title = Trim(b.headText.substr(b.head[0].size()));
}

void ReadPrint(Simulation& sim, const Block& b, std::vector<std::string>&)
{
    for (auto& [num, line] : b.lines) {
        const auto w = Words(line);
        if (MatchOption(w[0], {"reset"}) == 0) {
            sim.printSet = true;
            sim.printReset = Bool(w, 1);
        }
    }
}

void ReadSelectedOutput(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    SelectedOutputDef d;
    d.defined = true;
    enum Id {
        File, HighPrecision, Distance, Time, Step, Reaction, Temperature, Alkalinity, IonicStrength, Water,
        ChargeBalance, PercentError, Conductivity, Totals, Molalities, Phases, SaturationIndices, Simulation_,
        State, Solution, PH, Pe, Reset, Ignored
    };
    struct Option {
        const char* name;
        Id id;
    };
    // full names, abbreviations the reference inputs use, and options accepted without a column of ours
    static const Option options[] = {
        {"file", File}, {"f", File}, {"selected_out", Ignored}, {"user_punch", Ignored},
        {"high_precision", HighPrecision}, {"distance", Distance}, {"dist_x", Distance}, {"time", Time},
        {"step", Step}, {"reaction", Reaction}, {"temperature", Temperature}, {"alkalinity", Alkalinity},
        {"ionic_strength", IonicStrength}, {"mu", IonicStrength}, {"water", Water}, {"mass_h2o", Water},
        {"charge_balance", ChargeBalance}, {"percent_error", PercentError}, {"conductivity", Conductivity},
        {"sc", Conductivity}, {"totals", Totals}, {"t", Totals}, {"molalities", Molalities}, {"m", Molalities},
        {"equilibrium_phases", Phases}, {"e", Phases}, {"saturation_indices", SaturationIndices},
        {"si", SaturationIndices}, {"s", SaturationIndices}, {"simulation", Simulation_}, {"sim", Simulation_},
        {"state", State}, {"solution", Solution}, {"soln", Solution}, {"ph", PH}, {"pe", Pe}, {"reset", Reset},
        {"activities", Ignored}, {"gases", Ignored}, {"kinetic_reactants", Ignored}, {"solid_solutions", Ignored},
        {"inverse_modeling", Ignored},
    };
    std::vector<std::string> names;
    for (const Option& o : options)
        names.push_back(o.name);
    std::vector<std::string>* list = nullptr; // the name list that continuation lines extend
    for (auto& [num, line] : b.lines) {
        const auto w = Words(line);
        const bool dashed = w[0][0] == '-';
        int found = -1;
        if (dashed || !list) {
            std::string o = Lower(w[0]);
            while (!o.empty() && o[0] == '-')
                o.erase(0, 1);
            for (size_t k = 0; k < names.size() && found < 0; ++k)
                if (names[k] == o)
                    found = static_cast<int>(k);
            if (found < 0)
                found = MatchOption(o, names);
        }
        if (found < 0 && !dashed && list) {
            for (auto& x : w)
                list->push_back(x);
            continue;
        }
        if (found < 0) {
            errors.push_back("ERROR: unknown SELECTED_OUTPUT option: " + Echo(line) + Where(num));
            continue;
        }
        list = nullptr;
        const bool on = Bool(w, 1);
        switch (options[found].id) {
        case File: case Ignored: break; // the caller controls the file
        case HighPrecision: d.highPrecision = on; break;
        case Distance: d.dist = on; break;
        case Time: d.time = on; break;
        case Step: d.step = on; break;
        case Reaction: d.reaction = on; break;
        case Temperature: d.temp = on; break;
        case Alkalinity: d.alk = on; break;
        case IonicStrength: d.mu = on; break;
        case Water: d.water = on; break;
        case ChargeBalance: d.charge = on; break;
        case PercentError: d.pctErr = on; break;
        case Conductivity: d.sc = on; break;
        case Simulation_: d.sim = on; break;
        case State: d.state = on; break;
        case Solution: d.soln = on; break;
        case PH: d.pH = on; break;
        case Pe: d.pe = on; break;
        case Reset:
            d.sim = d.state = d.soln = d.dist = d.time = d.step = d.pH = d.pe = on;
            d.reaction = d.temp = d.alk = d.mu = d.water = d.charge = d.pctErr = on;
            break;
        case Totals: case Molalities: case Phases: case SaturationIndices: {
            const Id id = options[found].id;
            list = id == Totals ? &d.totals : id == Molalities ? &d.molalities : id == Phases ? &d.phases : &d.sis;
            for (size_t i = 1; i < w.size(); ++i)
                list->push_back(w[i]);
            break;
        }
        }
    }
    sim.selected = d;
}

void ReadDefinitions(Simulation& sim, const Block& b, std::vector<std::string>&)
{
    std::string keyword = b.head[0];
    for (char& c : keyword)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    sim.definitions.emplace_back(keyword, b.lines);
}

// An element line of a SOLUTION block: "name value [charge | phase [SI]] [as formula] [gfw x]".
bool ReadSolutionEntry(const std::vector<std::string>& w, const std::string& line, int num, SolutionEntry& e,
                       std::vector<std::string>& errors)
{
    e.name = w[0];
    e.key = NormalizeElementName(w[0]);
    e.line = num;
    if (w.size() < 2 || !ParseNumber(w[1], e.value)) {
        errors.push_back(w.size() >= 2 && NumberOutOfRange(w[1])
                             ? "ERROR: number out of range in SOLUTION line: " + Echo(line) + Where(num)
                             : "ERROR: a number is expected in SOLUTION line: " + Echo(line) + Where(num));
        return false;
    }
    for (size_t i = 2; i < w.size();) {
        const std::string lw = Lower(w[i]);
        if (lw == "charge") {
            e.charge = true;
            ++i;
        } else if (lw == "as" && i + 1 < w.size()) {
            e.as = w[i + 1];
            i += 2;
        } else if (lw == "gfw" && i + 1 < w.size()) {
            ParseNumber(w[i + 1], e.gfw);
            i += 2;
        } else {
            double v;
            if (ParseNumber(w[i], v)) {
                errors.push_back("ERROR: unexpected number in SOLUTION line: " + Echo(line) + Where(num));
                return false;
            }
            e.phase = w[i++];
            if (i < w.size() && ParseNumber(w[i], e.si))
                ++i;
        }
    }
    return true;
}

void ReadSolution(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    SolutionInput s;
    s.source = b.headText + "\n";
    for (auto& [num, line] : b.lines)
        s.source += line + "\n";
    if (b.head.size() > 1) {
        // "SOLUTION 1-3" defines a range; the first number names it
        std::string num = b.head[1];
        const size_t dash = num.find('-', 1);
        if (dash != std::string::npos)
            num = num.substr(0, dash);
        double n = 0;
        if (!ParseNumber(num, n) || n < 0 || n > kLargestNumber) {
            const bool number = ParseNumber(num, n) || NumberOutOfRange(num);
            errors.push_back("ERROR: SOLUTION number " + Echo(b.head[1]) +
                             (number ? " is out of range: it must lie within 0 to " + std::to_string(kLargestNumber)
                                     : " is no number") +
                             Where(b.headLine));
            return;
        }
        s.number = static_cast<int>(n);
        for (size_t i = 2; i < b.head.size(); ++i)
            s.description += (i > 2 ? " " : "") + b.head[i];
    }
    for (auto& [num, line] : b.lines) {
        const auto w = Words(line);
        std::string first = Lower(w[0]);
        while (!first.empty() && first[0] == '-')
            first.erase(0, 1);
        auto number = [&, lineNo = num, text = line](size_t i, double& v) {
            if (i >= w.size() || !ParseNumber(w[i], v)) {
                errors.push_back(i < w.size() && NumberOutOfRange(w[i])
                                     ? "ERROR: number out of range in SOLUTION line: " + Echo(text) + Where(lineNo)
                                     : "ERROR: a number is expected in SOLUTION line: " + Echo(text) + Where(lineNo));
                return false;
            }
            return true;
        };
        if (first == "units" || first == "unit") {
            if (w.size() > 1)
                s.units = w[1];
        } else if (first == "temp" || first == "temperature" || first == "t") {
            number(1, s.tempC);
        } else if (first == "ph") {
            if (number(1, s.pH) && w.size() > 2) {
                if (Lower(w[2]) == "charge")
                    s.pHCharge = true;
                else {
                    s.pHPhase = w[2];
                    if (w.size() > 3)
                        number(3, s.pHSI);
                }
            }
        } else if (first == "pe") {
            number(1, s.pe);
        } else if (first == "density" || first == "dens") {
            if (w.size() > 1)
                number(1, s.density);
        } else if (first == "redox" || first == "water" || first == "pressure" || first == "isotope") {
            // accepted; pe stands for the redox state, the water is 1 kg at 1 atm
        } else {
            SolutionEntry e;
            if (!ReadSolutionEntry(w, line, num, e, errors))
                continue;
            if (Lower(e.key) == "alkalinity" || Lower(e.key) == "alk") {
                s.hasAlkalinity = true;
                s.alkalinity = e.value;
                s.alkalinityAs = e.as;
                if (e.charge)
                    errors.push_back("ERROR: charge balance on Alkalinity is not possible" + Where(num));
                continue;
            }
            s.entries.push_back(e);
        }
    }
    sim.solutions.push_back(s);
}

void ReadMix(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    sim.hasMix = true;
    double n = 1;
    if (b.head.size() > 1 && ParseNumber(b.head[1], n) && n >= 0 && n <= kLargestNumber)
        sim.mixNumber = static_cast<int>(n);
    for (auto& [num, line] : b.lines) {
        const auto w = Words(line);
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
    for (auto& [num, line] : b.lines) {
        const auto w = Words(line);
        double amount = 1.0;
        if (w.size() >= 2 && !ParseNumber(w[1], amount)) {
            errors.push_back("ERROR: REACTION amount is " + NotANumber(w[1]) + ": " + Echo(line) + Where(num));
            continue;
        }
        double step;
        if (ParseNumber(w[0], step)) {
            errors.push_back("ERROR: REACTION steps in a list are not supported: " + Echo(line) + Where(num));
            continue;
        }
        sim.reaction.emplace_back(w[0], amount);
    }
}

// "phase SI [amount] [alternative [amount]] [dissolve_only | precipitate_only]"
void ReadEquilibriumPhases(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    sim.hasEquilibriumPhases = true;
    for (auto& [num, line] : b.lines) {
        const auto w = Words(line);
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
            const std::string lw = Lower(w[k]);
            if (lw == "dissolve_only")
                p.dissolveOnly = true;
            else if (lw == "precipitate_only")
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
            sim.equilibriumPhases.push_back(p);
    }
}

// EXCHANGE and SURFACE: "name amount [specific_area mass]"; option lines (-equilibrate ...) accepted.
void ReadSites(Simulation& sim, const Block& b, std::vector<std::string>& errors)
{
    const bool exchange = Lower(b.head[0]) == "exchange";
    (exchange ? sim.hasExchange : sim.hasSurface) = true;
    for (auto& [num, line] : b.lines) {
        const auto w = Words(line);
        if (w[0][0] == '-')
            continue;
        SiteInput s;
        s.name = w[0];
        if (w.size() < 2 || !ParseNumber(w[1], s.amount)) {
            errors.push_back("ERROR: " + std::string(exchange ? "EXCHANGE" : "SURFACE") +
                             " line needs a name and an amount: " + Echo(line) + Where(num));
            continue;
        }
        if (w.size() > 2)
            ParseNumber(w[2], s.area);
        if (w.size() > 3)
            ParseNumber(w[3], s.mass);
        (exchange ? sim.exchange : sim.surface).push_back(s);
    }
}

void Ignore(Simulation&, const Block&, std::vector<std::string>&) {}

using Reader = void (*)(Simulation&, const Block&, std::vector<std::string>&);

struct Keyword {
    const char* name;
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
    {"KNOBS", Ignore},
    {"USER_PUNCH", Ignore},
    {"USE", Ignore},
    {"SAVE", Ignore},
};

const Keyword* FindKeyword(const std::string& word)
{
    std::string u = word;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Keyword& k : kKeywords)
        if (u == k.name)
            return &k;
    return nullptr;
}

} // namespace

std::vector<Simulation> ReadInput(const std::string& text, std::vector<std::string>& errors)
{
    std::vector<Simulation> sims;
    const Lines lines = SplitLines(text);
    Simulation cur;
    cur.number = 1;
    bool any = false;
    size_t i = 0;
    while (i < lines.size()) {
        const auto& [num, line] = lines[i];
        Block b;
        b.head = Words(line);
        b.headLine = num;
        b.headText = line;
        const Keyword* kw = FindKeyword(b.head[0]);
        ++i;
        if (!kw) {
            errors.push_back("ERROR: unknown keyword or data outside a keyword block: " + Echo(line) + Where(num));
            continue;
        }
        // the block's lines run to the next keyword line
        while (i < lines.size() && !FindKeyword(Words(lines[i].second)[0]))
            b.lines.push_back(lines[i++]);
        if (!kw->read) {
            // END closes a simulation; the next one keeps its selected-output definition
            sims.push_back(cur);
            Simulation next;
            next.number = cur.number + 1;
            next.selected = cur.selected;
            next.selected.defined = false;
            cur = next;
            any = false;
            if (!b.lines.empty())
                errors.push_back("ERROR: unknown keyword or data after END: " + Echo(b.lines.front().second) +
                                 Where(b.lines.front().first));
            continue;
        }
        any = true;
        kw->read(cur, b, errors);
    }
    if (any)
        sims.push_back(cur);
    return sims;
}

} // namespace phre33
