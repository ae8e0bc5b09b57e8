// Comparison of an engine run against a reference case of tests/engine/cases/: NAME.pqi is the
// input, NAME.sel the reference selected output (tab-separated, line 0 the headings), NAME.err a
// case that must fail. Columns are compared by heading with the tolerances of the engine's
// accuracy rules. Shared by the engine tests that run the cases with different databases.
#pragma once

#include "phre33.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace casecmp {

inline std::string CasesDir() { return std::string(NERIX_TESTS_DIR) + "/engine/cases"; }

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

inline std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        out.push_back(Trim(cell));
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

inline bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Empty when the value agrees with the reference, else a description.
inline std::string CompareValue(const std::string& col, const std::string& ref, const std::string& got)
{
    if (col == "state")
        return ref == got ? "" : "state " + got + " != " + ref;
    if (col == "dist_x" || col == "time")
        return "";
    double r = std::stod(ref), g;
    try {
        g = std::stod(got);
    } catch (...) {
        return "not a number: '" + got + "'";
    }
    if (!std::isfinite(g))
        return "not finite";
    auto rel = [&](double relTol, double absTol) {
        return std::fabs(g - r) <= std::max(relTol * std::fabs(r), absTol);
    };
    bool ok;
    if (col == "sim" || col == "soln" || col == "step" || col == "reaction" || col == "temp")
        ok = rel(1e-6, 1e-12);
    else if (col == "pH" || col == "pe")
        ok = std::fabs(g - r) <= 0.002;
    else if (StartsWith(col, "si_"))
        ok = r <= -999 ? g <= -999 : std::fabs(g - r) <= 0.005;
    else if (col == "Alk" || col == "mu" || col == "mass_H2O" || StartsWith(col, "d_") || col == "Fix_H" ||
             col == "Fix_e")
        ok = rel(1e-3, 1e-12);
    else if (col == "charge" || col == "pct_err")
        ok = (std::fabs(r) < 1e-8 && std::fabs(g) < 1e-8) || rel(1e-2, 1e-9);
    else if (r < 1e-30 && r >= 0 && g < 1e-30 && g >= 0)
        ok = true;
    else if (r <= 0 || g <= 0)
        ok = rel(1e-3, 1e-15);
    else
        ok = std::fabs(std::log10(g) - std::log10(r)) <= 0.005;
    if (ok)
        return "";
    std::ostringstream s;
    s.precision(12);
    s << col << ": " << g << " (reference " << r << ")";
    return s.str();
}

// Columns of a case that its NAME.skip lists (blank-separated headings): ill-conditioned in the
// reference result itself, so they are left out of the comparison.
inline std::set<std::string> SkippedColumns(const std::string& name)
{
    std::set<std::string> cols;
    std::istringstream in(ReadText(CasesDir() + "/" + name + ".skip"));
    std::string w;
    while (in >> w)
        cols.insert(w);
    return cols;
}

// Runs a case on an instance that has its database loaded; returns the differences (empty = pass).
// A case with NAME.err must fail with an error line and no value line. A heading that occurs
// twice is matched with the same repetition. NAME may lie in a subfolder ("random/r2026_002").
// REFERENCE names the reference result when it is not NAME.sel (an input paired with several databases).
inline std::vector<std::string> RunCase(int id, const std::string& name, const std::string& reference = "")
{
    std::vector<std::string> diffs;
    std::string dir = CasesDir() + "/";
    const std::set<std::string> skipped = SkippedColumns(name);
    std::string input = ReadText(dir + name + ".pqi");
    int errors = RunString(id, input.c_str());
    std::vector<std::string> got;
    for (int i = 0; i < GetSelectedOutputStringLineCount(id); ++i)
        got.emplace_back(GetSelectedOutputStringLine(id, i));
    if (std::ifstream(dir + name + ".err").good()) {
        if (errors == 0)
            diffs.push_back("the run must fail and did not");
        else if (GetErrorStringLineCount(id) < 1 || !StartsWith(GetErrorStringLine(id, 0), "ERROR: "))
            diffs.push_back("no error line starting \"ERROR: \"");
        // No line for the failed state: fewer value lines than the input's states.
        int states = 0;
        bool reactants = false;
        std::istringstream in(input);
        std::string l;
        while (std::getline(in, l)) {
            std::istringstream w(l);
            std::string key;
            w >> key;
            for (char& c : key)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (key == "SOLUTION")
                ++states;
            else if (key == "MIX" || key == "REACTION" || key == "EQUILIBRIUM_PHASES" || key == "EXCHANGE" ||
                     key == "SURFACE")
                reactants = true;
        }
        if (got.size() > 0 && static_cast<int>(got.size()) - 1 >= states + (reactants ? 1 : 0))
            diffs.push_back("a value line for the failed state");
        return diffs;
    }
    if (errors != 0) {
        diffs.push_back(std::string("engine errors: ") + GetErrorString(id));
        return diffs;
    }
    std::vector<std::string> ref;
    {
        std::istringstream in(ReadText(dir + (reference.empty() ? name : reference) + ".sel"));
        std::string l;
        while (std::getline(in, l))
            if (!Trim(l).empty())
                ref.push_back(l);
    }
    if (ref.size() != got.size()) {
        diffs.push_back("lines: " + std::to_string(got.size()) + " (reference " + std::to_string(ref.size()) + ")");
        return diffs;
    }
    if (ref.empty())
        return diffs;
    std::vector<std::string> refHead = SplitTabs(ref[0]), gotHead = SplitTabs(got[0]);
    for (size_t l = 1; l < ref.size(); ++l) {
        std::vector<std::string> r = SplitTabs(ref[l]), g = SplitTabs(got[l]);
        std::map<std::string, int> seen;
        for (size_t c = 0; c < refHead.size() && c < r.size(); ++c) {
            const std::string& h = refHead[c];
            int rep = seen[h]++;
            if (skipped.count(h))
                continue;
            size_t gc = std::string::npos;
            int k = 0;
            for (size_t j = 0; j < gotHead.size(); ++j)
                if (gotHead[j] == h && k++ == rep) {
                    gc = j;
                    break;
                }
            if (gc == std::string::npos || gc >= g.size()) {
                diffs.push_back("line " + std::to_string(l) + ": no column " + h);
                continue;
            }
            std::string d = CompareValue(h, r[c], g[gc]);
            if (!d.empty())
                diffs.push_back("line " + std::to_string(l) + ": " + d);
        }
    }
    return diffs;
}

// Names of the cases (the .pqi files), sorted: the named cases, then (unless only the named ones are
// asked for) the varied ones as "random/NAME".
inline std::vector<std::string> CaseNames(bool withVaried = true)
{
    std::vector<std::string> names, varied;
    for (const auto& e : std::filesystem::directory_iterator(CasesDir()))
        if (e.path().extension() == ".pqi")
            names.push_back(e.path().stem().string());
    if (withVaried && std::filesystem::is_directory(CasesDir() + "/random"))
        for (const auto& e : std::filesystem::directory_iterator(CasesDir() + "/random"))
            if (e.path().extension() == ".pqi")
                varied.push_back("random/" + e.path().stem().string());
    std::sort(names.begin(), names.end());
    std::sort(varied.begin(), varied.end());
    names.insert(names.end(), varied.begin(), varied.end());
    return names;
}

// A case name as a test name: letters, digits and '_' only.
inline std::string TestName(const std::string& name)
{
    std::string t = name;
    for (char& c : t)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return t;
}

} // namespace casecmp
