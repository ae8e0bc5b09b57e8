// The engine inputs that the run window composes for its passes and its pH-target run, compared
// with the files in tests/app/golden/runa: settings of the standard run (balance on pH and on an
// element, pH target with and without precipitation, reactants, pe fixed and the open CO2 system,
// a temperature change). The window prints them in test mode. Numbers that come from an engine
// result (the carbon of the input run, a dosage) are compared to 7 significant digits, everything
// else byte for byte. Set NERIX_WRITE_GOLDEN=1 to write the files anew.
#include "../services/svc_start.h"
#include "formruna.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QDialog>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace fs = std::filesystem;

namespace {

const fs::path GoldenDir = fs::path(NERIX_TESTS_DIR) / "app" / "golden" / "runa";

struct Scenario {
    const char* name;
    const char* water;
    const char* chrg;
    bool reaction;
    std::vector<std::pair<const char*, double>> values;    // number 1 of keys
    std::vector<std::pair<const char*, const char*>> texts; // unquoted texts
};

std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> out;
    static const std::regex token(R"([^\s]+|\s+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

bool IsNumber(const std::string& s, double& x)
{
    char* end = nullptr;
    x = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && (std::isdigit(static_cast<unsigned char>(s[0])) ||
                                                         s[0] == '-' || s[0] == '+' || s[0] == '.');
}

// Empty when equal; otherwise the first difference.
std::string Compare(const std::string& expected, const std::string& actual)
{
    const auto e = Tokens(expected), a = Tokens(actual);
    for (size_t i = 0; i < std::min(e.size(), a.size()); ++i) {
        if (e[i] == a[i])
            continue;
        double x = 0, y = 0;
        if (IsNumber(e[i], x) && IsNumber(a[i], y) && std::fabs(x - y) <= 1e-7 * std::max(std::fabs(x), std::fabs(y)))
            continue;
        return "token " + std::to_string(i) + ": expected '" + e[i] + "', got '" + a[i] + "'";
    }
    if (e.size() != a.size())
        return "token count " + std::to_string(e.size()) + " vs " + std::to_string(a.size());
    return {};
}

class RunWindowInputs : public ServicesStart {
protected:
    ScopedModalRunner runner{[](QDialog&) { return int(QDialog::Rejected); }};

    // Runs the scenario and returns its engine inputs by print name, in run order.
    std::vector<std::pair<std::string, std::string>> Run(const Scenario& s)
    {
        {
            PAR par;
            par.SetStr("FILENAME", s.water);
            par.PutStr("CHRG", s.chrg);
            par.SetVal("TEST", 1);
            for (const char* key : {"IS_PH_FIX", "IS_PH_FIX_PRECIP", "IS_PE_FIX", "PCO2", "REAC_TEMP", "IS_REAC_CLICK",
                                    "REAC_1", "REAC_2", "REAC_3", "REAC_4"})
                par.SetVal(key, 0);
            for (const auto& [key, value] : s.values)
                par.SetVal(key, value);
            for (const auto& [key, text] : s.texts)
                par.PutStr(key, text);
        }
        for (const auto& e : fs::directory_iterator(tmp))
            if (e.path().filename().string().rfind("p_", 0) == 0)
                fs::remove(e.path());
        RunWindowSwitches sw;
        sw.reactionMode = s.reaction;
        TFormRunA run(nullptr, sw);
        EXPECT_EQ(run.RunEquilibrium(), 0) << s.name;
        std::vector<std::pair<int, fs::path>> prints;
        static const std::regex printName(R"(p_runA(_pH)?_(\d+)\.inp)");
        for (const auto& e : fs::directory_iterator(tmp)) {
            std::smatch m;
            const std::string file = e.path().filename().string();
            if (std::regex_match(file, m, printName))
                prints.emplace_back(std::stoi(m[2]), e.path());
        }
        std::sort(prints.begin(), prints.end());
        std::vector<std::pair<std::string, std::string>> out;
        int n = 0;
        for (const auto& [counter, path] : prints) {
            std::string bytes;
            EXPECT_TRUE(ReadFileBytes(path.string(), bytes));
            // The test's own folder is no part of the input.
            for (size_t at; (at = bytes.find(tmp)) != std::string::npos;)
                bytes.replace(at, tmp.size(), "<TMP>");
            out.emplace_back(std::string(s.name) + "_" + std::to_string(++n) + ".inp", bytes);
        }
        return out;
    }
};

TEST_F(RunWindowInputs, PassesAndPhTargetRunsComposeTheSameInputs)
{
    const std::vector<Scenario> scenarios = {
        {"seawater_pH", "seawater.sol", "pH", false, {}, {}},
        {"gw_Na", "gw.sol", "Na", false, {}, {}},
        {"seawater_NaOH_pe_pco2",
         "seawater.sol",
         "pH",
         false,
         {{"IS_PH_FIX", 1}, {"PH_FIX", 8.6}, {"IS_PE_FIX", 1}, {"PE_FIX", 6}, {"PCO2", 1}},
         {{"PH_FIX", "NaOH"}, {"PE_FIX", "O2"}}},
        {"mine_NaOH_precip", "mine.sol", "pH", false, {{"IS_PH_FIX", 1}, {"IS_PH_FIX_PRECIP", 1}, {"PH_FIX", 6.5}},
         {{"PH_FIX", "NaOH"}}},
        {"gw_two_reactants",
         "gw.sol",
         "Ca",
         true,
         {{"REAC_1", 2}, {"REAC_2", 0.5}, {"IS_REAC_CLICK", 1}},
         {{"REAC_1", "Na2SO4"}, {"REAC_2", "Mineral_Calcite"}}},
        {"seawater_temperature",
         "seawater.sol",
         "pH",
         true,
         {{"REAC_TEMP", 1}, {"IS_REAC_CLICK", 1}, {"REA_T", 40}, {"REAC_1", 1}},
         {{"REAC_1", "HCl"}}},
    };
    const bool write = std::getenv("NERIX_WRITE_GOLDEN") != nullptr;
    for (const Scenario& s : scenarios) {
        const auto inputs = Run(s);
        EXPECT_GE(inputs.size(), 2u) << s.name;
        for (const auto& [file, bytes] : inputs) {
            const fs::path golden = GoldenDir / file;
            if (write) {
                fs::create_directories(GoldenDir);
                ASSERT_TRUE(WriteFileAtomic(golden.string(), bytes));
                continue;
            }
            std::string expected;
            ASSERT_TRUE(ReadFileBytes(golden.string(), expected)) << golden;
            EXPECT_EQ(Compare(expected, bytes), "") << file;
        }
    }
}

} // namespace
