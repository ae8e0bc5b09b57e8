// What the engine does not implement is refused by name, never read as lines of another block nor skipped;
// USE, -water and the atomic writes of its files (no temporaries left behind, names within the limit, the
// report of the last run kept through a database load).
#include "case_compare.h"
#include "engine_instance.h"
#include "phre33.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";

using casecmp::ReadText;

struct Engine : EngineInstance {
    Engine() : EngineInstance(kDatabase) {}
};

const char* const kWater = "SOLUTION 1\n pH 7\n Na 1\n Cl 1\n";

TEST(Refusal, EveryInputOutsideTheLanguageIsRefusedByName)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0) << GetErrorString(e.id);
    const std::string water = kWater;
    struct Case {
        std::string input;
        const char* names; // what the message must name
    } cases[] = {
        // keywords this engine does not implement, also where they follow a block that would take them
        {water + "PRINT\n -reset false\nREACTION_TEMPERATURE 1\n 60\nEQUILIBRIUM_PHASES 1\n Calcite 0 0\nEND\n",
         "REACTION_TEMPERATURE"},
        {water + "USER_PUNCH\n 10 PUNCH TOT(\"Na\")\nGAS_PHASE 1\n CO2(g) 0.1\nEND\n", "USER_PUNCH"},
        {water + "USER_PUNCH\n 10 PUNCH TOT(\"Na\")\nGAS_PHASE 1\n CO2(g) 0.1\nEND\n", "GAS_PHASE"},
        {water + "EQUILIBRIUM_PHASES 1\n Calcite 0 0\nREACTION_TEMPERATURE 1\n 70\nEND\n", "REACTION_TEMPERATURE"},
        {water + "KNOBS\n -iterations 200\nEND\n", "KNOBS"},
        {water + "SAVE solution 2\nEND\n", "SAVE"},
        {water + "KINETICS 1\n Calcite\nEND\n", "KINETICS"},
        {water + "END\nSOLUTION_RAW 1\nEND\n", "SOLUTION_RAW"},
        {water + "END\nEXCHANGE_MODIFY 1\nEND\n", "EXCHANGE_MODIFY"},
        {"FOO_BAR\n" + water + "END\n", "FOO_BAR"},
        // options of a block that it does not implement
        {water + "EXCHANGE 1\n -equilibrate 1\n X 0.001\nEND\n", "-equilibrate"},
        {water + "SURFACE 1\n -diffuse_layer\n Hfo_wOH 1e-4 600 1\nEND\n", "-diffuse_layer"},
        {water + "PRINT\n -species true\nEND\n", "-species"},
        {"SELECTED_OUTPUT\n -activities Na+\n" + water + "END\n", "-activities"},
        {"SELECTED_OUTPUT\n -user_punch true\n" + water + "END\n", "-user_punch"},
        {water + " -isotope [13C] -12\nEND\n", "-isotope"},
        // an abbreviation that could mean an option it does not implement (-activities), and words after an
        // identifier's true or false
        {"SELECTED_OUTPUT\n -a Ca Mg\n" + water + "END\n", "-a"},
        {"SELECTED_OUTPUT\n -alkalinity true Ca\n" + water + "END\n", "Ca"},
        {"SELECTED_OUTPUT\n -high_precision maybe\n" + water + "END\n", "maybe"},
        {"PRINT\n -reset false extra\n" + water + "END\n", "extra"},
        {"PRINT\n -r false\n" + water + "END\n", "-r"},
        {water + "END\nUSE s 1\nREACTION 1\n NaCl 0.001\nEND\n", "USE s 1"},
        // a line written like a keyword ends a title or a name list: read as the block it starts or refused
        {"TITLE a water\nEQUILIBRIUM 1\n Calcite 0 0\n" + water + "END\n", "EQUILIBRIUM"},
        {"TITLE a water\n more of its title\nPURE 1\n Calcite 0 0\n" + water + "END\n", "PURE"},
        {"SELECTED_OUTPUT\n -totals Na\nSOLUTON 1\n pH 7\n Na 1\nEND\n", "SOLUTON"},
        {water + "SELECTED_OUTPUT\n -s Calcite\nEQUILIBRIUM 1\n Calcite 0 0\nEND\n", "EQUILIBRIUM"},
        {"COMMENT two words\nREACTION_TEMPERATURE 1\n 60\n" + water + "END\n", "REACTION_TEMPERATURE"},
        {water + " pressure 2\nEND\n", "pressure"},
        {water + " -nonsense 1\nEND\n", "-nonsense"},
        {water + "EQUILIBRIUM_PHASES 1\n -force_equality true\n Calcite 0 0\nEND\n", "-force_equality"},
        {water + "REACTION 1\n -units mmol\n NaCl 1\nEND\n", "-units"},
        // words it cannot place
        {"SOLUTION 1\n pH 7 charge extra\n Na 1\n Cl 1\nEND\n", "extra"},
        {"SOLUTION 1\n pH 7\n Na 1 charge Halite\n Cl 1\nEND\n", "Halite"},
        {"SOLUTION 1\n pH 7\n temp 25 30\n Na 1\nEND\n", "30"},
        {"SOLUTION 1\n pH 7\n density\n Na 1\nEND\n", "density"},
        {"SOLUTION 1\n pH 7\n Na 1 gfw none\nEND\n", "Na 1 gfw none"},
        {water + "REACTION 1\n NaCl 0.001 mol\nEND\n", "mol"},
        {water + "REACTION 1\n NaOH 1.0\n 4e-4 in 4 steps\nEND\n",
         "steps written as \"x in n steps\" are not supported"},
        {water + "REACTION 1\n NaOH 1.0\n 1e-4 2e-4 4e-4\nEND\n", "steps in a list are not supported"},
        {water + "REACTION 1\n NaOH 1.0\n 1e-4 mmol\nEND\n", "unexpected word mmol after the amount"},
        {water + "REACTION 1\n NaOH 1.0\n 1e-4\n 2e-4\nEND\n", "a second amount line in REACTION"},
        {water + "EXCHANGE 1\n X 0.001 extra\nEND\n", "X 0.001 extra"},
        {water + "END\nUSE exchange 1\nEND\n", "USE"},
        {water + "END\nUSE solution x\nEND\n", "USE"},
        {water + "END\nUSE solution 99\nREACTION 1\n NaCl 0.001\nEND\n", "solution 99"},
        {water + "END\nUSE solution 99\nEND\n", "solution 99"},
        {" SOLUTION 1\n redox Fe(2)\n Na 1\nEND\n", "redox"},
        {"SOLUTION 1\n -water -1\n Na 1\nEND\n", "water"},
        {"SOLUTION 1\n -water 0\n Na 1\nEND\n", "water"},
        // a number has one sign at most
        {"SOLUTION 1\n pH 7\n Na +-1.5\n Cl 1\nEND\n", "+-1.5"},
        {"SOLUTION 1\n pH 7\n pe +-4\n Na 1\n Cl 1\nEND\n", "+-4"},
        {water + "REACTION 1\n NaCl -+0.001\nEND\n", "-+0.001"},
        {water + "EQUILIBRIUM_PHASES 1\n Calcite +-1 0\nEND\n", "+-1"},
        {"SOLUTION 1\n pH 7\n Na --1.5\n Cl 1\nEND\n", "--1.5"},
        // a charge beyond any species' (its key was undefined behaviour)
        {"SOLUTION_SPECIES\nNa+ + Cl- = NaCl+2000000000000000000000\n log_k 0\n" + water + "END\n",
         "NaCl+2000000000000000000000"},
    };
    for (const Case& c : cases) {
        const std::string errors = e.Errors(c.input);
        EXPECT_NE(errors.find(c.names), std::string::npos) << "input:\n" << c.input << "errors:\n" << errors;
        EXPECT_EQ(GetSelectedOutputStringLineCount(e.id) > 2, false) << c.input;
    }
}

