// phre33_bench: times of the engine's solves. The database load; every named reference case and every varied
// case (tests/engine/cases and its random/ folder), each the median of repeated runs with the database loaded
// once; the titration of bench/titration_100.pqi (one water, 100 simulations with NaOH stepped up, five
// equilibrium phases); and a 100-step NaOH series as 100 separate runs.
//
// Every timed run is a copy of its input made unique without changing the chemistry (a description after the
// number of each SOLUTION line), so that the engine's store of speciated solutions cannot answer in place of
// a solve, and an untimed step of another water comes before it, so that no timed run starts from the result
// of its own previous copy (a titration's steps do start from one another: that is the engine's work). Newton iterations are read from the engine's log: per case the speciations and the reaction steps,
// per titration step the reaction step alone.
//
// Where the time goes: as many runs again of each input with the engine's solve profile on (its clock
// readings stay out of the timed runs), the mean time of the parts of the solves: building the species
// lists, the pre-solve, Newton and the rest of the speciations and reaction steps; what is left of a
// run's time is reading the input and writing the output.
//
// Usage: phre33_bench [database] [runs per case] [titration input]
//        phre33_bench replay DATABASE FIRST [INPUT...] (see Replay)
#include "phre33.h"
#include "profile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::vector<std::string> Cases(const std::string& dir)
{
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(dir))
        return names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".pqi")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The input with the word "bench<copy>" after the number of every SOLUTION line: the same chemistry, another
// text. A SOLUTION line without a number (SOLUTION alone) gets none.
std::string Unique(const std::string& input, int copy)
{
    std::string out;
    std::istringstream in(input);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!first)
            out += '\n';
        first = false;
        const size_t a = line.find_first_not_of(" \t");
        if (a != std::string::npos && Lower(line.substr(a, 8)) == "solution" &&
            (a + 8 == line.size() || line[a + 8] == ' ' || line[a + 8] == '\t')) {
            const size_t n0 = line.find_first_not_of(" \t", a + 8);
            if (n0 != std::string::npos && line[n0] != '#') {
                const size_t n1 = line.find_first_of(" \t#", n0);
                const std::string word = " bench" + std::to_string(copy) + " ";
                if (n1 == std::string::npos)
                    line += word;
                else
                    line.insert(n1, word);
            }
        }
        out += line;
    }
    if (!input.empty() && input.back() == '\n')
        out += '\n';
    return out;
}

// Iterations the log of the last run reports: speciations and reaction steps, each in order.
struct Iterations {
    std::vector<int> speciation, reaction;
    int Total() const
    {
        int t = 0;
        for (int v : speciation)
            t += v;
        for (int v : reaction)
            t += v;
        return t;
    }
};

Iterations ReadIterations(int id)
{
    Iterations it;
    std::istringstream log(GetLogString(id));
    std::string line;
    const std::string spec = "speciated in ", react = "solved in ";
    while (std::getline(log, line)) {
        size_t p;
        if ((p = line.find(spec)) != std::string::npos)
            it.speciation.push_back(std::atoi(line.c_str() + p + spec.size()));
        else if (line.find("reaction step") != std::string::npos && (p = line.find(react)) != std::string::npos)
            it.reaction.push_back(std::atoi(line.c_str() + p + react.size()));
    }
    return it;
}

// The values of one column of the selected output of the last run, line by line (line 0 = headings).
std::vector<double> Column(int id, const std::string& heading)
{
    std::vector<double> v;
    const int lines = GetSelectedOutputStringLineCount(id);
    if (lines < 1)
        return v;
    auto fields = [](const std::string& s) {
        std::vector<std::string> f;
        std::istringstream in(s);
        std::string w;
        while (std::getline(in, w, '\t')) {
            const size_t a = w.find_first_not_of(' ');
            f.push_back(a == std::string::npos ? std::string() : w.substr(a));
        }
        return f;
    };
    const auto head = fields(GetSelectedOutputStringLine(id, 0));
    const auto col = std::find(head.begin(), head.end(), heading);
    if (col == head.end())
        return v;
    const size_t k = static_cast<size_t>(col - head.begin());
    for (int i = 1; i < lines; ++i) {
        const auto f = fields(GetSelectedOutputStringLine(id, i));
        v.push_back(k < f.size() ? std::atof(f[k].c_str()) : 0.0);
    }
    return v;
}

