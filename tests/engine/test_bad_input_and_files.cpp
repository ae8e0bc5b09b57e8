// Bad input and files the engine cannot write: numbers out of range, line ends of a CR-only file, empty
// input and NUL bytes, messages that say what is wrong (a balance the water cannot reach names what it
// adjusts), a database without a master-species line, reports that cannot be written.
#include "phre33.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const std::string kDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";
const char* const kSelected = "SELECTED_OUTPUT\n -reset false\n -pH true\n -totals Ca Cl\n";

std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One instance with the project's database.
class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        id = CreateIPhreeqc();
        SetErrorStringOn(id, 1);
        SetSelectedOutputStringOn(id, 1);
        ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    }
    void TearDown() override { DestroyIPhreeqc(id); }

    // Runs the input; the error text ("" when it ran).
    std::string Errors(const std::string& input)
    {
        return RunString(id, input.c_str()) == 0 ? std::string() : std::string(GetErrorString(id));
    }
    std::string LastLine() const
    {
        const int n = GetSelectedOutputStringLineCount(id);
        return n > 0 ? GetSelectedOutputStringLine(id, n - 1) : "";
    }
    // A value of the last line, by heading.
    double Column(const std::string& heading) const
    {
        const int n = GetSelectedOutputStringLineCount(id);
        std::istringstream h(n > 0 ? GetSelectedOutputStringLine(id, 0) : ""), v(LastLine());
        std::string hw, vw;
        while (h >> hw && v >> vw)
            if (hw == heading)
                return std::stod(vw);
        ADD_FAILURE() << "no column " << heading;
        return -12345;
    }
    int id = -1;
};

std::string Water(const std::string& lines) { return "SOLUTION 1\n units mg/L\n" + lines + " Ca 40\n Cl 71\n" + kSelected + "END\n"; }

} // namespace

// A density that is no positive number in a sensible range was replaced by a floor, and a mass-unit
// water came out ten times too concentrated without a word.
TEST_F(BadInput, ADensityOutOfRangeIsAnInputError)
{
    for (const char* density : {"0", "-1", "1e-9", "1e9"}) {
        const std::string errors = Errors(Water(std::string(" density ") + density + "\n"));
        EXPECT_NE(errors.find("density"), std::string::npos) << density << ": " << errors << LastLine();
    }
    EXPECT_EQ(Errors(Water(" density 1.02\n")), "");
}

// Lines that end with CR alone were one line: the input ran as pure water; so did a database.
TEST_F(BadInput, CrLineEndsAreLineEnds)
{
    const std::string lf = Water("");
    std::string cr = lf;
    for (char& c : cr)
        if (c == '\n')
            c = '\r';
    ASSERT_EQ(Errors(lf), "");
    const std::string expected = LastLine();
    EXPECT_EQ(Errors(cr), "");
    EXPECT_EQ(LastLine(), expected);

    const std::string dbPath = std::filesystem::temp_directory_path() / ("nerix_cr_" + std::to_string(::getpid()) + ".dat");
    std::string db = ReadAll(kDatabase);
    std::string dbCr;
    for (size_t i = 0; i < db.size(); ++i)
        if (!(db[i] == '\n' && i > 0 && db[i - 1] == '\r'))
            dbCr += db[i] == '\n' ? '\r' : db[i];
    std::ofstream(dbPath, std::ios::binary) << dbCr;
    const int other = CreateIPhreeqc();
    SetSelectedOutputStringOn(other, 1);
    EXPECT_EQ(LoadDatabase(other, dbPath.c_str()), 0);
    EXPECT_EQ(RunString(other, lf.c_str()), 0);
    const int n = GetSelectedOutputStringLineCount(other);
    EXPECT_EQ(n > 0 ? std::string(GetSelectedOutputStringLine(other, n - 1)) : "", expected);
    DestroyIPhreeqc(other);
    std::filesystem::remove(dbPath);
}