// A line of one number in REACTION gives the moles of the step: the amounts of the lines are multiplied by it,
// as if each had been written with its share of the step.
TEST(Reaction, OneAmountLineGivesTheMolesOfTheStep)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0) << GetErrorString(e.id);
    const std::string head = "SELECTED_OUTPUT\n -high_precision true\n -t Na Cl S(6)\nSOLUTION 1\n pH 7\nREACTION 1\n";
    const struct {
        const char* lines;
        double na, cl, s6;
    } cases[] = {
        {" NaOH 2.0\n 0.0005\n", 1e-3, 0, 0},
        {" Na2SO4 1\n NaCl 0.5\n 2e-3\n", 5e-3, 1e-3, 2e-3},
        {" 2e-3\n NaCl\n", 2e-3, 2e-3, 0}, // the amount line may stand first; a line without amount counts 1
        {" NaCl 3e-3\n", 3e-3, 3e-3, 0},  // no amount line: the amounts are the moles
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_EQ(e.Errors(head + c.lines + "END\n"), "");
        // (per kg of water, whose mass the step changes by parts per million)
        EXPECT_NEAR(e.Last("Na"), c.na, 1e-5 * c.na + 1e-15);
        EXPECT_NEAR(e.Last("Cl"), c.cl, 1e-5 * c.cl + 1e-15);
        EXPECT_NEAR(e.Last("S(6)"), c.s6, 1e-5 * c.s6 + 1e-15);
    }
}