int copyCounter = 0;

// An untimed reaction step of another water between timed runs: the engine starts a reaction step from the
// step before when both react the same water with the same reactants and phases (the steps of a titration),
// and the timed copies of one input must not start from one another's result.
void OtherStep(int id)
{
    RunString(id, "SOLUTION 1\n pH 7.5\n Na 1e-3\n Cl 1e-3\nREACTION 1\n KBr 1e-6\nEND\n");
}

// The parts of the solves (phre33::SolveProfile): mean milliseconds per run.
struct Parts {
    double species = 0, presolve = 0, newton = 0, other = 0; // ms
    double built = 0, reused = 0;                           // species lists per run
    void Add(const phre33::SolveProfile& p, double weight)
    {
        species += weight * p.ms[static_cast<int>(phre33::SolvePart::Species)];
        presolve += weight * p.ms[static_cast<int>(phre33::SolvePart::PreSolve)];
        newton += weight * p.ms[static_cast<int>(phre33::SolvePart::Newton)];
        other += weight * p.ms[static_cast<int>(phre33::SolvePart::Other)];
        built += weight * p.speciesBuilt;
        reused += weight * p.speciesReused;
    }
    void Add(const Parts& o)
    {
        species += o.species;
        presolve += o.presolve;
        newton += o.newton;
        other += o.other;
        built += o.built;
        reused += o.reused;
    }
    std::string Text() const
    {
        char b[200];
        std::snprintf(b, sizeof b, "species list %.3f, pre-solve %.3f, Newton %.3f, rest %.3f ms (pre-solve/Newton %.2f)",
                      species, presolve, newton, other, newton > 0 ? presolve / newton : 0.0);
        return b;
    }
};

// Runs one input with the solve profile on, from a clean profile; adds its parts with a weight.
int Profiled(int id, const std::string& input, Parts& parts, double weight)
{
    phre33::solveProfile.on = true;
    phre33::solveProfile.Clear();
    const int rc = RunString(id, input.c_str());
    parts.Add(phre33::solveProfile, weight);
    phre33::solveProfile.on = false;
    return rc;
}

struct Timed {
    double ms = 0.0;
    int errors = 0;
    Iterations iterations; // of the last run
    Parts parts;           // mean of as many runs again, timed apart with the profile on
};

// Median time of one input over the runs, each run a fresh copy; then its parts, from as many copies again.
Timed TimeCase(int id, const std::string& input, int runs)
{
    Timed r;
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const std::string copy = Unique(input, ++copyCounter);
        OtherStep(id);
        const auto a = Clock::now();
        if (RunString(id, copy.c_str()) != 0)
            ++r.errors;
        t.push_back(Ms(a, Clock::now()));
        if (i == 0)
            r.iterations = ReadIterations(id);
    }
    for (int i = 0; i < runs; ++i) {
        const std::string copy = Unique(input, ++copyCounter);
        OtherStep(id);
        Profiled(id, copy, r.parts, 1.0 / runs);
    }
    r.ms = Median(t);
    return r;
}

std::string Joined(const std::vector<int>& v)
{
    std::string s;
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? "+" : "") + std::to_string(v[i]);
    return s.empty() ? "-" : s;
}

} // namespace

