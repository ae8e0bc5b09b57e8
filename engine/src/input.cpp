#include "input.h"

#include "formula.h"
#include "textutil.h"

namespace phre33 {

namespace {

const std::vector<std::string> kKeywords = {
    "TITLE", "END", "PRINT", "SELECTED_OUTPUT", "PHASES", "SOLUTION_SPECIES", "SOLUTION_MASTER_SPECIES",
    "EXCHANGE_MASTER_SPECIES", "EXCHANGE_SPECIES", "SURFACE_MASTER_SPECIES", "SURFACE_SPECIES", "SOLUTION",
    "MIX", "REACTION", "EQUILIBRIUM_PHASES", "EXCHANGE", "SURFACE", "KNOBS", "USER_PUNCH", "USE", "SAVE",
    "COMMENT"};

int KeywordOf(const std::string& word)
{
    std::string u = word;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < kKeywords.size(); ++i)
        if (kKeywords[i] == u)
            return static_cast<int>(i);
    if (u == "EQUILIBRIUM_PHASE" || u == "PURE_PHASES" || u == "PURE_PHASE")
        return 14;
    if (u == "REACTIONS")
        return 13;
    return -1;
}

std::string Where(int line) { return " (line " + std::to_string(line) + ")"; }

bool Bool(const std::vector<std::string>& w, size_t i)
{
    if (i >= w.size())
        return true;
    std::string v = Lower(w[i]);
    return !(v.rfind("f", 0) == 0 || v == "0");
}

void ReadSolution(Simulation& sim, const std::vector<std::string>& head, int headLine,
                  const std::vector<std::pair<int, std::string>>& lines, std::vector<std::string>& errors)
{
    SolutionInput s;
    s.number = 1;
    if (head.size() > 1) {
        double n = 0;
        std::string num = head[1];
        size_t dash = num.find('-', 1);
        if (dash != std::string::npos)
            num = num.substr(0, dash);
        if (!ParseNumber(num, n) || n < 0 || n > 1e9) {
            errors.push_back("ERROR: SOLUTION number is no number: " + head[1] + Where(headLine));
            return;
        }
        s.number = static_cast<int>(n);
        for (size_t i = 2; i < head.size(); ++i)
            s.description += (i > 2 ? " " : "") + head[i];
    }
    static const std::vector<std::string> opts = {"units", "temp", "temperature", "ph", "pe", "redox", "density",
                                                  "water", "isotope", "pressure", "-units", "alkalinity"};
    for (const auto& entry : lines) {
        const int num = entry.first;
        const std::string& line = entry.second;
        auto w = Words(line);
        std::string first = Lower(w[0]);
        while (!first.empty() && first[0] == '-')
            first.erase(0, 1);
        auto number = [&](size_t i, double& v) {
            if (i >= w.size() || !ParseNumber(w[i], v)) {
                errors.push_back("ERROR: a number is expected in SOLUTION line: " + line + Where(num));
                return false;
            }
            return true;
        };
        if (first == "units" || first == "unit") {
            if (w.size() > 1)
                s.units = w[1];
            continue;
        }
        if (first == "temp" || first == "temperature" || first == "t") {
            number(1, s.tempC);
            continue;
        }
        if (first == "ph" || first == "pe") {
            double v = 0;
            if (!number(1, v))
                continue;
            if (first == "ph") {
                s.pH = v;
                if (w.size() > 2) {
                    if (Lower(w[2]) == "charge")
                        s.pHCharge = true;
                    else {
                        s.pHPhase = w[2];
                        if (w.size() > 3)
                            number(3, s.pHSI);
                    }
                }
            } else
                s.pe = v;
            continue;
        }
        if (first == "redox" || first == "density" || first == "water" || first == "pressure" ||
            first == "isotope" || first == "dens") {
            if (first == "density" && w.size() > 1)
                number(1, s.density);
            continue;
        }
        // an element line (or Alkalinity)
        SolutionEntry e;
        e.name = w[0];
        e.key = NormalizeElementName(w[0]);
        e.line = num;
        if (!number(1, e.value))
            continue;
        size_t i = 2;
        while (i < w.size()) {
            std::string lw = Lower(w[i]);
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
                    errors.push_back("ERROR: unexpected number in SOLUTION line: " + line + Where(num));
                    break;
                }
                e.phase = w[i];
                ++i;
                if (i < w.size() && ParseNumber(w[i], e.si))
                    ++i;
            }
        }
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
    sim.solutions.push_back(s);
}