// A title and a name list go on over lines of any other words (a formula such as CO2 is no keyword), and an
// option may be shortened where no other option of the language starts the same way.
TEST(Refusal, TitlesAndNameListsGoOnOverLines)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    const std::string input = "TITLE a water\n over two lines, ACID ones included\nSELECTED_OUTPUT\n -reset false\n"
                              " -alk true\n -m Na+\n CO2 NH3 Cl-\n -tot Na\n"
                              "SOLUTION 1\n pH 7\n Na 1\n Cl 1\n C 1\nEND\n";
    ASSERT_EQ(e.Errors(input), "");
    EXPECT_GT(e.Last("m_CO2"), 0.0);
    EXPECT_EQ(e.Last("m_NH3"), 0.0);
    EXPECT_NEAR(e.Last("m_Cl-"), 1e-3, 1e-5);
    EXPECT_NEAR(e.Last("Na"), 1e-3, 1e-9);
    EXPECT_GT(e.Last("Alk"), 0.0);
}

// A charge beyond the range of a whole number in a -molalities name (its look-up key was undefined
// behaviour): a name the database does not define, its column 0.
TEST(Refusal, AChargeBeyondRangeInAMolalitiesList)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    for (const char* name : {"Ca+2000000000000000000000", "Ca-99999999999999999999999999", "Fe(1e300)"}) {
        const std::string input = std::string("SELECTED_OUTPUT\n -reset false\n -m ") + name + "\n -t " + name + "\n" +
                                  kWater + "END\n";
        ASSERT_EQ(e.Errors(input), "") << name;
        EXPECT_EQ(e.Last(std::string("m_") + name), 0.0) << name;
    }
}

// A name in a message is cut like a line: a 10 MB word does not make a 10 MB message.
TEST(Refusal, NamesInMessagesAreCut)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    const std::string word(100000, 'X');
    for (const std::string& input : {"SOLUTION 1\n " + word + " 1\nEND\n", "SOLUTION 1\n Na 1 " + word + " 0\nEND\n",
                                     "SOLUTION 1\n pH 7 " + word + "(g) 0\nEND\n", std::string(kWater) +
                                     "EQUILIBRIUM_PHASES 1\n " + word + " 0 0\nEND\n", std::string(kWater) +
                                     "REACTION 1\n " + word + " 0.001\nEND\n", word + "\nEND\n"}) {
        const std::string errors = e.Errors(input);
        EXPECT_FALSE(errors.empty());
        EXPECT_LT(errors.size(), 500u) << errors.substr(0, 500);
    }
}