// The report, error and log files were written in place without a check: a path in a missing folder
// gave no file and no message, and a full disk cut the report and the run said success.
TEST_F(BadInput, AReportThatCannotBeWrittenFailsTheRun)
{
    using Setter = int (*)(int, const char*);
    using Switch = int (*)(int, int);
    const struct File {
        const char* what;
        Setter name;
        Switch on;
    } files[] = {
        {"output", SetOutputFileName, SetOutputFileOn},
        {"error", SetErrorFileName, SetErrorFileOn},
        {"log", SetLogFileName, SetLogFileOn},
        {"selected-output", SetSelectedOutputFileName, SetSelectedOutputFileOn},
    };
    // a folder that does not exist; a full disk
    for (const std::string path : {"/nonexistent_nerix_folder/report.out", "/dev/full"}) {
        for (const File& f : files) {
            const int other = CreateIPhreeqc();
            SetErrorStringOn(other, 1);
            ASSERT_EQ(LoadDatabase(other, kDatabase.c_str()), 0);
            f.name(other, path.c_str());
            f.on(other, 1);
            // the error file gets text only from a run with an error
            const std::string input = f.on == SetErrorFileOn ? "SOLUTION 1\n Ca x\nEND\n" : Water("");
            EXPECT_NE(RunString(other, input.c_str()), 0) << f.what << " " << path;
            const std::string errors = GetErrorString(other);
            EXPECT_NE(errors.find(std::string("the ") + f.what + " file " + path), std::string::npos) << errors;
            DestroyIPhreeqc(other);
        }
    }
    // a file that can be written replaces the old one whole
    const std::string report = std::filesystem::temp_directory_path() / ("nerix_report_" + std::to_string(::getpid()) + ".out");
    std::ofstream(report, std::ios::binary) << std::string(100000, 'x');
    SetOutputFileName(id, report.c_str());
    SetOutputFileOn(id, 1);
    ASSERT_EQ(Errors(Water("")), "");
    const std::string text = ReadAll(report);
    EXPECT_EQ(text.find('x'), std::string::npos);
    EXPECT_NE(text.find("Ca"), std::string::npos);
    std::filesystem::remove(report);
}