// phre33_bench replay DATABASE FIRST INPUT...: the database loaded, FIRST run untimed, then the INPUTs back to
// back, timed together; prints "replay <ms> ms". The series benchmark of the program runs the inputs of its
// series window so, in a process of the engine alone.
int Replay(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: phre33_bench replay DATABASE FIRST [INPUT...]\n");
        return 2;
    }
    const int id = CreateIPhreeqc();
    SetSelectedOutputStringOn(id, 1);
    if (LoadDatabase(id, argv[2]) != 0) {
        std::fprintf(stderr, "%s", GetErrorString(id));
        return 1;
    }
    std::vector<std::string> inputs;
    for (int i = 4; i < argc; ++i)
        inputs.push_back(ReadFile(argv[i]));
    RunString(id, ReadFile(argv[3]).c_str());
    const auto a = Clock::now();
    for (const std::string& text : inputs)
        RunString(id, text.c_str());
    std::printf("replay %.3f ms\n", Ms(a, Clock::now()));
    DestroyIPhreeqc(id);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "replay")
        return Replay(argc, argv);
    const std::string db = argc > 1 ? argv[1] : NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    const std::string titrationPath =
        argc > 3 ? argv[3] : NERIX_SOURCE_DIR "/engine/bench/titration_100.pqi";
    const std::string cases = NERIX_SOURCE_DIR "/tests/engine/cases";
    const int id = CreateIPhreeqc();
    SetSelectedOutputStringOn(id, 1);

    std::vector<double> loads;
    for (int i = 0; i < 21; ++i) {
        const auto a = Clock::now();
        if (LoadDatabase(id, db.c_str()) != 0) {
            std::fprintf(stderr, "%s", GetErrorString(id));
            return 1;
        }
        loads.push_back(Ms(a, Clock::now()));
    }
    std::printf("database %s\n  load: %.2f ms (median of 21)\n", db.c_str(), Median(loads));

    std::printf("named reference cases (median of %d solves, database loaded once; Newton iterations of the\n"
                "speciations / of the reaction step):\n",
                runs);
    double namedSum = 0;
    int namedIterations = 0;
    Parts namedParts;
    for (const std::string& n : Cases(cases)) {
        const Timed t = TimeCase(id, ReadFile(cases + "/" + n + ".pqi"), runs);
        namedSum += t.ms;
        namedIterations += t.iterations.Total();
        namedParts.Add(t.parts);
        std::printf("  %-34s %8.3f ms  it %s / %s%s  [lists %.0f, pre %.3f, Newton %.3f]\n", n.c_str(), t.ms,
                    Joined(t.iterations.speciation).c_str(), Joined(t.iterations.reaction).c_str(),
                    t.errors ? "  (error)" : "", t.parts.built, t.parts.presolve, t.parts.newton);
    }
    std::printf("  sum of medians %.2f ms, Newton iterations in all %d\n  parts (sum of means): %s\n  species lists"
                " per pass: %.0f built, %.0f reused\n",
                namedSum, namedIterations, namedParts.Text().c_str(), namedParts.built, namedParts.reused);

    // the varied cases, by kind (the third part of the name: spec, react, eqph, ...)
    std::map<std::string, std::vector<double>> byKind;
    std::map<std::string, std::vector<double>> itersByKind;
    std::vector<double> all, allIters;
    std::vector<std::pair<int, std::string>> many; // over 100 iterations
    double slowest = 0, sum = 0;
    std::string slowestName;
    int failed = 0;
    Parts variedParts;
    for (const std::string& n : Cases(cases + "/random")) {
        const Timed t = TimeCase(id, ReadFile(cases + "/random/" + n + ".pqi"), std::max(1, runs / 4));
        variedParts.Add(t.parts);
        const size_t a = n.find('_', n.find('_') + 1) + 1;
        const std::string kind = n.substr(a, n.find('_', a) - a);
        const int its = t.iterations.Total();
        byKind[kind].push_back(t.ms);
        itersByKind[kind].push_back(its);
        all.push_back(t.ms);
        allIters.push_back(its);
        sum += t.ms;
        failed += t.errors ? 1 : 0;
        if (its > 100)
            many.emplace_back(its, n);
        if (t.ms > slowest) {
            slowest = t.ms;
            slowestName = n;
        }
    }
    std::printf("varied cases: %zu (%d with errors), sum %.1f ms, median %.3f ms, slowest %.3f ms (%s)\n", all.size(),
                failed, sum, Median(all), slowest, slowestName.c_str());
    double iterationSum = 0;
    for (double v : allIters)
        iterationSum += v;
    std::printf("  Newton iterations per case: median %.0f, max %.0f, in all %.0f\n", Median(allIters),
                allIters.empty() ? 0.0 : *std::max_element(allIters.begin(), allIters.end()), iterationSum);
    std::printf("  parts (sum of means): %s\n  species lists per pass: %.0f built, %.0f reused\n",
                variedParts.Text().c_str(), variedParts.built, variedParts.reused);
    for (auto& [kind, t] : byKind)
        std::printf("  %-8s %3zu cases  median %8.3f ms  max %8.3f ms  iterations median %4.0f max %4.0f\n",
                    kind.c_str(), t.size(), Median(t), *std::max_element(t.begin(), t.end()),
                    Median(itersByKind[kind]),
                    *std::max_element(itersByKind[kind].begin(), itersByKind[kind].end()));
    std::sort(many.rbegin(), many.rend());
    std::printf("  cases over 100 iterations: %zu\n", many.size());
    for (size_t i = 0; i < many.size() && i < 25; ++i)
        std::printf("    %-40s %5d\n", many[i].second.c_str(), many[i].first);

    // the titration of one water written as one input: 100 simulations, each a reaction step from the water
    const std::string titration = ReadFile(titrationPath);
    if (!titration.empty()) {
        std::vector<double> times;
        int errors = 0;
        Iterations its;
        std::vector<double> pH;
        for (int k = 0; k < 7; ++k) {
            const std::string copy = Unique(titration, ++copyCounter);
            OtherStep(id);
            const auto a = Clock::now();
            errors = RunString(id, copy.c_str());
            times.push_back(Ms(a, Clock::now()));
        }
        its = ReadIterations(id);
        pH = Column(id, "pH");
        Parts parts;
        for (int k = 0; k < 7; ++k) {
            const std::string copy = Unique(titration, ++copyCounter);
            OtherStep(id);
            Profiled(id, copy, parts, 1.0 / 7);
        }
        std::printf("titration %s: %.2f ms (median of 7), %d errors, %zu reaction steps\n  parts (mean of 7): %s\n"
                    "  species lists per run: %.0f built, %.0f reused\n",
                    titrationPath.c_str(), Median(times), errors, its.reaction.size(), parts.Text().c_str(),
                    parts.built, parts.reused);
        std::vector<double> below, above;
        int total = 0;
        std::string perStep;
        for (size_t s = 0; s < its.reaction.size(); ++s) {
            const double p = s + 1 < pH.size() ? pH[s + 1] : 0.0; // line 0 is the water itself
            (p < 8.4 ? below : above).push_back(its.reaction[s]);
            total += its.reaction[s];
            perStep += (s % 20 ? " " : "\n    ") + std::to_string(its.reaction[s]);
        }
        std::printf("  Newton iterations: water %s, steps %d in all; below pH 8.4: %zu steps, median %.0f max %.0f;"
                    " from pH 8.4 on: %zu steps, median %.0f max %.0f\n  per step:%s\n",
                    Joined(its.speciation).c_str(), total, below.size(), Median(below),
                    below.empty() ? 0.0 : *std::max_element(below.begin(), below.end()), above.size(), Median(above),
                    above.empty() ? 0.0 : *std::max_element(above.begin(), above.end()), perStep.c_str());
    }

    // a titration series as separate runs: NaOH in 100 logarithmic steps up to 2 mol, five phases per step
    const std::string water = ReadFile(cases + "/react_NaOH.pqi");
    const size_t r = water.find("REACTION");
    const size_t e = water.find("EQUILIBRIUM_PHASES");
    if (r != std::string::npos && e != std::string::npos) {
        std::vector<double> series;
        int failures = 0, iterations = 0;
        Parts parts;
        for (int k = 0; k < 10; ++k) {
            // the first five passes timed, the last five profiled
            const bool profiled = k >= 5;
            if (!profiled) {
                failures = 0;
                iterations = 0;
            }
            double ms = 0;
            for (int step = 1; step <= 100; ++step) {
                const double amount = 1e-5 * std::pow(2.0 / 1e-5, (step - 1) / 99.0);
                char line[128];
                std::snprintf(line, sizeof line, "REACTION 1\n NaOH %.12e\n", amount);
                const std::string input = Unique(water.substr(0, r) + line + water.substr(e), ++copyCounter);
                if (step == 1)
                    OtherStep(id);
                if (profiled) {
                    Profiled(id, input, parts, 1.0 / 5);
                    continue;
                }
                const auto a = Clock::now();
                if (RunString(id, input.c_str()) != 0)
                    ++failures;
                ms += Ms(a, Clock::now());
                iterations += ReadIterations(id).Total();
            }
            if (!profiled)
                series.push_back(ms);
        }
        std::printf("100 runs of a NaOH series (react_NaOH water, five phases): %.2f ms (median of 5), %d failures,"
                    " %d Newton iterations\n  parts (mean of 5): %s\n  species lists per pass: %.0f built, %.0f"
                    " reused\n",
                    Median(series), failures, iterations, parts.Text().c_str(), parts.built, parts.reused);
    }
    DestroyIPhreeqc(id);
    return 0;
}