// A database of an activity model the engine lacks is refused with the model's name.
TEST(Refusal, DatabaseOfAnotherActivityModel)
{
    const std::string base = ReadText(kDatabase);
    ASSERT_FALSE(base.empty());
    struct Case {
        const char* block;
        const char* names;
    } cases[] = {
        {"PITZER\n -B0\n Na+ Cl- 0.0765\n", "Pitzer"},
        {"SIT\n -epsilon\n Na+ Cl- 0.03\n", "SIT"},
        {"LLNL_AQUEOUS_MODEL_PARAMETERS\n -temperatures\n 0 25 60\n", "B-dot"},
    };
    for (const Case& c : cases) {
        const std::string path = std::filesystem::temp_directory_path() / ("nerix_model_" + std::to_string(::getpid()) + ".dat");
        std::ofstream(path, std::ios::binary) << base << "\n" << c.block;
        const int id = CreateIPhreeqc();
        SetErrorStringOn(id, 1);
        EXPECT_NE(LoadDatabase(id, path.c_str()), 0) << c.block;
        EXPECT_NE(std::string(GetErrorString(id)).find(c.names), std::string::npos) << GetErrorString(id);
        DestroyIPhreeqc(id);
        std::filesystem::remove(path);
    }
}

// A species or phase reaction that does not balance in an element or the charge is refused, naming it and
// its line, in a database and in an input's definitions (computed with, CaOH+ came out seven orders of
// magnitude low); -no_check lets a reaction through that is meant not to balance.
TEST(Refusal, ReactionsThatDoNotBalance)
{
    const std::string base = ReadText(kDatabase);
    ASSERT_FALSE(base.empty());
    const int baseLines = static_cast<int>(std::count(base.begin(), base.end(), '\n')) + 1;
    struct Case {
        const char* block;
        std::vector<std::string> names; // empty: the database loads
    } cases[] = {
        {"SOLUTION_SPECIES\nCa+2 + H2O = CaOH+ + 2H+\n log_k -12.78\n", {"CaOH+", "charge", "line 3"}},
        {"SOLUTION_SPECIES\nCa+2 + 2H2O = CaOH+ + H+\n log_k -12.78\n", {"CaOH+", " H O", "line 3"}},
        {"SOLUTION_SPECIES\nCa+2 + H2O = CaOH+ + 2H+\n log_k -12.78\n -no_check\n", {}},
        {"PHASES\nLime_x\n CaO + 2H+ = Ca+2 + H2O + H+\n log_k 32.7\n", {"Lime_x", "H charge", "line 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string path = std::filesystem::temp_directory_path() / ("nerix_balance_" + std::to_string(::getpid()) + ".dat");
        std::ofstream(path, std::ios::binary) << base << "\n" << c.block;
        const int id = CreateIPhreeqc();
        SetErrorStringOn(id, 1);
        const int loaded = LoadDatabase(id, path.c_str());
        const std::string errors = GetErrorString(id);
        EXPECT_EQ(loaded == 0, c.names.empty()) << errors;
        for (std::string name : c.names) {
            if (name.rfind("line ", 0) == 0)
                name = "line " + std::to_string(baseLines + std::stoi(name.substr(5)) - 1);
            EXPECT_NE(errors.find(name), std::string::npos) << name << " in " << errors;
        }
        DestroyIPhreeqc(id);
        std::filesystem::remove(path);
    }
    // the same in an input's definitions: the run is refused
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    const std::string errors = e.Errors(std::string("SOLUTION_SPECIES\nCa+2 + H2O = CaOH+ + 2H+\n log_k -12.78\n") +
                                        "SOLUTION 1\n pH 7\n Ca 1\n Cl 2\nEND\n");
    EXPECT_NE(errors.find("CaOH+"), std::string::npos) << errors;
    EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
}

// The runner exits non-zero on an input with a keyword it does not implement, naming it.
TEST(Refusal, RunnerNamesAnUnknownKeyword)
{
    const std::string file = std::filesystem::temp_directory_path() / ("nerix_kw_" + std::to_string(::getpid()) + ".pqi");
    std::ofstream(file, std::ios::binary) << kWater << "GAS_PHASE 1\n -fixed_pressure\n CO2(g) 0.1\nEND\n";
    // Quoted: the temporary folder may have blanks in its name.
    const std::string cmd = "'" + std::string(NERIX_BUILD_DIR) + "/phre33' '" + file + "' '" + kDatabase + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), p))
        out += buf.data();
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << out;
    EXPECT_NE(out.find("GAS_PHASE"), std::string::npos) << out;
    std::filesystem::remove(file);
}

