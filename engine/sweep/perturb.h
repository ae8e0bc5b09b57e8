// Variations of an engine input that keep it realistic: another temperature of the solutions, the amounts
// of the reactants and equilibrium phases scaled, the pH of the solutions moved, sodium chloride added to
// an ionic strength near 1. Used by the convergence sweep (phre33_sweep) and by the table test of
// variations that once failed.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace perturb {

enum class Kind { Temperature, Amounts, PH, Salt };

struct Variation {
    Kind kind = Kind::Temperature;
    double value = 0.0; // degrees C, a factor, a pH shift, or moles of NaCl
    std::string Name() const
    {
        char b[48];
        switch (kind) {
        case Kind::Temperature: std::snprintf(b, sizeof b, "T%g", value); break;
        case Kind::Amounts: std::snprintf(b, sizeof b, "amounts x%g", value); break;
        case Kind::PH: std::snprintf(b, sizeof b, "pH %+g", value); break;
        case Kind::Salt: std::snprintf(b, sizeof b, "NaCl %g mol", value); break;
        }
        return b;
    }
};

/// The variations of the sweep: 0, 10, 40, 70, 90 degrees C; amounts x0.1 and x10; pH -1 and +1; 0.8 mol
/// NaCl (with a fresh or ground water an ionic strength near 1).
inline std::vector<Variation> All()
{
    return {{Kind::Temperature, 0},  {Kind::Temperature, 10}, {Kind::Temperature, 40}, {Kind::Temperature, 70},
            {Kind::Temperature, 90}, {Kind::Amounts, 0.1},    {Kind::Amounts, 10},     {Kind::PH, -1},
            {Kind::PH, 1},           {Kind::Salt, 0.8}};
}

namespace detail {

inline std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> w;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string s;
    while (in >> s)
        w.push_back(s);
    return w;
}

inline bool IsNumber(const std::string& s)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

inline std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string Num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.12g", v);
    return b;
}