void ReadSelected(Simulation& sim, const std::vector<std::pair<int, std::string>>& lines,
                  std::vector<std::string>& errors)
{
    SelectedOutputDef d;
    d.defined = true;
    static const std::vector<std::string> opts = {
        "file", "high_precision", "distance", "time", "step", "reaction", "temperature", "alkalinity",
        "ionic_strength", "water", "charge_balance", "percent_error", "conductivity", "totals", "molalities",
        "equilibrium_phases", "saturation_indices", "simulation", "state", "solution", "ph", "pe", "reset",
        "selected_out", "user_punch", "activities", "gases", "kinetic_reactants", "solid_solutions",
        "inverse_modeling", "si", "sim", "soln", "dist_x", "reset", "mu", "mass_h2o", "sc"};
    int list = -1; // 0 totals 1 molalities 2 phases 3 sis
    for (auto& [num, line] : lines) {
        auto w = Words(line);
        std::string lw = Lower(w[0]);
        bool isOption = lw[0] == '-';
        int id = -1;
        if (isOption || list < 0) {
            std::string o = lw;
            while (!o.empty() && o[0] == '-')
                o.erase(0, 1);
            if (o == "f" || o == "file")
                id = 0;
            else if (o == "t" || o == "totals")
                id = 13;
            else if (o == "m" || o == "molalities")
                id = 14;
            else if (o == "e" || o == "equilibrium_phases")
                id = 15;
            else if (o == "s" || o == "si" || o == "saturation_indices")
                id = 16;
            else
                id = MatchOption(o, opts);
        }
        if (id < 0 && !isOption && list >= 0) {
            // continuation of a name list
            auto& v = list == 0 ? d.totals : list == 1 ? d.molalities : list == 2 ? d.phases : d.sis;
            for (auto& x : w)
                v.push_back(x);
            continue;
        }
        if (id < 0) {
            errors.push_back("ERROR: unknown SELECTED_OUTPUT option: " + line + Where(num));
            continue;
        }
        list = -1;
        switch (id) {
        case 0:
        case 23:
        case 24:
            break; // file name: the caller controls the file
        case 1: d.highPrecision = Bool(w, 1); break;
        case 2: case 33: d.dist = Bool(w, 1); break;
        case 3: d.time = Bool(w, 1); break;
        case 4: d.step = Bool(w, 1); break;
        case 5: d.reaction = Bool(w, 1); break;
        case 6: d.temp = Bool(w, 1); break;
        case 7: d.alk = Bool(w, 1); break;
        case 8: case 35: d.mu = Bool(w, 1); break;
        case 9: case 36: d.water = Bool(w, 1); break;
        case 10: d.charge = Bool(w, 1); break;
        case 11: d.pctErr = Bool(w, 1); break;
        case 12: case 37: d.sc = Bool(w, 1); break;
        case 13: case 14: case 15: case 16: {
            list = id - 13;
            auto& v = list == 0 ? d.totals : list == 1 ? d.molalities : list == 2 ? d.phases : d.sis;
            for (size_t i = 1; i < w.size(); ++i)
                v.push_back(w[i]);
            break;
        }
        case 17: case 31: d.sim = Bool(w, 1); break;
        case 18: d.state = Bool(w, 1); break;
        case 19: case 32: d.soln = Bool(w, 1); break;
        case 20: d.pH = Bool(w, 1); break;
        case 21: d.pe = Bool(w, 1); break;
        case 22: case 34:
            if (Bool(w, 1)) {
                d.sim = d.state = d.soln = d.dist = d.time = d.step = d.pH = d.pe = true;
                d.reaction = d.temp = d.alk = d.mu = d.water = d.charge = d.pctErr = true;
            } else {
                d.sim = d.state = d.soln = d.dist = d.time = d.step = d.pH = d.pe = false;
                d.reaction = d.temp = d.alk = d.mu = d.water = d.charge = d.pctErr = false;
            }
            break;
        default:
            break; // accepted, no column of ours
        }
    }
    sim.selected = d;
}

} // namespace