// USE solution n starts the reaction step from solution n (it took solution 1), and a USE of a solution
// that does not exist is an error (it ran).
TEST(Use, TheReactionStartsFromTheSolutionNamed)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    const std::string input = "SELECTED_OUTPUT\n -reset false\n -totals Na Ca\n"
                              "SOLUTION 1\n pH 7\n Na 1\n Cl 1\nSOLUTION 2\n pH 7\n Ca 1\n Cl 2\nEND\n"
                              "USE solution 2\nREACTION 1\n NaCl 0.001\nEND\n";
    ASSERT_EQ(e.Errors(input), "");
    EXPECT_NEAR(e.Last("Ca"), 1e-3, 1e-9);
    EXPECT_NEAR(e.Last("Na"), 1e-3, 1e-9);
    // a titration written as one input: every step from the same solution 1
    const std::string titration = "SELECTED_OUTPUT\n -reset false\n -totals Na\n"
                                  "SOLUTION 1\n pH 7\n Na 1\n Cl 1\nEND\n"
                                  "USE solution 1\nREACTION 1\n NaOH 0.001\nEND\n"
                                  "USE solution 1\nREACTION 1\n NaOH 0.002\nEND\n";
    ASSERT_EQ(e.Errors(titration), "");
    EXPECT_NEAR(e.Last("Na"), 3e-3, 1e-9);
}

// -water gives the kilograms of water the molalities stand for: a reactant's moles spread over them.
TEST(Water, TheMassOfWaterOfASolution)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    const std::string input = "SELECTED_OUTPUT\n -reset false\n -water true\n -totals Na\n"
                              "SOLUTION 1\n -water 0.5\n pH 7\n Na 1\n Cl 1\nREACTION 1\n NaCl 0.0005\nEND\n";
    ASSERT_EQ(e.Errors(input), "");
    ASSERT_EQ(GetSelectedOutputStringLineCount(e.id), 3);
    std::istringstream first(GetSelectedOutputStringLine(e.id, 1));
    EXPECT_NEAR(e.Last("mass_H2O"), 0.5, 1e-6);
    // 0.5 mmol into 0.5 kg: 1 mmol/kgw more
    EXPECT_NEAR(e.Last("Na"), 2e-3, 1e-8);
}

// Element lines whose name is also a one-letter option of SOLUTION when dashed: iodine is an element.
TEST(Water, AOneLetterElementIsNoOption)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    ASSERT_EQ(e.Errors("SELECTED_OUTPUT\n -reset false\n -temperature true\n -totals I\n"
                       "SOLUTION 1\n -t 15\n pH 7\n Na 1\n I 0.001 charge\nEND\n"),
              "");
    EXPECT_NEAR(e.Last("temp"), 15.0, 1e-9);
    EXPECT_GT(e.Last("I"), 0.0);
}

// A mass of nitrate given as N, as NO3 or with its gram formula weight is the same 1 mmol (the database
// weighs N 14.0067 and O 16, so NO3 62.0067); the mass given and 23 mg of sodium come out of the
// kilogram of solution.
TEST(Water, MassUnitsAsAFormulaOrWithAWeight)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    for (const char* line : {"N(5) 14.0067 as N", "N(5) 62.0067 as NO3", "N(5) 62.0067 gfw 62.0067"}) {
        const double nitrate = std::string(line).find("14.0") != std::string::npos ? 62.0067 : 0.0;
        ASSERT_EQ(e.Errors(std::string("SELECTED_OUTPUT\n -reset false\n -high_precision true\n -totals N(5)\n"
                                       "SOLUTION 1\n units ppm\n pH 7\n Na 22.99\n ") +
                           line + "\nEND\n"),
                  "")
            << line;
        // as N, only 14 mg of the nitrate were given as its mass
        const double solutes = 22.99 + (nitrate > 0 ? 14.0067 : 62.0067);
        EXPECT_NEAR(e.Last("N(5)"), 1e-3 / (1.0 - solutes * 1e-6), 1e-10) << line;
    }
}