// The runner's report was written as a new file renamed over the name it was given: a report of mode
// 0600 came out 0644, and a link to the report kept elsewhere became a file of its own beside it.
TEST_F(BadInput, TheRunnersReportKeepsItsModeAndItsLink)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("nerix_report_links_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "kept");
    const fs::path input = dir / "water.pqi";
    std::ofstream(input, std::ios::binary) << Water("");
    const auto run = [&](const fs::path& report) {
        const std::string cmd = "'" + std::string(NERIX_BUILD_DIR) + "/phre33' '" + input.string() + "' '" + kDatabase +
                                "' '" + report.string() + "' >/dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    const fs::path kept = dir / "kept" / "report.out";
    struct Case {
        const char* what;
        fs::perms mode;   // of the report before the run (none: no report yet)
        const char* link; // the name given is a link to this (relative) path; "" for none
    } cases[] = {
        {"a private report", fs::perms::owner_read | fs::perms::owner_write, ""},
        {"a report readable by the group", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, ""},
        {"a link to a private report", fs::perms::owner_read | fs::perms::owner_write, "kept/report.out"},
        {"a link to no report yet", fs::perms::none, "kept/report.out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path given = dir / "given.out";
        fs::remove(given);
        fs::remove(kept);
        const fs::path report = *c.link ? kept : given;
        if (c.mode != fs::perms::none) {
            std::ofstream(report, std::ios::binary) << "old report\n";
            fs::permissions(report, c.mode);
        }
        if (*c.link)
            fs::create_symlink(c.link, given);
        ASSERT_EQ(run(given), 0);
        EXPECT_EQ(fs::is_symlink(given), *c.link != 0);
        EXPECT_NE(ReadAll(report).find("Ca"), std::string::npos);
        if (c.mode != fs::perms::none) {
            EXPECT_EQ(mode(report), c.mode);
        }
    }
    // A loop of links is no report: the run fails, naming the file.
    fs::remove(dir / "given.out");
    fs::create_symlink("loop.out", dir / "given.out");
    fs::create_symlink("given.out", dir / "loop.out");
    EXPECT_NE(run(dir / "given.out"), 0);
    fs::remove_all(dir);
}

// Empty input ran with no output and no message; the runner cut an input at a NUL byte and ran the
// part before it.
TEST_F(BadInput, EmptyInputAndANulByteAreErrors)
{
    EXPECT_NE(Errors(""), "");
    const std::string file = std::filesystem::temp_directory_path() / ("nerix_nul_" + std::to_string(::getpid()) + ".pqi");
    std::ofstream(file, std::ios::binary) << Water("") << std::string(1, '\0') << "SOLUTION 2\n Ca x\nEND\n";
    const std::string cmd = std::string(NERIX_BUILD_DIR) + "/phre33 " + file + " " + kDatabase + " >/dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::filesystem::remove(file);
}

// Messages that mislead or say too little.
TEST_F(BadInput, MessagesSayWhatIsWrongWithTheInput)
{
    struct Case {
        std::string input;
        const char* says;   // a word the message holds
        const char* notSay; // a word it must not hold ("" for none)
    } cases[] = {
        {"SOLUTION 1\n Ca 1e308\nEND\n", "range", "no number"},
        {"SOLUTION 99999999999999\n Ca 1\nEND\n", "range", "no number"},
        {"SOLUTION 1\n pH 50\n Ca 1\nEND\n", "pH", "did not converge"},
        {"SOLUTION 1\n pH -10\n Ca 1\nEND\n", "pH", "did not converge"},
        {"SOLUTION 1\n temp 150\n Ca 1\nEND\n", "100", ""},
        {"SOLUTION 1\n temp -50\n Ca 1\nEND\n", "100", ""},
        // a charge balance on an element that cannot carry the charge the water lacks (neutral silica)
        {"SOLUTION 1\n Na 1\n Cl 2\n Si 0 charge\nEND\n", "Charge balance impossible with Si", "did not converge"},
    };
    for (const Case& c : cases) {
        const std::string errors = Errors(c.input);
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.input << errors;
        if (*c.notSay) {
            EXPECT_EQ(errors.find(c.notSay), std::string::npos) << c.input << errors;
        }
    }
    // An error quotes about 80 characters of its line, not the whole line.
    const std::string errors = Errors("SOLUTION 1\n Ca x" + std::string(500, 'y') + "\nEND\n");
    ASSERT_NE(errors, "");
    EXPECT_LT(errors.find('\n') == std::string::npos ? errors.size() : errors.find('\n'), 160u) << errors;
    // A UTF-8 byte-order mark before the first keyword is skipped.
    EXPECT_EQ(Errors("\xEF\xBB\xBF" + Water("")), "");
}

// A database whose master-species line of an element is missing said "appears on both sides".
TEST_F(BadInput, AMissingMasterSpeciesIsNamed)
{
    std::string db = ReadAll(kDatabase);
    const size_t at = db.find("\nCa ");
    ASSERT_NE(at, std::string::npos);
    db.erase(at + 1, db.find('\n', at + 1) - at);
    const std::string dbPath = std::filesystem::temp_directory_path() / ("nerix_noca_" + std::to_string(::getpid()) + ".dat");
    std::ofstream(dbPath, std::ios::binary) << db;
    const int other = CreateIPhreeqc();
    SetErrorStringOn(other, 1);
    LoadDatabase(other, dbPath.c_str());
    const std::string errors = GetErrorString(other);
    EXPECT_EQ(errors.find("appears on both sides"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Ca"), std::string::npos) << errors;
    DestroyIPhreeqc(other);
    std::filesystem::remove(dbPath);
}

// An acid sulfate water lacks 0.02 eq of anions. Carbonate can supply them as bicarbonate at pH 7, but
// at pH 2.8 it is dissolved CO2 and carries next to no charge: the balance is impossible, said so
// (not a solver failure).
TEST_F(BadInput, AnElementThatCannotCarryTheChargeIsNamed)
{
    const struct {
        double pH;
        const char* error; // "" when the balance is reached
    } cases[] = {{7.0, ""}, {2.8, "ERROR: Charge balance impossible with C(4)"}};
    for (const auto& c : cases) {
        const std::string input = "SELECTED_OUTPUT\n -reset false\n -charge_balance true\n"
                                  "SOLUTION 1\n units mol/kgw\n pH " + std::to_string(c.pH) +
                                  "\n Mg 0.08\n S(6) 0.07\n C(4) 1e-11 charge\nEND\n";
        const std::string errors = Errors(input);
        if (*c.error) {
            EXPECT_EQ(errors.rfind(c.error, 0), 0u) << c.pH << ": " << errors;
        } else {
            ASSERT_EQ(errors, "");
            EXPECT_NEAR(Column("charge"), 0.0, 1e-12);
        }
    }
}

// A borate water at pH 9.5 holds about 6.4 meq/kgw of alkalinity as borate (boric acid pK 9.24): an
// alkalinity of 1 meq would need negative carbonate, which is said; 10 meq is reached.
TEST_F(BadInput, AnAlkalinityBelowThatOfTheOtherSpeciesIsNamed)
{
    const struct {
        const char* alkalinity;
        const char* error; // "" when it is reached
    } cases[] = {{"0.01", ""}, {"0.001", "ERROR: Alkalinity 0.001 eq/kgw in solution 1 cannot be reached at pH 9.5"}};
    for (const auto& c : cases) {
        const std::string input = std::string("SELECTED_OUTPUT\n -reset false\n -alkalinity true\n"
                                              "SOLUTION 1\n units mol/kgw\n pH 9.5\n Na 0.012\n Cl 0.01\n B 0.01\n"
                                              " Alkalinity ") + c.alkalinity + "\nEND\n";
        const std::string errors = Errors(input);
        if (*c.error) {
            EXPECT_EQ(errors.rfind(c.error, 0), 0u) << errors;
        } else {
            ASSERT_EQ(errors, "");
            EXPECT_NEAR(Column("Alk"), 0.01, 1e-9);
        }
    }
}