// A keyword line: a word in capitals at the start of the line (SOLUTION, REACTION, END ...).
inline bool IsKeyword(const std::string& line)
{
    if (line.empty() || !std::isupper(static_cast<unsigned char>(line[0])))
        return false;
    const std::string w = Words(line).empty() ? std::string() : Words(line)[0];
    for (char c : w)
        if (!(std::isupper(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return !w.empty();
}

} // namespace detail

/// The highest pe + pH of a water at a temperature: oxygen at the partial pressure of air (2 H2O = O2(g) +
/// 4 H+ + 4 e-, log K -83.1 at 25 degrees C, 571.66 kJ/mol). A pe measured in a cold oxic water lies beyond
/// it when the water is taken to 90 degrees C (dissolved O2 of 1e17 mol/kgw): no realistic water.
inline double OxicLimit(double tempC)
{
    const double logK = -83.1 - 571660.0 / (8.314462618 * 2.302585092994046) * (1.0 / (tempC + 273.15) - 1.0 / 298.15);
    return (-0.68 - logK) / 4.0;
}

/// The input with the variation applied; empty when it does not apply (nothing to scale, no pH given).
inline std::string Apply(const std::string& input, const Variation& v)
{
    using namespace detail;
    std::istringstream in(input);
    std::string line, out, block;
    bool changed = false, reactionSeen = false, solutionSeen = false;
    // the lines of a SOLUTION block, kept until it ends: its temperature, pH and pe are known then
    std::vector<std::string> held;
    int tempLine = -1, pHLine = -1, peLine = -1;
    auto flush = [&]() {
        if (block == "SOLUTION" && v.kind == Kind::Temperature) {
            if (tempLine >= 0)
                held[tempLine] = "\ttemp\t" + Num(v.value);
            else
                held.push_back("\ttemp\t" + Num(v.value));
            changed = true;
        }
        // a pe measured at another temperature or pH can lie far above the O2 line: capped at O2(g) 0.21 atm
        if (block == "SOLUTION" && (v.kind == Kind::Temperature || v.kind == Kind::PH) && pHLine >= 0 &&
            peLine >= 0) {
            double tempC = v.kind == Kind::Temperature ? v.value : 25.0;
            if (v.kind == Kind::PH && tempLine >= 0) {
                const std::vector<std::string> wt = Words(held[tempLine]);
                if (wt.size() >= 2 && IsNumber(wt[1]))
                    tempC = std::stod(wt[1]);
            }
            const std::vector<std::string> wh = Words(held[pHLine]), we = Words(held[peLine]);
            if (wh.size() >= 2 && IsNumber(wh[1]) && we.size() >= 2 && IsNumber(we[1]) &&
                std::stod(we[1]) + std::stod(wh[1]) > OxicLimit(tempC))
                held[peLine] = "\tpe\t" + Num(OxicLimit(tempC) - std::stod(wh[1]));
        }
        for (const std::string& h : held)
            out += h + "\n";
        held.clear();
        tempLine = pHLine = peLine = -1;
    };
    while (std::getline(in, line)) {
        if (IsKeyword(line)) {
            flush();
            block = Words(line)[0];
            if (block == "SOLUTION" || block == "MIX" || block == "USE")
                solutionSeen = true;
            if (block == "END" && v.kind == Kind::Salt && !reactionSeen && solutionSeen) {
                out += "REACTION\t1\n\tNaCl\t" + Num(v.value) + "\n";
                changed = true;
            }
            out += line + "\n";
            if (block == "REACTION" && v.kind == Kind::Salt) {
                out += "\tNaCl\t" + Num(v.value) + "\n";
                reactionSeen = changed = true;
            }
            if (block == "END")
                reactionSeen = solutionSeen = false;
            continue;
        }
        const std::vector<std::string> w = Words(line);
        std::string l = line;
        if (!w.empty() && block == "SOLUTION") {
            const std::string k = Lower(w[0]);
            const int at = static_cast<int>(held.size());
            if (k == "temp" || k == "temperature")
                tempLine = at;
            else if (k == "pe")
                peLine = at;
            else if (k == "ph") {
                pHLine = at;
                if (v.kind == Kind::PH && w.size() >= 2 && IsNumber(w[1])) {
                    l = "\tpH\t" + Num(std::stod(w[1]) + v.value);
                    for (size_t i = 2; i < w.size(); ++i)
                        l += "\t" + w[i];
                    changed = true;
                }
            }
            held.push_back(l);
            continue;
        }
        if (block == "SOLUTION") {
            held.push_back(l);
            continue;
        }
        if (!w.empty() && v.kind == Kind::Amounts && block == "REACTION" && w.size() == 2 &&
                   IsNumber(w[1]) && !IsNumber(w[0])) {
            l = "\t" + w[0] + "\t" + Num(std::stod(w[1]) * v.value);
            changed = true;
        } else if (!w.empty() && v.kind == Kind::Amounts && block == "EQUILIBRIUM_PHASES" && w.size() >= 2 &&
                   w[0][0] != '-' && IsNumber(w[1])) {
            // name SI [alternative] [amount] [dissolve_only | precipitate_only]; the amount is 10 when absent
            std::vector<std::string> rest(w.begin() + 2, w.end());
            std::string alt, flag;
            double amount = 10.0;
            for (const std::string& s : rest) {
                if (IsNumber(s))
                    amount = std::stod(s);
                else if (Lower(s).find("only") != std::string::npos)
                    flag = s;
                else
                    alt = s;
            }
            l = "\t" + w[0] + "\t" + w[1] + (alt.empty() ? "" : "\t" + alt) + "\t" + Num(amount * v.value) +
                (flag.empty() ? "" : "\t" + flag);
            changed = changed || amount != 0.0;
        }
        out += l + "\n";
    }
    flush();
    if (v.kind == Kind::Salt && block != "END" && !reactionSeen && solutionSeen) {
        out += "REACTION\t1\n\tNaCl\t" + Num(v.value) + "\n";
        changed = true;
    }
    return changed ? out : std::string();
}

} // namespace perturb