std::string TempDir(const std::string& tag)
{
    const std::string dir = std::filesystem::temp_directory_path() / ("nerix_" + tag + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The pid of a process that has ended: the temporaries it left are litter.
pid_t EndedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// A database load left the report of the last run as 0 bytes (its empty report was renamed over it).
TEST(Files, ADatabaseLoadKeepsTheReportOfTheLastRun)
{
    const std::string dir = TempDir("report");
    const std::string report = dir + "/run.out";
    Engine e;
    SetOutputFileName(e.id, report.c_str());
    SetOutputFileOn(e.id, 1);
    ASSERT_EQ(e.Errors(std::string(kWater) + "END\n"), "");
    const std::string text = ReadText(report);
    ASSERT_NE(text.find("Na"), std::string::npos);
    ASSERT_EQ(LoadDatabase(e.id, kDatabase.c_str()), 0);
    EXPECT_EQ(ReadText(report), text);
    std::filesystem::remove_all(dir);
}

// A save killed while writing left "<name>.tmp<pid>_<n>" for good; the next save of that file removes it
// (a temporary of a process still running stays). A name of 250 bytes could not be saved: its temporary
// passed the 255-byte limit.
TEST(Files, TemporariesOfKilledSavesGoAndLongNamesSave)
{
    const std::string dir = TempDir("temps");
    const std::string report = dir + "/run.out";
    const std::string left = report + ".tmp" + std::to_string(EndedProcess()) + "_0";
    const std::string running = report + ".tmp" + std::to_string(::getppid()) + "_3";
    const std::string other = dir + "/other.out.tmp" + std::to_string(EndedProcess()) + "_0";
    for (const std::string& f : {left, running, other})
        std::ofstream(f) << "partial";
    Engine e;
    SetOutputFileName(e.id, report.c_str());
    SetOutputFileOn(e.id, 1);
    ASSERT_EQ(e.Errors(std::string(kWater) + "END\n"), "");
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(report));

    // a legal name of 250 bytes, and one of 255 whose cut temporary a killed save left
    for (size_t length : {250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".out";
        const std::string path = dir + "/" + name;
        const std::string suffix = ".tmp" + std::to_string(EndedProcess()) + "_7";
        const std::string cut = dir + "/" + name.substr(0, 255 - suffix.size()) + suffix;
        std::ofstream(cut) << "partial";
        ASSERT_TRUE(std::filesystem::exists(cut));
        SetOutputFileName(e.id, path.c_str());
        ASSERT_EQ(e.Errors(std::string(kWater) + "END\n"), "") << length;
        EXPECT_NE(ReadText(path).find("Na"), std::string::npos) << length;
        EXPECT_FALSE(std::filesystem::exists(cut)) << length;
    }
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// A log K that no double holds the power of (a typing error in a database, an analytic expression far
// outside its temperatures) is named with its species, not reported only as a run that did not converge.
TEST(Refusal, AnOverflowingLogKIsNamedWithItsSpecies)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    for (const char* logk : {"1000", "1e5", "1e300"}) {
        SCOPED_TRACE(logk);
        const std::string errors =
            e.Errors(std::string("SOLUTION_SPECIES\nNa+ + Cl- = NaCl\n log_k ") + logk + "\n" + kWater + "END\n");
        EXPECT_NE(errors.find("log K of NaCl is "), std::string::npos) << errors;
    }
    // a species of a log K far below: its amount is nought, the water runs
    EXPECT_EQ(e.Errors(std::string("SOLUTION_SPECIES\nNa+ + Cl- = NaCl\n log_k -1e5\n") + kWater + "END\n"), "");
}

} // namespace