std::vector<Simulation> ReadInput(const std::string& text, std::vector<std::string>& errors)
{
    std::vector<Simulation> sims;
    // the file name of -file keeps its '#'? a path with '#' is rare; comments win
    auto lines = SplitLines(text);
    Simulation cur;
    cur.number = 1;
    bool any = false;
    size_t i = 0;
    while (i < lines.size()) {
        auto& [num, line] = lines[i];
        auto w = Words(line);
        int kw = KeywordOf(w[0]);
        if (kw < 0) {
            errors.push_back("ERROR: unknown keyword or data outside a keyword block: " + line + Where(num));
            ++i;
            continue;
        }
        std::string keyword = kKeywords[kw];
        int headLine = num;
        std::vector<std::string> head = w;
        std::string headText = line;
        // the block's lines run to the next keyword line
        std::vector<std::pair<int, std::string>> block;
        ++i;
        bool freeText = keyword == "TITLE" || keyword == "COMMENT";
        while (i < lines.size()) {
            auto w2 = Words(lines[i].second);
            int k2 = KeywordOf(w2[0]);
            // inside definition blocks a phase may be named like a keyword only in capitals with data: rare
            if (k2 >= 0 && !(freeText && false))
                break;
            block.push_back(lines[i]);
            ++i;
        }
        any = true;
        if (keyword == "END") {
            sims.push_back(cur);
            Simulation next;
            next.number = cur.number + 1;
            next.selected = cur.selected;
            next.selected.defined = false;
            cur = next;
            any = false;
            if (!block.empty())
                errors.push_back("ERROR: unknown keyword or data after END: " + block.front().second +
                                 Where(block.front().first));
            continue;
        }
        if (keyword == "TITLE" || keyword == "COMMENT") {
            cur.title = Trim(headText.substr(w[0].size()));
            continue;
        }
        if (keyword == "PRINT") {
            for (auto& [n2, l2] : block) {
                auto w2 = Words(l2);
                if (MatchOption(w2[0], {"reset"}) == 0) {
                    cur.printSet = true;
                    cur.printReset = Bool(w2, 1);
                }
            }
            continue;
        }
        if (keyword == "SELECTED_OUTPUT") {
            ReadSelected(cur, block, errors);
            continue;
        }
        if (keyword == "PHASES" || keyword == "SOLUTION_SPECIES" || keyword == "SOLUTION_MASTER_SPECIES" ||
            keyword == "EXCHANGE_MASTER_SPECIES" || keyword == "EXCHANGE_SPECIES" ||
            keyword == "SURFACE_MASTER_SPECIES" || keyword == "SURFACE_SPECIES") {
            cur.definitions.emplace_back(keyword, block);
            continue;
        }
        if (keyword == "SOLUTION") {
            ReadSolution(cur, head, headLine, block, errors);
            continue;
        }
        if (keyword == "MIX") {
            cur.hasMix = true;
            double mn = 1;
            if (head.size() > 1 && ParseNumber(head[1], mn) && mn >= 0 && mn < 1e9)
                cur.mixNumber = static_cast<int>(mn);
            for (auto& [n2, l2] : block) {
                auto w2 = Words(l2);
                double a = 0, f = 0;
                if (w2.size() < 2 || !ParseNumber(w2[0], a) || !ParseNumber(w2[1], f) || a < 0 || a > 1e9) {
                    errors.push_back("ERROR: MIX line needs a solution number and a fraction: " + l2 + Where(n2));
                    continue;
                }
                cur.mix.emplace_back(static_cast<int>(a), f);
            }
            continue;
        }
        if (keyword == "REACTION") {
            cur.hasReaction = true;
            for (auto& [n2, l2] : block) {
                auto w2 = Words(l2);
                double a = 1.0;
                if (w2.size() >= 2 && !ParseNumber(w2[1], a)) {
                    errors.push_back("ERROR: REACTION amount is no number: " + l2 + Where(n2));
                    continue;
                }
                double dummy;
                if (ParseNumber(w2[0], dummy)) {
                    errors.push_back("ERROR: REACTION steps in a list are not supported: " + l2 + Where(n2));
                    continue;
                }
                cur.reaction.emplace_back(w2[0], a);
            }
            continue;
        }
        if (keyword == "EQUILIBRIUM_PHASES") {
            cur.hasEquilibriumPhases = true;
            for (auto& [n2, l2] : block) {
                auto w2 = Words(l2);
                EquilibriumPhaseInput p;
                p.name = w2[0];
                p.line = n2;
                bool ok = true;
                if (w2.size() > 1 && !ParseNumber(w2[1], p.si)) {
                    errors.push_back("ERROR: saturation index is no number: " + l2 + Where(n2));
                    ok = false;
                }
                size_t k = 2;
                if (ok && w2.size() > 2) {
                    double v;
                    if (ParseNumber(w2[2], v)) {
                        p.amount = v;
                        k = 3;
                    }
                }
                for (; ok && k < w2.size(); ++k) {
                    std::string lw = Lower(w2[k]);
                    if (lw == "dissolve_only")
                        p.dissolveOnly = true;
                    else if (lw == "precipitate_only")
                        p.precipitateOnly = true;
                    else if (p.alternative.empty()) {
                        p.alternative = w2[k];
                        double v;
                        if (k + 1 < w2.size() && ParseNumber(w2[k + 1], v)) {
                            p.amount = v;
                            ++k;
                        }
                    } else {
                        errors.push_back("ERROR: unexpected word in EQUILIBRIUM_PHASES: " + l2 + Where(n2));
                        ok = false;
                    }
                }
                if (!ok)
                    continue;
                // a phase named twice: the later line holds
                bool replaced = false;
                for (auto& q : cur.equilibriumPhases)
                    if (q.name == p.name) {
                        q = p;
                        replaced = true;
                    }
                if (!replaced)
                    cur.equilibriumPhases.push_back(p);
            }
            continue;
        }
        if (keyword == "EXCHANGE" || keyword == "SURFACE") {
            bool ex = keyword == "EXCHANGE";
            (ex ? cur.hasExchange : cur.hasSurface) = true;
            for (auto& [n2, l2] : block) {
                auto w2 = Words(l2);
                if (w2[0][0] == '-')
                    continue; // options such as -equilibrate, -no_edl
                SiteInput s;
                s.name = w2[0];
                if (w2.size() < 2 || !ParseNumber(w2[1], s.amount)) {
                    errors.push_back("ERROR: " + keyword + " line needs a name and an amount: " + l2 + Where(n2));
                    continue;
                }
                if (w2.size() > 2)
                    ParseNumber(w2[2], s.area);
                if (w2.size() > 3)
                    ParseNumber(w2[3], s.mass);
                (ex ? cur.exchange : cur.surface).push_back(s);
            }
            continue;
        }
        // KNOBS, USER_PUNCH, USE, SAVE: accepted and ignored
    }
    if (any)
        sims.push_back(cur);
    return sims;
}

} // namespace phre33
