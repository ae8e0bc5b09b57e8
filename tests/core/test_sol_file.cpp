// Solution files: the written format byte for byte, a round trip through a fresh record, and the
// reader's cases (units, density, nitrogen aliases, pE, pH limits, quoted texts, long lines).
#include "sol_test_util.h"
#include "test_locale.h"

#include "filenum.h"
#include "phre33.h"

#include "sdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

using soltest::ScratchDir;

namespace {

soltest::Names FileNames()
{
    soltest::Names n;
    n.main[0] = soltest::AllConstants();
    n.main[1] = "Ca Mg Na K Fe Fe(2) Fe(3) C(4) Cl S(6) N(3)";
    n.extra[1] = "N(-3) N(5)";
    n.main[2] = "Chrysotile(e) Natron CO2(g)";
    n.extra[2] = "Al(OH)3(e) Kerolite(e)";
    n.main[3] = "SO4-2 HCO3- CO2";
    n.main[4] = "NaY CaY2";
    n.main[5] = "NaCl";
    n.main[6] = "Hfo_sOH";
    return n;
}

// The record behind the golden files solfile_all.sol and solfile_main.sol.
std::unique_ptr<SOL> GoldenRecord()
{
    soltest::UseNames(FileNames());
    SOL::SetChargeName("pH");
    auto s = std::make_unique<SOL>();
    s->SetName("Brunnen 3");
    s->SetText(PART_CNS, "units", "mg/L");
    s->SetConst("temp", 12.5);
    s->SetConst("pH", 7.25);
    s->SetConst("pE", 4.2);
    s->SetText(PART_CNS, "#name1", "Brunnen 3 Nord");
    s->SetText(PART_CNS, "#name3", "Feldmessung");
    s->SetConst("#head1", 1);
    s->SetText(PART_CNS, "#head1", "Labor");
    s->SetConst("#Alk", 2.5e-3);
    s->SetText(PART_CNS, "#Alk", "eq/L");
    s->SetPco2(-3.5);
    s->SetChargeOnPH();
    s->NoNO2 = true;
    s->NoNH4 = true;
    const std::pair<const char*, double> elements[] = {
        {"Ca", 2.5},   {"Mg", 1.2},    {"Na", 0.8},    {"K", 0.05}, {"Fe", 0.012},   {"Fe(2)", 0.01}, {"Fe(3)", 0.002},
        {"C(4)", 0.0}, {"Cl", 1.5},    {"S(6)", 1.1},  {"N(3)", 0.003}, {"N(-3)", 0.02}, {"N(5)", 0.3}};
    for (const auto& [e, v] : elements)
        s->SetElem(e, v, UNIT_STORED);
    s->SetPhaseSI("Chrysotile(e)", 0);
    s->SetPhaseSI("Natron", 0.3);
    s->SetPhaseValue("Natron", 1.5, UNIT_STORED);
    s->SetPhaseOption("Natron", 1);
    s->SetPhaseSI("CO2(g)", -3.5);
    s->SetPhaseSI("Al(OH)3(e)", -0.5);
    s->SetPhaseValue("Al(OH)3(e)", 0.2, UNIT_STORED);
    s->Part(PART_EXC)->SetValue("NaY", 0.5, UNIT_STORED, 1);
    s->Part(PART_EXC)->SetValue("CaY2", 0.25, UNIT_STORED, 1);
    return s;
}

class SolFileGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(SolFileGolden, WritesTheFormatByteForByteAndReadsItBack)
{
    ScopedLocale locale(GetParam());
    ScratchDir dir("solfile_golden");
    auto s = GoldenRecord();

    ASSERT_EQ(s->WriteSolFile(dir.Path("all.sol"), true, true), 1);
    EXPECT_EQ(dir.Read("all.sol"), soltest::Golden("solfile_all.sol"));
    EXPECT_TRUE(s->ChargeWritten);
    ASSERT_EQ(s->WriteSolFile(dir.Path("main.sol"), false, false), 1);
    EXPECT_EQ(dir.Read("main.sol"), soltest::Golden("solfile_main.sol"));

    // Round trip: a fresh record with the same lists and switches reads the same values back.
    SOL back;
    back.NoNO2 = back.NoNH4 = true;
    ASSERT_EQ(back.ReadSolFile(dir.Path("all.sol")), 1);
    EXPECT_EQ(back.name, "Brunnen 3");
    EXPECT_FALSE(back.PeAbsent);
    for (int i = 0; i <= s->LastMainIndex(PART_CNS); ++i) {
        const std::string c = s->NameAt(PART_CNS, i);
        EXPECT_NEAR(back.Const(c), s->Const(c), 1e-9 * (1 + std::fabs(s->Const(c)))) << c;
        EXPECT_EQ(back.Text(PART_CNS, c), s->Text(PART_CNS, c)) << c;
    }
    for (int i = 0; i <= s->LastIndex(PART_ELM); ++i) {
        if (s->IsRedoxSplit(i))
            continue; // a total carried by its states is not written
        EXPECT_NEAR(back.ElemValueAt(i, UNIT_STORED), s->ElemValueAt(i, UNIT_STORED), 1e-9) << s->NameAt(PART_ELM, i);
    }
    EXPECT_TRUE(back.SiTargetsOn);
    for (int i = 0; i <= s->LastIndex(PART_PHS); ++i) {
        const std::string p = s->NameAt(PART_PHS, i);
        EXPECT_NEAR(back.PhaseSIAt(i), s->PhaseSIAt(i), 1e-12) << p;
        EXPECT_NEAR(back.PhaseValueAt(i, UNIT_STORED), s->PhaseValueAt(i, UNIT_STORED), 1e-12) << p;
        EXPECT_EQ(back.PhaseOptionAt(i), s->PhaseOptionAt(i)) << p;
    }
    EXPECT_NEAR(back.Part(PART_EXC)->Value("NaY", UNIT_STORED, 1), 0.5, 1e-12);
    EXPECT_NEAR(back.Part(PART_EXC)->Value("CaY2", UNIT_STORED, 1), 0.25, 1e-12);

    // Written again, the record read back gives the same file.
    ASSERT_EQ(back.WriteSolFile(dir.Path("again.sol"), true, true), 1);
    EXPECT_EQ(dir.Read("again.sol"), dir.Read("all.sol"));
    EXPECT_EQ(dir.ErrorLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, SolFileGolden, ::testing::Values("C", "de_DE.UTF-8"));

TEST(SolFileWrite, FailedWriteIsReportedAndLeavesTheOldFile)
{
    ScratchDir dir("solfile_fail");
    auto s = GoldenRecord();
    EXPECT_EQ(s->WriteSolFile(dir.Path("missing/x.sol"), true, true), -11);
    EXPECT_NE(dir.ErrorLog().find("missing/x.sol"), std::string::npos);

    dir.Write("keep.sol", "old");
    std::filesystem::permissions(dir.Path(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool cannotWrite = !WriteFileAtomic(dir.Path("probe"), "x"); // root may write anyway
    if (cannotWrite) {
        EXPECT_EQ(s->WriteSolFile(dir.Path("keep.sol"), true, true), -11);
        EXPECT_EQ(dir.Read("keep.sol"), "old");
    }
    std::filesystem::permissions(dir.Path(""), std::filesystem::perms::owner_all);
}

// ---------------------------------------------------------------- reader cases

struct ReadCase {
    const char* what;
    std::string file;     // contents (LF, CR LF or mixed)
    const char* elements; // main element names of the record
    std::function<void()> before;
    std::function<void(SOL&, int result, const std::string& errors)> check;
};

double WaterDensity25()
{
    return 0.99984298 + 1e-6 * (65.4891 * 25 - 8.56272 * 625 + 0.059385 * 15625);
}

// The head of a water file as nerix's record writer puts it (its heading and units line); the "#" keys
// after it are read only in such a file, given in the writer's form and order.
const std::string kOwnHead = "SOLUTION\t1\t# own\n\tunits\tmol/kgw\t\n";

std::vector<ReadCase> ReadCases()
{
    const std::string longLine(10000, 'x');
    const std::string longWord(60, 'w');
    return {
        {"no units line reads mmol/L", "SOLUTION 1\n  temp 25\n  pH 7.5\n  Ca 2\n", "Ca Mg", nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 2);
             EXPECT_DOUBLE_EQ(s.Const("temp"), 25);
         }},
        {"mg/L without density", "units mg/L\r\nCa 40.08\r\npH 7\r\n", "Ca Mg", nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_NEAR(s.Elem("Ca", UNIT_STORED), 1.0, 1e-12);
             EXPECT_DOUBLE_EQ(s.Const("#dens"), 1);
         }},
        {"mg/L with density", "units mg/L\ntemp 25\nCa 40.08\npH 7\n", "Ca Mg",
         [] {
             SOL::SetDensityOn(true);
             SOL::SetDensityMethod(3);
         },
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_NEAR(s.Const("#dens"), WaterDensity25(), 1e-12);
             EXPECT_NEAR(s.Elem("Ca", UNIT_STORED), 1.0 / WaterDensity25(), 1e-12);
             EXPECT_NEAR(s.Elem("Ca", UNIT_MGL), 40.08, 1e-9); // read back with the density
         }},
        // The engine reads one unit for the whole water, wherever its line stands.
        {"a units line after the values holds for them too", "Ca 0.002\nunits mol/kgw\nMg 0.001\npH 7\n", "Ca Mg",
         nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_NEAR(s.Elem("Ca", UNIT_STORED), 2, 1e-12);
             EXPECT_NEAR(s.Elem("Mg", UNIT_STORED), 1, 1e-12);
         }},
        {"Amm, Nzero and Nitrite into the standard states", "pH 7\nAmm 0.5\nNzero 0.25\nNitrite 0.125\n",
         "Ca N(-3) N(0) N(3)", nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_DOUBLE_EQ(s.Elem("N(-3)", UNIT_STORED), 0.5);
             EXPECT_DOUBLE_EQ(s.Elem("N(0)", UNIT_STORED), 0.25);
             EXPECT_DOUBLE_EQ(s.Elem("N(3)", UNIT_STORED), 0.125);
         }},
        {"standard states into Amm, Nzero and Nitrite", "pH 7\nN(-3) 0.5\nN(0) 0.25\nN(3) 0.125\n",
         "Ca Amm Nzero Nitrite", nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_DOUBLE_EQ(s.Elem("Amm", UNIT_STORED), 0.5);
             EXPECT_DOUBLE_EQ(s.Elem("Nzero", UNIT_STORED), 0.25);
             EXPECT_DOUBLE_EQ(s.Elem("Nitrite", UNIT_STORED), 0.125);
         }},
        {"missing pE", "pH 7\nCa 1\n", "Ca", nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_DOUBLE_EQ(s.Const("pE"), 0);
             EXPECT_TRUE(s.PeAbsent);
         }},
        {"pH -2 is refused", "pH -2\nCa 1\n", "Ca", nullptr,
         [](SOL& s, int r, const std::string& errors) {
             EXPECT_EQ(r, -60);
             EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 1); // the values read stay
             EXPECT_NE(errors.find(">>> ERROR: pH<0 in file \""), std::string::npos);
             EXPECT_NE(errors.find("\t[class SOL]"), std::string::npos);
         }},
        {"pH -1.49 is accepted", "pH -1.49\n", "Ca", nullptr,
         [](SOL&, int r, const std::string& errors) {
             EXPECT_EQ(r, 1);
             EXPECT_EQ(errors, "");
         }},
        {"quoted texts",
         kOwnHead
             + "\tpH\t7\n\t#name1\t0\t\"two words\"\n\t#name2\t0\ttwo words\n\t#name3\t0\t\"open end\n"
               "\t#head1\t0\t\"\"\n",
         "Ca", nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_EQ(s.Text(PART_CNS, "#name1"), "two words");
             EXPECT_EQ(s.Text(PART_CNS, "#name2"), "two");
             EXPECT_EQ(s.Text(PART_CNS, "#name3"), "open end");
             EXPECT_EQ(s.Text(PART_CNS, "#head1"), "kept"); // an empty quoted text leaves the old one
         }},
        {"phase line with dissolve_only",
         "units mol/kgw\npH 7\nCalcite 0.5 0.001 \"dissolve_only\"\nGypsum -1 0 precipitate_only\n", "Ca", nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_TRUE(s.SiTargetsOn);
             EXPECT_DOUBLE_EQ(s.PhaseSI("Calcite"), 0.5);
             EXPECT_NEAR(s.Part(PART_PHS)->Value("Calcite", UNIT_STORED, 1), 1.0, 1e-12);
             EXPECT_EQ(s.Part(PART_PHS)->OptionAt(s.Part(PART_PHS)->elem("Calcite")), 1);
             EXPECT_EQ(s.Part(PART_PHS)->OptionAt(s.Part(PART_PHS)->elem("Gypsum")), 2);
         }},
        {"a long line is read whole and the reading goes on",
         kOwnHead + "\tpH\t7\n\t#head2\t0\t" + longWord + "\n\tCa\t1e-3\n# " + longLine + "\n\tMg\t3e-3\n", "Ca Mg",
         nullptr,
         [longWord](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_NEAR(s.Elem("Mg", UNIT_STORED), 3, 1e-12);
             EXPECT_EQ(s.Text(PART_CNS, "#head2"), longWord);
         }},
        {"charge marker behind an empty text is no text", "\tpH\t7.000000e+00\t\tcharge\n\ttemp\t1.0e+01\t\n", "Ca",
         nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_DOUBLE_EQ(s.Const("pH"), 7);
             EXPECT_EQ(s.Text(PART_CNS, "pH"), "");
         }},
        {"name from the SOLUTION line", "SOLUTION\t1\t# Well 7 north\n\tpH\t7\t\n", "Ca", nullptr,
         [](SOL& s, int, const std::string&) { EXPECT_EQ(s.name, "Well 7 north"); }},
        {"CR line ends of old Mac programs", "SOLUTION 1 # Mac\r\tpH\t7.5\r\tCa\t2\r\tMg\t0.5\rEND\r", "Ca Mg", nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_EQ(s.name, "Mac");
             EXPECT_DOUBLE_EQ(s.Const("pH"), 7.5);
             EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 2);
             EXPECT_DOUBLE_EQ(s.Elem("Mg", UNIT_STORED), 0.5);
         }},
        {"name from a TITLE line", "TITLE Spring water\nSOLUTION 1\npH 7\n", "Ca", nullptr,
         [](SOL& s, int, const std::string&) { EXPECT_EQ(s.name, "Spring water"); }},
        // Names as the engine and other programs write them; the lines of a water after a TITLE are
        // read as the format has them (text lines of the TITLE are its text).
        {"name on the SOLUTION line without a mark", "SOLUTION 1  Brunnen 3\npH 7\nCa 2\n", "Ca", nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_EQ(s.name, "Brunnen 3");
         }},
        {"the SOLUTION line names the water before a TITLE", "TITLE Messreihe 7\nSOLUTION 1 Brunnen 3\npH 7\n", "Ca",
         nullptr, [](SOL& s, int, const std::string&) { EXPECT_EQ(s.name, "Brunnen 3"); }},
        {"water lines after a TITLE line", "TITLE Brunnen 3\nsampled in May\nunits mmol/L\npH 7.2\nCa 2\n", "Ca",
         nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_EQ(s.name, "Brunnen 3");
             EXPECT_DOUBLE_EQ(s.Const("pH"), 7.2);
             EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 2);
         }},
        {"a name in UTF-8 without its mark",
         "SOLUTION 1 Brunnen S\xC3\xBC"
         "d-\xC3\x96st\npH 7\n",
         "Ca", nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_EQ(s.name,
                       "Brunnen S\xFC"
                       "d-\xD6st");
         }},
        {"a name in code page 1252",
         "SOLUTION 1 Brunnen S\xFC"
         "d-\xD6st\npH 7\n",
         "Ca", nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_EQ(s.name,
                       "Brunnen S\xFC"
                       "d-\xD6st");
         }},
        {"a name in UTF-8 with its mark",
         "\xEF\xBB\xBFSOLUTION 1 # Brunnen S\xC3\xBC"
         "d\npH 7\n",
         "Ca", nullptr,
         [](SOL& s, int, const std::string&) {
             EXPECT_EQ(s.name,
                       "Brunnen S\xFC"
                       "d");
         }},
        {"#charge line", kOwnHead + "\tpH\t7\n\t#charge\tMg\n", "Ca Mg", nullptr,
         [](SOL& s, int, const std::string&) { EXPECT_EQ(s.ChargeEntry(), 1); }},
        {"#charge pH", kOwnHead + "\tpH\t7\n\t#charge\tpH\n", "Ca Mg", nullptr,
         [](SOL& s, int, const std::string&) { EXPECT_EQ(s.ChargeEntry(), -2); }},
        {"a unit the reader does not know is refused, not read as mol", "units mg/m3\nCa 0.002\n", "Ca", nullptr,
         [](SOL& s, int r, const std::string& errors) {
             EXPECT_EQ(r, -17);
             EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 0);
             EXPECT_NE(errors.find("line 1: units \"mg/m3\" is no unit of water files"), std::string::npos);
         }},
        {"the density of a molar file is kept", kOwnHead + "\tpH\t7\n\t#dens\t1.0213\n\tCa\t2e-3\n", "Ca", nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_DOUBLE_EQ(s.StoredDensity, 1.0213);
         }},
        {"a mass file keeps no density: the reader divides by one of its own",
         "units mg/L\npH 7\nCa 40\n#dens 1.0213\n", "Ca", nullptr,
         [](SOL& s, int, const std::string&) { EXPECT_DOUBLE_EQ(s.StoredDensity, 0); }},
    };
}

TEST(SolFileRead, Cases)
{
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("solfile_read");
        soltest::Names n = FileNames();
        n.main[1] = c.elements;
        n.extra[1] = "";
        n.main[2] = "Calcite Gypsum";
        soltest::UseNames(n);
        SOL::SetChargeName("no");
        SOL::SetDensityOn(false);
        SOL::SetDensityMethod(6);
        if (c.before)
            c.before();
        SOL s;
        s.SetText(PART_CNS, "#head1", "kept");
        dir.Write("in.sol", c.file);
        const int r = s.ReadSolFile(dir.Path("in.sol"));
        c.check(s, r, dir.ErrorLog());
        SOL::SetDensityOn(false);
        SOL::SetDensityMethod(6);
    }
}

TEST(SolFileRead, MissingFileIsReportedAndKeepsPe)
{
    ScratchDir dir("solfile_missing");
    soltest::UseNames(FileNames());
    SOL s;
    s.SetConst("pE", 3.5);
    EXPECT_EQ(s.ReadSolFile(dir.Path("nope.sol")), -10);
    EXPECT_DOUBLE_EQ(s.Const("pE"), 3.5);
    EXPECT_NE(dir.ErrorLog().find(">>> ERROR: No file \"" + dir.Path("nope.sol") + "\" !\t[class SOL]"), std::string::npos);

    SOL fromFile(dir.Path("nope.sol"));
    EXPECT_NE(fromFile.Const("pE"), -999);
}

TEST(SolFileRead, MissingPeIsLeftOutWhenWrittenAgain)
{
    ScratchDir dir("solfile_pe");
    soltest::UseNames(FileNames());
    SOL::SetChargeName("no");
    dir.Write("in.sol", "SOLUTION 1\n temp 20\n pH 8\n Ca 1\n");
    SOL s(dir.Path("in.sol"));
    EXPECT_TRUE(s.PeAbsent);
    ASSERT_EQ(s.WriteSolFile(dir.Path("out.sol"), false, false), 1);
    const std::string out = dir.Read("out.sol");
    EXPECT_EQ(out.find("\tpE\t"), std::string::npos);
    EXPECT_NE(out.find("\tpH\t8.000000e+00\t\r\n"), std::string::npos);
}

// Every kind of line the reader knows, with a good number, a German decimal comma and a word: the
// good number is read, the other two refuse the whole file with its line, key and word.
TEST(SolFileRead, ValuesThatAreNoNumberOnEveryKindOfLine)
{
    struct Line {
        const char* what;
        const char* elements; // main element names of the record
        const char* key;
        const char* entry;    // where the value goes
        int part;
    };
    const Line lines[] = {
        {"element", "Ca Mg", "Ca", "Ca", PART_ELM},
        {"element with a state", "Ca Fe(2)", "Fe(2)", "Fe(2)", PART_ELM},
        {"Amm for N(-3)", "Ca N(-3)", "Amm", "N(-3)", PART_ELM},
        {"N(-3) for Amm", "Ca Amm", "N(-3)", "Amm", PART_ELM},
        {"Nitrite for N(3)", "Ca N(3)", "Nitrite", "N(3)", PART_ELM},
        {"N(5)", "Ca N(5)", "N(5)", "N(5)", PART_ELM},
        {"constant", "Ca", "temp", "temp", PART_CNS},
        {"phase: saturation index", "Ca", "Calcite", "Calcite", PART_PHS},
        {"exchange species", "Ca", "NaY", "NaY", PART_EXC},
    };
    struct Value {
        const char* text;
        bool good;
    };
    const Value values[] = {{"1.5e-3", true}, {"1,5e-3", false}, {"1,5", false}, {"viel", false}};

    for (const Line& l : lines) {
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(l.what) + " " + v.text);
            ScratchDir dir("solfile_nonumber");
            soltest::Names n = FileNames();
            n.main[1] = l.elements;
            n.extra[1] = "";
            n.main[2] = "Calcite";
            soltest::UseNames(n);
            SOL s;
            s.SetConst("pH", 8.5);
            s.SetText(PART_CNS, "#name1", "before");
            dir.Write("in.sol", std::string("SOLUTION 1 # Brunnen\r\n\tpH\t7.25\r\n\t") + l.key + "\t" + v.text +
                                    (l.part == PART_PHS ? "\t0" : "") + "\r\nEND\r\n");
            SolFileFault fault;
            const int r = s.ReadSolFile(dir.Path("in.sol"), &fault);
            if (v.good) {
                EXPECT_EQ(r, 1);
                EXPECT_EQ(fault.kind, SolFileFault::None);
                EXPECT_DOUBLE_EQ(s.Const("pH"), 7.25);
                // (an exchanger is given in mol, as the engine reads it, whatever the unit of the water)
                const double read = l.part == PART_CNS   ? s.Const(l.entry)
                                    : l.part == PART_PHS ? s.PhaseSI(l.entry)
                                    : l.part == PART_EXC ? s.Part(l.part)->Value(l.entry, UNIT_MOLL, 1.0)
                                                         : s.Part(l.part)->Value(l.entry, UNIT_STORED, 1.0);
                EXPECT_DOUBLE_EQ(read, 1.5e-3);
            } else {
                EXPECT_EQ(r, -14);
                EXPECT_EQ(fault.kind, SolFileFault::NoNumber);
                EXPECT_EQ(fault.line, 3);
                EXPECT_EQ(fault.key, l.key);
                EXPECT_EQ(fault.text, v.text);
                EXPECT_DOUBLE_EQ(s.Const("pH"), 8.5); // nothing of the file was taken
                EXPECT_EQ(s.Text(PART_CNS, "#name1"), "before");
                EXPECT_EQ(s.name, "");
                EXPECT_NE(dir.ErrorLog().find("line 3: " + std::string(l.key) + " \"" + v.text + "\" is no number"),
                          std::string::npos);
            }
        }
    }
}

TEST(SolFileRead, PhaseAmountThatIsNoNumber)
{
    ScratchDir dir("solfile_phaseamount");
    soltest::Names n = FileNames();
    n.main[2] = "Calcite";
    soltest::UseNames(n);
    dir.Write("in.sol", "SOLUTION 1\n pH 7\nEQUILIBRIUM_PHASES 1\n Calcite 0 0,5\n");
    SOL s;
    SolFileFault fault;
    EXPECT_EQ(s.ReadSolFile(dir.Path("in.sol"), &fault), -14);
    EXPECT_EQ(fault.line, 4);
    EXPECT_EQ(fault.text, "0,5");
}

// Files the reader cannot read are refused whole; a UTF-8 byte-order mark is skipped.
TEST(SolFileRead, EncodingsSizeAndFilesWithoutAWater)
{
    ScratchDir dir("solfile_encoding");
    soltest::UseNames(FileNames());
    const std::string water = "SOLUTION 1 # M\xC3\xBChlbach\r\n\tpH\t7.5\r\n\tCa\t2\r\n";

    struct Case {
        const char* what;
        std::string bytes;
        int result;
        SolFileFault::Kind kind;
    };
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("SOLUTION 1\r\n\tpH\t7.5\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string large = water;
    while (large.size() <= SOL::MaxSolFileBytes)
        large += "# a comment line that no water needs, again and again and again\r\n";
    const Case cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + water, 1, SolFileFault::None},
        {"UTF-16 with its mark", utf16, -13, SolFileFault::Encoding},
        {"UTF-16 without a mark", utf16.substr(2), -13, SolFileFault::Encoding},
        {"no line of a water", "Hello,\r\nthis is a letter.\r\n", -15, SolFileFault::NothingKnown},
        {"empty file", "", -15, SolFileFault::NothingKnown},
        {"larger than 1 MB", large, -12, SolFileFault::TooLarge},
        // The engine input would end at the NUL: every run would compute another water.
        {"UTF-8 with a byte-order mark and a NUL", "\xEF\xBB\xBF" + water + std::string("\tMg\t1\0\r\n", 7), -13,
         SolFileFault::NulByte},
        {"a NUL in an 8-bit file", water + std::string("\0\tMg\t1\r\n", 7), -13, SolFileFault::NulByte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("in.sol", c.bytes);
        SOL s;
        s.SetConst("pH", 8.5);
        SolFileFault fault;
        EXPECT_EQ(s.ReadSolFile(dir.Path("in.sol"), &fault), c.result);
        EXPECT_EQ(fault.kind, c.kind);
        if (c.result == 1) {
            EXPECT_EQ(s.name, "M\xFChlbach"); // the name kept, in the records' code page
            EXPECT_DOUBLE_EQ(s.Const("pH"), 7.5);
            EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 2);
        } else {
            EXPECT_DOUBLE_EQ(s.Const("pH"), 8.5);
        }
        if (c.kind == SolFileFault::NulByte) {
            EXPECT_EQ(fault.line, 4);
            EXPECT_NE(dir.ErrorLog().find("line 4: a NUL byte"), std::string::npos);
        }
        if (c.kind == SolFileFault::TooLarge) {
            EXPECT_EQ(fault.size, c.bytes.size());
            EXPECT_NE(dir.ErrorLog().find(std::to_string(c.bytes.size()) + " bytes"), std::string::npos);
        }
    }
}

// Lines that would make the run compute another water than the file's: refused whole, naming the
// line, its first word and the word; the same lines with a value that is no such fault are read.
TEST(SolFileRead, UnitsNegativeAmountsAndAPhWithoutValue)
{
    struct Case {
        const char* line;
        int result;
        SolFileFault::Kind kind;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"units\t\xB5mol/L", -17, SolFileFault::UnknownUnit, "units", "\xB5mol/L"},
        {"units\tmg/m3", -17, SolFileFault::UnknownUnit, "units", "mg/m3"},
        {"units\tmol/mL", -17, SolFileFault::UnknownUnit, "units", "mol/mL"},
        {"units", -17, SolFileFault::UnknownUnit, "units", ""},
        {"Mg\t-0.5", -18, SolFileFault::Negative, "Mg", "-0.5"},
        {"Calcite\t0\t-1e-3", -18, SolFileFault::Negative, "Calcite", "-1e-3"},
        {"NaY\t-2", -18, SolFileFault::Negative, "NaY", "-2"},
        {"pH", -19, SolFileFault::NoValue, "pH", ""},
        // read: the units nerix writes and takes, a negative saturation index, a negative pe
        {"units\tmol/kgw", 1, SolFileFault::None, "", ""},
        {"units\tmmol/L", 1, SolFileFault::None, "", ""},
        {"units\tmg/kgw", 1, SolFileFault::None, "", ""},
        {"units\tppm", 1, SolFileFault::None, "", ""},
        {"units\tmeq/L", 1, SolFileFault::None, "", ""},
        {"units\tug/L", 1, SolFileFault::None, "", ""},
        {"units\tppb", 1, SolFileFault::None, "", ""},
        {"units\tg/L", 1, SolFileFault::None, "", ""},
        {"Calcite\t-0.5\t0", 1, SolFileFault::None, "", ""},
        {"pE\t-3", 1, SolFileFault::None, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScratchDir dir("solfile_refused");
        soltest::Names n = FileNames();
        n.main[1] = "Ca Mg";
        n.extra[1] = "";
        n.main[2] = "Calcite";
        soltest::UseNames(n);
        SOL s;
        s.SetConst("pH", 8.5);
        dir.Write("in.sol",
                  std::string("SOLUTION 1 # Brunnen\r\n\tpH\t7.25\r\n\tCa\t2\r\n\t") + c.line + "\r\nEND\r\n");
        SolFileFault fault;
        EXPECT_EQ(s.ReadSolFile(dir.Path("in.sol"), &fault), c.result);
        EXPECT_EQ(fault.kind, c.kind);
        if (c.result == 1) {
            EXPECT_DOUBLE_EQ(s.Const("pH"), 7.25);
            continue;
        }
        EXPECT_EQ(fault.line, 4);
        EXPECT_EQ(fault.key, c.key);
        EXPECT_EQ(fault.text, c.text);
        EXPECT_DOUBLE_EQ(s.Const("pH"), 8.5); // nothing of the file was taken
        EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 0);
        EXPECT_NE(dir.ErrorLog().find("line 4: " + std::string(c.key)), std::string::npos);
    }
}

// What the engine reads of a water: pH, pe, temperature and calcium (mmol per kg of water), or
// nothing when it refuses the water.
struct EngineReading {
    bool read = false;
    double pH = 0, pe = 0, temp = 0, ca = 0;
    std::string errors;
};

EngineReading EngineReads(const std::string& block)
{
    EngineReading r;
    const int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    const std::string database = std::string(NERIX_SOURCE_DIR) + "/data/LIB/wateq4f.dat";
    EXPECT_EQ(LoadDatabase(id, database.c_str()), 0);
    const std::string input =
        block + "SELECTED_OUTPUT\n -reset false\n -pH\n -pe\n -temperature\n -totals Ca\nEND\n";
    r.read = RunString(id, input.c_str()) == 0 && GetSelectedOutputStringLineCount(id) >= 2;
    r.errors = GetErrorString(id);
    if (r.read) {
        std::istringstream values(GetSelectedOutputStringLine(id, 1));
        values >> r.pH >> r.pe >> r.temp >> r.ca;
        r.ca *= 1000;
    }
    DestroyIPhreeqc(id);
    return r;
}

// Lines of a water file as the engine reads them: the units (compared whole, in any case, wherever the
// line stands, with or without its dash), the options in any case and with a dash, a unit on an
// element line, lines without their number, words that are no names, a second water. The reader reads
// each as the engine does, or refuses it naming the line; what the engine refuses it refuses too. (A
// non-breaking space, as a copy from a web page puts it, is read as the blank it stands for.)
TEST(SolFileRead, LinesAsTheEngineReadsThemOrRefused)
{
    using K = SolFileFault::Kind;
    struct Case {
        const char* lines; // of the SOLUTION block, in place of "@"
        K refused;         // None: read
        int line;          // of the refusal
        double ca;         // mmol/L as read
        double pH = 7, temp = 25, pe = 4;
        const char* hint = "";
        bool asMeant = false; // read as meant where the engine refuses
    };
    const Case cases[] = {
        // units lines
        {"units mg/L\npH 7\nCa 40.08\n", K::None, 0, 1},
        {"units MG/L\npH 7\nCa 40.08\n", K::None, 0, 1},
        {"units mmol/kgw\npH 7\nCa 2\n", K::None, 0, 2},
        {"-units mg/L\npH 7\nCa 40.08\n", K::None, 0, 1},
        {"pH 7\nCa 40.08\nunits mg/L\n", K::None, 0, 1},
        {"units mg/m3\npH 7\nCa 40080\n", K::UnknownUnit, 2, 0},
        {"units mol/m3\npH 7\nCa 1\n", K::UnknownUnit, 2, 0},
        {"units mg/dL\npH 7\nCa 4\n", K::UnknownUnit, 2, 0},
        {"units mg/mL\npH 7\nCa 0.04\n", K::UnknownUnit, 2, 0},
        {"units mol/mL\npH 7\nCa 1e-6\n", K::UnknownUnit, 2, 0},
        {"units mg/g\npH 7\nCa 0.04\n", K::UnknownUnit, 2, 0},
        {"units ppmv\npH 7\nCa 40\n", K::UnknownUnit, 2, 0},
        // every unit of the engine, per litre, kg of water or of solution, with its prefixes
        {"units ug/L\npH 7\nCa 40080\n", K::None, 0, 1},
        {"units ppb\npH 7\nCa 40080\n", K::None, 0, 1},
        {"units ppt\npH 7\nCa 0.04008\n", K::None, 0, 1},
        {"units g/L\npH 7\nCa 0.04008\n", K::None, 0, 1},
        {"units ng/kgw\npH 7\nCa 40080000\n", K::None, 0, 1},
        {"units umol/L\npH 7\nCa 1000\n", K::None, 0, 1},
        {"units nmol/kgw\npH 7\nCa 1000000\n", K::None, 0, 1},
        {"units meq/L\npH 7\nCa 1\n", K::None, 0, 1},
        {"units ueq/kgw\npH 7\nCa 1000\n", K::None, 0, 1},
        {"units mg/kgs\npH 7\nCa 40.08\n", K::None, 0, 1},
        {"units mol/kg\npH 7\nCa 0.001\n", K::None, 0, 1},
        {"units mg/L\npH 7\nCa 40.08\nunits mmol/L\n", K::UnitsTwice, 5, 0, 7, 25, 4, "mg/L"},
        // a unit on an element line is no unit: the engine takes it for a phase
        {"units mg/L\npH 7\nCa 2.1 mmol/L\n", K::UnitOnLine, 4, 0},
        {"units mg/L\npH 7\nCa 84300 ug/L\n", K::UnitOnLine, 4, 0},
        {"pH 7\nCa 1 Calcite 0\n", K::UnexpectedWord, 3, 0},
        {"pH 7\nCa 1 # 40 ppm\n", K::None, 0, 1},
        // options in any case, with a dash
        {"-pH 6.9\nCa 1\n", K::None, 0, 1, 6.9},
        {"PH 6.9\nCa 1\n", K::None, 0, 1, 6.9},
        {"pH 7\nTemp 12\nCa 1\n", K::None, 0, 1, 7, 12},
        {"pH 7\ntemperature 12\nCa 1\n", K::None, 0, 1, 7, 12},
        {"pH 7\n-t 12\nCa 1\n", K::None, 0, 1, 7, 12},
        {"pH 7\npe 6\nCa 1\n", K::None, 0, 1, 7, 25, 6},
        {"pH 7\n-pe 6\nCa 1\n", K::None, 0, 1, 7, 25, 6},
        {"Ca 1\n", K::NoPh, 0, 0},
        // lines without their number
        {"pH 7\nCa\n", K::NoValue, 3, 0},
        {"pH 7\ntemp\nCa 1\n", K::NoValue, 3, 0},
        {"pH 7\npE\nCa 1\n", K::NoValue, 3, 0},
        {"-pH\nCa 1\n", K::NoValue, 2, 0},
        // first words that are no names
        {"pH 7\nca 1\n", K::UnknownWord, 3, 0, 7, 25, 4, "Ca"},
        {"pH 7\nCa+2 1\n", K::UnknownWord, 3, 0, 7, 25, 4, "Ca"},
        {"pH 7\nCalcium 1\n", K::UnknownWord, 3, 0},
        {"pH 7\nCa\xA0"
         "1\n",
         K::None, 0, 1, 7, 25, 4, "", true},
        {"pH 7\nCa\xA0 1\n", K::None, 0, 1, 7, 25, 4, "", true},
        {"pH 7\n-isotope 13C 1\nCa 1\n", K::NotRead, 3, 0},
        // a litre of 1.02 kg holds 1/1.02 of the amount in a kg of water; the water's mass changes no
        // concentration
        {"pH 7\ndensity 1.02\nCa 1\n", K::None, 0, 1}, // (the engine's unit where none is given: mmol/kgw)
        {"units mmol/L\ndensity 1.02\npH 7\nCa 1\n", K::None, 0, 1 / 1.02},
        {"units mg/L\ndensity 1.02\npH 7\nCa 40.08\n", K::None, 0, 1 / 1.02},
        {"units mmol/kgw\ndensity 1.02\npH 7\nCa 1\n", K::None, 0, 1},
        {"pH 7\nwater 0.5\nCa 1\n", K::None, 0, 1},
        {"pH 7\ndensity 0\nCa 1\n", K::DensityRange, 3, 0},
        {"units mg/L\ndensity 0.3\npH 7\nCa 1\n", K::DensityRange, 3, 0},
        {"units mg/L\ndensity 3.5\npH 7\nCa 1\n", K::DensityRange, 3, 0},
        {"units mg/L\ndensity 2.9\npH 7\nCa 40.08\n", K::None, 0, 1 / 2.9},
        {"pH 7\n-water -1\nCa 1\n", K::WaterMass, 3, 0},
        {"pH 7\n-water 0\nCa 1\n", K::WaterMass, 3, 0},
        // several statements on a line, a line continued
        {"pH 7; temp 12\nCa 1\n", K::None, 0, 1, 7, 12},
        {"pH 7 ;temp 12; Ca 1 # ; Mg 3\n", K::None, 0, 1, 7, 12},
        {"pH 7\nCa \\\n  1\ntemp 12\n", K::None, 0, 1, 7, 12},
        {"pH 7\nCa 1 # a note \\\ntemp 12\n", K::None, 0, 1, 7, 12},
        {"pH 7; Ca 1; foo 3\n", K::UnknownWord, 2, 0},
        // a number in a form the engine does not read
        {"pH +-7\nCa 1\n", K::NoNumber, 2, 0},
        {"pH 7\nCa -+1\n", K::NoNumber, 3, 0},
        {"pH 7\nCa ++1\n", K::NoNumber, 3, 0},
        {"pH 7\nCa +1\n", K::None, 0, 1},
        // the values nerix takes for every water, the engine's spellings of redox states
        {"pH 7\ndensity 1\nCa 1\n", K::None, 0, 1},
        {"pH 7\n-water 1\nCa 1\n", K::None, 0, 1},
        {"pH 7\n-w 1.0\nCa 1\n", K::None, 0, 1},
        {"pH 7\nC(+4) 2\nCa 1\nC(4) 2\n", K::ElementTwice, 5, 0},
        // an element given twice, also under another of its names
        {"pH 7\nCa 1\nMg 1\nCa 2\n", K::ElementTwice, 5, 0},
        // a unit on an element line that is the unit of the file (the engine of this program refuses it)
        {"units mg/L\npH 7\nCa 40.08 mg/L\n", K::None, 0, 1, 7, 25, 4, "", true},
        {"units mg/L\npH 7\nCa 40.08 MG/L\n", K::None, 0, 1, 7, 25, 4, "", true},
        {"pH 7\nCa 1 mmol/kgw\n", K::UnitOnLine, 3, 0},
        // a second water, another block, a water after END
        {"pH 7\nCa 1\nSOLUTION 2\npH 8\nCa 2\n", K::SecondWater, 4, 0},
        {"pH 7\nCa 1\nREACTION 1\nNaCl 1\n", K::OtherBlock, 4, 0},
        {"pH 7\nCa 1\nEND\nCa 3\n", K::AfterEnd, 5, 0},
        {"pH 7\nCa 1\nEND\nDUMP\n -all\n", K::OtherBlock, 5, 0},
        {"pH 7\nCa 1\nSELECTED_OUTPUT_RAW\n", K::OtherBlock, 4, 0},
        {"pH 7\nCa 1\nEXCHANGE 1\nCaX2 0.01\n", K::UnknownWord, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ScratchDir dir("solfile_engine");
        soltest::Names n = FileNames();
        n.main[2] = "Calcite";
        soltest::UseNames(n);
        SOL::SetChargeName("no");
        const std::string block = std::string("SOLUTION 1\n") + c.lines;
        dir.Write("in.sol", block + "END\n");
        SOL s;
        s.SetConst("pH", 8.5);
        SolFileFault fault;
        const int r = s.ReadSolFile(dir.Path("in.sol"), &fault);
        EXPECT_EQ(fault.kind, c.refused);
        const EngineReading engine = EngineReads(block);
        if (c.refused != K::None) {
            EXPECT_LT(r, 0);
            EXPECT_EQ(fault.line, c.line);
            EXPECT_EQ(fault.hint, c.hint);
            EXPECT_EQ(fault.otherLine, c.refused == K::ElementTwice ? 3 : 0);
            EXPECT_DOUBLE_EQ(s.Const("pH"), 8.5); // nothing of the file was taken
            continue;
        }
        EXPECT_EQ(r, 1);
        EXPECT_NEAR(s.Elem("Ca", UNIT_MMOLL), c.ca, 1e-9);
        EXPECT_DOUBLE_EQ(s.Const("pH"), c.pH);
        EXPECT_DOUBLE_EQ(s.Const("temp"), c.temp); // 25 degrees C where no line gives it, as in the engine
        // The engine reads the same water (molal, so within the mass of the solutes), or refuses a
        // water that nerix reads as meant.
        EXPECT_EQ(engine.read, !c.asMeant) << engine.errors;
        if (engine.read) {
            EXPECT_NEAR(engine.ca, c.ca, c.ca * 1e-3);
            EXPECT_DOUBLE_EQ(engine.pH, c.pH);
            EXPECT_DOUBLE_EQ(engine.temp, c.temp);
            EXPECT_DOUBLE_EQ(engine.pe, c.pe);
        }
    }
}

// Another program's CO2(g) line, where nerix's mineral list has no CO2(g), is the open CO2 system that
// "#pCO2" holds (log10 of the pressure in atm; one atmosphere held a hair off 0, which is none), and the
// engine input of the record gives it again. A supply below the engine's default or an option would
// compute more CO2 than the file allows: refused, naming the line and the word.
TEST(SolFileRead, AnotherProgramsCo2LineIsTheOpenCo2System)
{
    using K = SolFileFault::Kind;
    const struct {
        const char* line;
        K refused;
        double pco2; // "#pCO2" as read
        const char* word = "";
    } cases[] = {
        {"CO2(g) -2.5 10\n", K::None, -2.5},
        {"  CO2(g)\t-3.5\n", K::None, -3.5},
        {"CO2(g) -1 100 # a larger supply\n", K::None, -1},
        {"CO2(g) 0 10\n", K::None, -1e-12},
        {"CO2(g) -2.5 0.01\n", K::Co2Supply, 0, "0.01"},
        {"CO2(g) -2.5 0\n", K::Co2Supply, 0, "0"},
        {"CO2(g) -2.5 10 dissolve_only\n", K::Co2Supply, 0, "dissolve_only"},
        {"CO2(g) -2,5 10\n", K::NoNumber, 0, "-2,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScratchDir dir("solfile_co2");
        soltest::Names n = FileNames();
        n.main[1] = "Na C(4)";
        n.main[2] = "Calcite";
        soltest::UseNames(n);
        dir.Write("in.sol", std::string("SOLUTION 1\npH 7\nNa 2\nC(4) 2\nEQUILIBRIUM_PHASES 1\n") + c.line + "END\n");
        SOL s;
        SolFileFault fault;
        const int r = s.ReadSolFile(dir.Path("in.sol"), &fault);
        EXPECT_EQ(fault.kind, c.refused);
        if (c.refused != K::None) {
            EXPECT_LT(r, 0);
            EXPECT_EQ(fault.line, 6);
            EXPECT_EQ(fault.text, c.word);
            continue;
        }
        EXPECT_EQ(r, 1);
        EXPECT_DOUBLE_EQ(s.Const("#pCO2"), c.pco2);
        std::ostringstream os;
        s.WriteEquiPhases(os, 1, false);
        std::ostringstream value;
        filenum::Put(value, c.pco2);
        EXPECT_NE(os.str().find("CO2(g)\t" + value.str() + "\n"), std::string::npos) << os.str();
    }
}

// An Alkalinity line gives the carbonate of a water that holds no "#Alk" line of nerix's: read into
// "#Alk" (eq/L) as the engine reads it (equivalents of a molar unit; a mass by the database's weight
// of an equivalent, 50.05 in wateq4f, by its formula after "as", CaCO3 50.0455 and HCO3 61.0173, or
// per the gfw given), or refused where the engine refuses (beside a C(4) amount, a formula it cannot
// weigh). The Alkalinity line of nerix's own file is the engine's copy of its "#Alk"; a "#Alk" line in
// another program's file is a comment.
TEST(SolFileRead, AnAlkalinityLineIsReadAsTheEngineReadsIt)
{
    using K = SolFileFault::Kind;
    struct Case {
        const char* lines;
        K refused;
        double alk; // eq/L as read
    };
    const Case cases[] = {
        {"units mmol/L\npH 7\nAlkalinity 2.5\n", K::None, 2.5e-3},
        {"units mol/kgw\npH 7\nAlk 0.0025\n", K::None, 2.5e-3},
        {"units mg/L\npH 7\nAlkalinity 125.125\n", K::None, 2.5e-3},
        {"units mg/L\npH 7\nAlkalinity 125.11375 as CaCO3\n", K::None, 2.5e-3},
        {"units ppm\npH 7\nAlkalinity 152.55 gfw 61.02\n", K::None, 2.5e-3},
        {"units mg/L\npH 7\nAlkalinity 152.54325 as HCO3\n", K::None, 2.5e-3},
        {"units ug/L\npH 7\nAlkalinity 152543.25 as HCO3-\n", K::None, 2.5e-3},
        {"units meq/L\npH 7\nAlkalinity 2.5 as HCO3\n", K::None, 2.5e-3},
        {"units mg/L\npH 7\nAlkalinity 150 as Xq3\n", K::OtherMass, 0},
        {"units mg/L\npH 7\nAlkalinity 150 as NaCl\n", K::OtherMass, 0},
        {"units mg/L\npH 7\nAlkalinity 2.5 mmol/L\n", K::UnitOnLine, 0},
        {"units mmol/L\npH 7\nAlkalinity\n", K::NoValue, 0},
        {"units mmol/L\npH 7\nAlkalinity -2.5\n", K::Negative, 0},
        {"units mmol/L\npH 7\nC(4) 2\nAlkalinity 2.5\n", K::AlkalinityAndC4, 0},
        {"SOLUTION 1 # nerix example_water\n#Alk\t0.002\tON\n#---------------------------------\n\tunits\tmg/L\n"
         "\tpH   \t7\nAlkalinity \t100.08\n",
         K::None, 2e-3},
        {"units mmol/L\n#Alk 4.9 mmol/L\npH 7\nAlkalinity 2.5\n", K::None, 2.5e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ScratchDir dir("solfile_alkalinity");
        soltest::UseNames(FileNames());
        SOL::SetChargeName("no");
        const std::string lines = c.lines;
        dir.Write("in.sol", (lines.rfind("SOLUTION", 0) == 0 ? "" : "SOLUTION 1\n") + lines + "END\n");
        SOL s;
        SolFileFault fault;
        const int r = s.ReadSolFile(dir.Path("in.sol"), &fault);
        EXPECT_EQ(fault.kind, c.refused);
        if (c.refused != K::None) {
            EXPECT_LT(r, 0);
            EXPECT_GT(fault.line, 0);
            continue;
        }
        EXPECT_EQ(r, 1);
        EXPECT_NEAR(s.Const("#Alk"), c.alk, c.alk * 1e-4);
        EXPECT_EQ(s.Text(PART_CNS, "#Alk"), "ON");
    }
    // Where the engine reads an Alkalinity line itself, it reads the same alkalinity (eq/kgw, so within
    // the mass of the solutes); beside C(4) it refuses too.
    for (const char* lines :
         {"units mmol/L\npH 7\nAlkalinity 2.5\n", "units mg/L\npH 7\nAlkalinity 125.125\n",
          "units mg/L\npH 7\nAlkalinity 125.11375 as CaCO3\n", "units mg/L\npH 7\nAlkalinity 152.54325 as HCO3\n",
          "units ppm\npH 7\nAlkalinity 152.55 gfw 61.02\n", "units meq/L\npH 7\nAlkalinity 2.5 as HCO3\n"}) {
        SCOPED_TRACE(lines);
        const int id = CreateIPhreeqc();
        const std::string database = std::string(NERIX_SOURCE_DIR) + "/data/LIB/wateq4f.dat";
        ASSERT_EQ(LoadDatabase(id, database.c_str()), 0);
        SetSelectedOutputStringOn(id, 1);
        const std::string input =
            std::string("SOLUTION 1\n") + lines + "SELECTED_OUTPUT\n -reset false\n -alkalinity\nEND\n";
        ASSERT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
        EXPECT_NEAR(std::stod(GetSelectedOutputStringLine(id, 1)), 2.5e-3, 1e-6);
        DestroyIPhreeqc(id);
    }
    EXPECT_FALSE(EngineReads("SOLUTION 1\nunits mmol/L\npH 7\nC(4) 2\nAlkalinity 2.5\n").read);
}

} // namespace

// ---------------------------------------------------------------- as the engine reads a file

namespace {

// The engine's own reading of a water file (the lines of its SOLUTION block and phases, without END):
// the totals (mmol/kgw) of `totals`, the moles of `phases` it starts from, pH and pe.
struct EngineWater {
    bool read = false;
    std::map<std::string, double> totals, phases;
    double pH = 0, pe = 0;
    std::string errors;
};

// The working database as nerix's start joins it: wateq4f.dat and its add-ons.
const std::string& WorkingDatabase()
{
    // removed when the test program ends
    static const struct Owned {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("nerix_solfile_db_" + std::to_string(::getpid()) + ".dat")).string();
        ~Owned() { std::filesystem::remove(path); }
    } file;
    static const std::string path = [] {
        std::string joined;
        for (const char* file : {"wateq4f.dat", "a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat"}) {
            std::string bytes;
            EXPECT_TRUE(ReadFileBytes(std::string(NERIX_SOURCE_DIR) + "/data/LIB/" + file, bytes)) << file;
            joined += bytes + "\n";
        }
        EXPECT_TRUE(WriteFileAtomic(file.path, joined));
        return file.path;
    }();
    return path;
}

EngineWater EngineReadsWater(const std::string& lines, const std::vector<std::string>& totals,
                             const std::vector<std::string>& phases = {})
{
    EngineWater r;
    const int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    EXPECT_EQ(LoadDatabase(id, WorkingDatabase().c_str()), 0) << GetErrorString(id);
    std::string input = lines + "SELECTED_OUTPUT\n -reset false\n -high_precision true\n -pH\n -pe\n -totals";
    for (const std::string& t : totals)
        input += " " + t;
    input += "\n -equilibrium_phases";
    for (const std::string& p : phases)
        input += " " + p;
    input += "\nEND\n";
    const size_t rows = phases.empty() ? 2 : 3;
    r.read = RunString(id, input.c_str()) == 0 && GetSelectedOutputStringLineCount(id) >= static_cast<int>(rows);
    r.errors = GetErrorString(id);
    if (r.read) {
        std::istringstream first(GetSelectedOutputStringLine(id, 1));
        first >> r.pH >> r.pe;
        for (const std::string& t : totals)
            first >> r.totals[t];
        for (auto& [t, v] : r.totals)
            v *= 1000;
        if (!phases.empty()) {
            // after the reaction: the moles and their change, per phase
            std::istringstream after(GetSelectedOutputStringLine(id, 2));
            double x = 0;
            after >> x >> x;
            for (size_t k = 0; k < totals.size(); ++k)
                after >> x;
            for (const std::string& p : phases) {
                double moles = 0, change = 0;
                after >> moles >> change;
                r.phases[p] = moles - change;
            }
        }
    }
    DestroyIPhreeqc(id);
    return r;
}

// Every element of the element table, each a main name of the records read.
soltest::Names AllElements()
{
    soltest::Names n = FileNames();
    n.main[1].clear();
    n.extra[1].clear();
    const SDATA_ROW* t = SDATA::Table(PART_ELM);
    for (int r = 0; r <= SDATA::LastRow(PART_ELM); ++r)
        n.main[1] += std::string(t[r].name) + " ";
    n.main[2] = "Calcite Gypsum O2(g) CO2(g)";
    return n;
}

struct Reading {
    int result = 0;
    SolFileFault fault;
    std::unique_ptr<SOL> record;
};

Reading ReadWater(const ScratchDir& dir, const std::string& text)
{
    Reading r;
    dir.Write("in.sol", text);
    r.record = std::make_unique<SOL>();
    r.result = r.record->ReadSolFile(dir.Path("in.sol"), &r.fault);
    return r;
}

} // namespace

// Every element of the element table as a mass in a plain engine file, with nothing more, with "gfw"
// and with "as" its own symbol: nerix reads the amount the engine reads from the same file (within
// the mass of the solutes, which the engine takes out of the litre). An element that the engine's
// database does not define is read by nerix's own molar mass, the only one there is (the engine
// refuses the file). The spellings "C(+4)", "S(+6)" are the database's own.
TEST(SolFileRead, EveryElementInAMassUnitAsTheEngineReadsIt)
{
    ScratchDir dir("solfile_elements");
    soltest::UseNames(AllElements());
    SOL::SetChargeName("no");
    SOL::SetDensityOn(false);
    const SDATA_ROW* t = SDATA::Table(PART_ELM);
    int engineRead = 0;
    for (int row = 0; row <= SDATA::LastRow(PART_ELM); ++row) {
        const std::string name = t[row].name;
        struct Line {
            std::string text;
            double gfw; // nerix's where the engine does not read the line
        };
        std::vector<Line> lines = {{name + " 2.5", t[row].mass}, {name + " 2.5 gfw 50", 50}, {name + "\t2.5\tGFW\t7.5e1", 75}};
        if (name == "H")
            continue; // the water's own hydrogen: no amount of a water
        if (name.find('(') == std::string::npos && DatabaseGfw(name) > 0)
            lines.push_back({name + " 2.5 as " + name, DatabaseFormulaWeight(name)});
        if (name.find("(4)") != std::string::npos || name.find("(6)") != std::string::npos)
            lines.push_back({std::string(name).insert(name.find('(') + 1, "+") + " 2.5", t[row].mass});
        for (const Line& l : lines) {
            const std::string& line = l.text;
            const std::string& element = name;
            SCOPED_TRACE(line);
            const std::string water = "SOLUTION 1\n units mg/L\n pH 7\n " + line + "\n";
            const Reading nerix = ReadWater(dir, water + "END\n");
            ASSERT_EQ(nerix.result, 1) << dir.ErrorLog();
            const double read = nerix.record->Elem(element, UNIT_MMOLL);
            const EngineWater engine = EngineReadsWater(water, {element});
            if (engine.read) {
                ++engineRead;
                EXPECT_NEAR(read, engine.totals.at(element), 1e-4 * engine.totals.at(element));
            } else {
                EXPECT_NEAR(read, 2.5 / l.gfw, 1e-9) << engine.errors;
            }
        }
    }
    EXPECT_GT(engineRead, 200); // most of the table is the engine's too
}

// A mass read on the basis its file means: the engine's database's in a plain engine file (C(4) as
// HCO3, N as N, Si as SiO2, S as SO4, as the engine reads it), nerix's own in a file with nerix's
// keys (DIC as C, NO3, NH4, SO4, Si), and "as formula" or "gfw" in either, as the engine weighs them.
// A file that shows neither is refused where the two bases differ, naming both; a formula the
// database cannot weigh is refused too.
TEST(SolFileRead, AMassIsReadOnTheBasisItsFileMeans)
{
    using K = SolFileFault::Kind;
    struct Case {
        const char* head;  // lines before the units line
        const char* units;
        const char* line;
        const char* element;
        K refused;
        double mmol; // as read; < 0: compared with the engine's reading of the same file
    };
    const char* const engine = "SOLUTION 1 Brunnen 3\n";
    // the example waters' layout: heading, keys, dashed line and pH line as nerix's writer puts them
    const char* const own =
        "SOLUTION 1 # nerix example_water\n#name1\t0\t\"Brunnen 3\"\n#---------------------------------\n";
    const char* const loose = "";
    // lines as nerix writes them in a file that is not nerix's as a whole
    const char* const mixed = "SOLUTION 1 Brunnen 3\n#name1\t0\t\"Brunnen 3\"\n";
    const Case cases[] = {
        // the figures of a plain engine file, as the engine reads them
        {engine, "mg/L", "C(4) 244", "C(4)", K::None, -1},
        {engine, "mg/L", "C 244", "C", K::None, -1},
        {engine, "mg/L", "N(5) 10", "N(5)", K::None, -1},
        {engine, "mg/L", "N(-3) 0.5", "N(-3)", K::None, -1},
        {engine, "mg/L", "Si 15", "Si", K::None, -1},
        {engine, "ppm", "S 40", "S", K::None, -1},
        {engine, "mg/L", "C(4) 244 as HCO3", "C(4)", K::None, -1},
        {engine, "mg/L", "C(4) 244 as HCO3-", "C(4)", K::None, -1},
        {engine, "mg/L", "N(5) 10 as NO3", "N(5)", K::None, -1},
        {engine, "mg/L", "N(5) 10 as N", "N(5)", K::None, -1},
        {engine, "mg/L", "N(-3) 0.5 as NH4", "N(-3)", K::None, -1},
        {engine, "mg/L", "Si 15 as SiO2", "Si", K::None, -1},
        {engine, "mg/L", "Si 15 as Si", "Si", K::None, -1},
        {engine, "mg/L", "S(6) 40 as SO4", "S(6)", K::None, -1},
        {engine, "mg/L", "P 1 as PO4", "P", K::None, -1},
        {engine, "mg/L", "Ca 100 as CaCO3", "Ca", K::None, -1},
        {engine, "mg/L", "Fe 1 as Fe(OH)3", "Fe", K::None, -1},
        {engine, "mg/L", "S(6) 40 as CaSO4:2H2O", "S(6)", K::None, -1},
        {engine, "mg/L", "C(4) 244 gfw 61.02", "C(4)", K::None, -1},
        {engine, "mmol/L", "S(6) 1 as S", "S(6)", K::None, -1},
        {engine, "mg/L", "C(4) 244 as Xq", "C(4)", K::OtherMass, 0},
        // a comment is a comment, whatever its first word: another program's file all the same
        {"SOLUTION 1\n#temp 12.5 Feldmessung\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        {"SOLUTION 1\n#temp gemessen vor Ort\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        {"SOLUTION 1\n#charge ok\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        {"SOLUTION 1\n#charge Xx\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        {"SOLUTION 1\n#pCO2 -2\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        {"SOLUTION 1\n#dens\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        {"SOLUTION 1\n#dens -1\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        {"SOLUTION\t1\t# Brunnen 3\n", "mg/L", "C(4) 305", "C(4)", K::None, -1},
        // mixed evidence: refused where the bases differ, read where they agree
        {mixed, "mg/L", "C(4) 305", "C(4)", K::MassBasis, 0},
        {mixed, "mg/L", "Ca 40.08", "Ca", K::None, 1},
        {mixed, "mg/L", "C(4) 305 as HCO3", "C(4)", K::None, 305 / (1.008 + 12.0111 + 48)},
        // nerix's own files and shipped examples: nerix's molar masses, as before
        {own, "mg/L", "C(4) 113.2", "C(4)", K::None, 113.2 / 12.0111},
        {own, "mg/L", "N(5) 5.85", "N(5)", K::None, 5.85 / 62.0049},
        {own, "mg/L", "N(-3) 6.57", "N(-3)", K::None, 6.57 / 18.0387},
        {own, "mg/L", "Si 4", "Si", K::None, 4 / 28.0843},
        {own, "mg/L", "S(6) 2649", "S(6)", K::None, 2649 / 96.0616},
        {own, "mg/L", "C(4) 244 as HCO3", "C(4)", K::None, 244 / (1.008 + 12.0111 + 48)},
        // a file that does not show which it means
        {loose, "mg/L", "C(4) 244", "C(4)", K::MassBasis, 0},
        {loose, "mg/L", "Si 15", "Si", K::MassBasis, 0},
        {loose, "mg/L", "C(4) 244 as HCO3", "C(4)", K::None, 244 / (1.008 + 12.0111 + 48)},
        {loose, "mg/L", "C(4) 244 gfw 12.0111", "C(4)", K::None, 244 / 12.0111},
        {loose, "mg/L", "Ca 40.08", "Ca", K::None, 1},
        {loose, "mmol/L", "C(4) 2", "C(4)", K::None, 2},
    };
    ScratchDir dir("solfile_bases");
    soltest::UseNames(AllElements());
    SOL::SetChargeName("no");
    SOL::SetDensityOn(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + c.line);
        const std::string water = std::string(c.head) + "\tunits\t" + c.units + "\n\tpH   \t7\n" + c.line + "\n";
        const Reading nerix = ReadWater(dir, water + "END\n");
        EXPECT_EQ(nerix.fault.kind, c.refused);
        if (c.refused != K::None) {
            EXPECT_LT(nerix.result, 0);
            EXPECT_EQ(nerix.fault.line, static_cast<int>(std::count(water.begin(), water.end(), '\n')));
            EXPECT_EQ(nerix.fault.key, c.element);
            if (c.refused == K::MassBasis) {
                EXPECT_DOUBLE_EQ(nerix.fault.molarMass, nerix.record->MolarMass(PART_ELM, c.element));
                EXPECT_DOUBLE_EQ(nerix.fault.gfw, DatabaseGfw(c.element));
                EXPECT_NE(nerix.fault.gfw, nerix.fault.molarMass);
                EXPECT_EQ(nerix.fault.mixed, c.head == mixed);
            }
            continue;
        }
        EXPECT_EQ(nerix.result, 1) << dir.ErrorLog();
        const double read = nerix.record->Elem(c.element, UNIT_MMOLL);
        if (c.mmol >= 0) {
            EXPECT_NEAR(read, c.mmol, 1e-9 * c.mmol);
            continue;
        }
        const EngineWater e = EngineReadsWater(water, {c.element});
        ASSERT_TRUE(e.read) << e.errors;
        // (the engine takes the solutes' mass out of the litre: 0.3 g of bicarbonate are 3e-4 of it)
        EXPECT_NEAR(read, e.totals.at(c.element), 5e-4 * e.totals.at(c.element));
    }
    // The issue's bicarbonate water: 244 mg/L of C(4) in a plain engine file are 4.0 mmol/L.
    const Reading bicarbonate = ReadWater(dir, "SOLUTION 1\nunits mg/L\npH 7\nC(4) 244\nEND\n");
    EXPECT_NEAR(bicarbonate.record->Elem("C(4)", UNIT_MMOLL), 3.999, 1e-3);
}

// Phase lines with an index and an amount in every unit of a water: the amount is in mol whatever the
// unit, the engine's default where a line gives none; the index is kept. As the engine reads them.
TEST(SolFileRead, PhaseAmountsAsTheEngineReadsThem)
{
    ScratchDir dir("solfile_phases");
    soltest::UseNames(AllElements());
    SOL::SetChargeName("no");
    for (const char* units : {"mmol/L", "mol/kgw", "mg/L", "ppm", "mmol/kgw"}) {
        for (const char* line : {"Calcite -0.5 0.02", "Calcite 0.3 1e-5 dissolve_only", "Calcite -0.5"}) {
            SCOPED_TRACE(std::string(units) + " " + line);
            const std::string water = std::string("SOLUTION 1\n units ") + units +
                                      "\n pH 7\n Ca 1\n Cl 2\nEQUILIBRIUM_PHASES 1\n " + line + "\n";
            const Reading nerix = ReadWater(dir, water + "END\n");
            ASSERT_EQ(nerix.result, 1) << dir.ErrorLog();
            const EngineWater engine = EngineReadsWater(water, {"Ca"}, {"Calcite"});
            ASSERT_TRUE(engine.read) << engine.errors;
            EXPECT_NEAR(nerix.record->Part(PART_PHS)->Value("Calcite", UNIT_MOLL, 1), engine.phases.at("Calcite"),
                        1e-9 * engine.phases.at("Calcite"));
            EXPECT_DOUBLE_EQ(nerix.record->PhaseSI("Calcite"), std::atof(std::strchr(line, ' ') + 1));
        }
    }
}

// "pH x Phase si" and "pe x Phase si": the index is kept through the reading, the working copy (a save
// read back) and the engine input of the water: the engine computes the same pH and pe from nerix's
// input as from the file. A pH or pe line with a word too many is refused.
TEST(SolFileRead, APhOrPeFixedByAPhaseKeepsItsIndex)
{
    using K = SolFileFault::Kind;
    ScratchDir dir("solfile_fixed");
    soltest::UseNames(AllElements());
    SOL::SetChargeName("no");
    const std::string analysis = " Ca 2\n C(4) 4\n Cl 4\n";
    for (const char* fixed : {" pH 7 Calcite -0.5\n pe 4\n", " pH 7 Calcite\n pe 4\n", " pH 7.2\n pe 4 O2(g) -0.7\n",
                              " pH 7 Calcite 0.3\n pe 4 O2(g) -0.7\n"}) {
        SCOPED_TRACE(fixed);
        const std::string water = "SOLUTION 1\n units mmol/L\n" + std::string(fixed) + analysis;
        const Reading nerix = ReadWater(dir, water + "END\n");
        ASSERT_EQ(nerix.result, 1) << dir.ErrorLog();
        ASSERT_EQ(nerix.record->WriteSolFile(dir.Path("copy.sol"), true, false), 1);
        SOL copy;
        ASSERT_EQ(copy.ReadSolFile(dir.Path("copy.sol")), 1);
        std::ostringstream input;
        input.imbue(std::locale::classic());
        copy.WriteSolutionBlock(input, 1);
        const EngineWater fromFile = EngineReadsWater(water, {"Ca"});
        const EngineWater fromNerix = EngineReadsWater(input.str(), {"Ca"});
        ASSERT_TRUE(fromFile.read && fromNerix.read) << fromFile.errors << fromNerix.errors;
        // (nerix gives the engine its mmol/L as molal: a few 1e-4 of a pH unit)
        EXPECT_NEAR(fromNerix.pH, fromFile.pH, 2e-3);
        EXPECT_NEAR(fromNerix.pe, fromFile.pe, 2e-3);
    }
    // The issue's water: pH 7 fixed by calcite at -0.5 is not the pH of calcite at 0.
    const EngineWater atHalf = EngineReadsWater("SOLUTION 1\n units mmol/L\n pH 7 Calcite -0.5\n" + analysis, {"Ca"});
    const EngineWater atZero = EngineReadsWater("SOLUTION 1\n units mmol/L\n pH 7 Calcite\n" + analysis, {"Ca"});
    EXPECT_GT(std::fabs(atHalf.pH - atZero.pH), 0.1);
    for (const auto& [line, kind] : std::vector<std::pair<std::string, K>>{
             {" pH 7 Calcite -0.5 x\n", K::UnexpectedWord}, {" pH 7 Calcite abc\n", K::NoNumber},
             {" pe 4 charge\n pH 7\n", K::UnexpectedWord}, {" pH 7 8\n", K::UnexpectedWord}}) {
        SCOPED_TRACE(line);
        const Reading nerix = ReadWater(dir, "SOLUTION 1\n" + line + analysis + "END\n");
        EXPECT_EQ(nerix.fault.kind, kind);
        EXPECT_EQ(nerix.fault.line, 2);
    }
}

// A mineral that nerix's list lacks, in a block of phases, is named as a mineral (not as a word).
TEST(SolFileRead, AMineralMissingFromTheListIsNamedAsSuch)
{
    ScratchDir dir("solfile_mineral");
    soltest::UseNames(AllElements());
    const Reading r = ReadWater(dir, "SOLUTION 1\n pH 7\n Ca 1\nEQUILIBRIUM_PHASES 1\n Calcite 0 0\n Artinite 0 0\nEND\n");
    EXPECT_EQ(r.fault.kind, SolFileFault::UnknownWord);
    EXPECT_EQ(r.fault.line, 6);
    EXPECT_TRUE(r.fault.mineral);
    const Reading word = ReadWater(dir, "SOLUTION 1\n pH 7\n Calcium 1\nEND\n");
    EXPECT_EQ(word.fault.kind, SolFileFault::UnknownWord);
    EXPECT_FALSE(word.fault.mineral);
}

// The example waters nerix ships, in both languages, read to nerix's own amounts (mg/L by nerix's
// molar masses: the mine water's 113.2 mg/L of C(4) is its DIC of 9.42 mmol/L), and a water saved by
// nerix reads back to the same amounts (the golden round trip above).
TEST(SolFileRead, TheShippedExampleWatersReadAsBefore)
{
    ScratchDir dir("solfile_examples");
    soltest::UseNames(AllElements());
    SOL::SetChargeName("no");
    SOL::SetDensityOn(false);
    struct Figure {
        const char* file;
        const char* element;
        double mmol;
    };
    const Figure figures[] = {
        {"mine.sol", "C(4)", 9.4246},     {"mine.sol", "N(5)", 0.094347}, {"mine.sol", "N(-3)", 0.36422},
        {"mine.sol", "S(6)", 65.665},     {"seawater.sol", "Si", 0.035607}, {"seawater.sol", "S(6)", 27.576},
        {"gw.sol", "C(4)", 7.6150},       {"gw.sol", "N(5)", 0.042093},   {"ib.sol", "S(6)", 1.52},
        {"calcite-1.sol", "C(4)", 6.68},  {"C1.sol", "Ca", 1.4},
    };
    for (const char* lang : {"en", "de"}) {
        const std::string folder = std::string(NERIX_TESTS_DIR) + "/services/golden/examples/" + lang;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            SCOPED_TRACE(std::string(lang) + "/" + file);
            SOL s;
            SolFileFault fault;
            ASSERT_EQ(s.ReadSolFile(entry.path().string(), &fault), 1) << fault.kind;
            ++files;
            for (const Figure& f : figures) {
                if (file == f.file || (file == "BspC1.sol" && std::string(f.file) == "calcite-1.sol")) {
                    EXPECT_NEAR(s.Elem(f.element, UNIT_MMOLL), f.mmol, 1e-4 * f.mmol) << f.element;
                }
            }
        }
        EXPECT_GE(files, 22);
    }
    // gw.sol without its "#name1" line is nerix's all the same: its C(4) is DIC as C (91.464 mg/L, 7.615
    // mmol/L), not bicarbonate (1.499 mmol/L).
    std::string gw;
    ASSERT_TRUE(ReadFileBytes(std::string(NERIX_TESTS_DIR) + "/services/golden/examples/en/gw.sol", gw));
    const size_t name1 = gw.find("#name1");
    ASSERT_NE(name1, std::string::npos);
    gw.erase(name1, gw.find('\n', name1) + 1 - name1);
    const Reading unnamed = ReadWater(dir, gw);
    ASSERT_EQ(unnamed.result, 1);
    EXPECT_NEAR(unnamed.record->Elem("C(4)", UNIT_MMOLL), 7.6150, 1e-3);
}

// A redox couple is read into the record's couple, written into its SOLUTION block and its file, and
// read back: the engine computes the same pe (and index of Fe(OH)3(a)) from nerix's input as from the
// file. A couple the record cannot hold is refused naming its line.
TEST(SolFileRead, ARedoxCoupleIsReadAndWrittenBack)
{
    ScratchDir dir("solfile_redox");
    soltest::UseNames(AllElements());
    SOL::SetChargeName("no");
    const std::string water =
        "SOLUTION 1\n units mg/L\n pH 7.5\n pe 4\n redox O(0)/O(-2)\n Ca 40\n Cl 71\n"
        " Fe 0.5\n O(0) 8\n";
    const Reading nerix = ReadWater(dir, water + "END\n");
    ASSERT_EQ(nerix.result, 1) << dir.ErrorLog();
    EXPECT_TRUE(nerix.record->RedoxPairOn);
    EXPECT_EQ(nerix.record->RedoxFirst, "O(0)");
    EXPECT_EQ(nerix.record->RedoxSecond, "O(-2)");
    ASSERT_EQ(nerix.record->WriteSolFile(dir.Path("copy.sol"), true, true), 1);
    SOL copy;
    ASSERT_EQ(copy.ReadSolFile(dir.Path("copy.sol")), 1);
    EXPECT_TRUE(copy.RedoxPairOn);
    EXPECT_EQ(copy.RedoxFirst + "/" + copy.RedoxSecond, "O(0)/O(-2)");
    std::ostringstream input;
    input.imbue(std::locale::classic());
    copy.WriteSolutionBlock(input, 1);
    EXPECT_NE(input.str().find("\tredox\tO(0)/O(-2)\n"), std::string::npos);
    // the couple, not the pe line, divides the iron between its states
    const EngineWater fromFile = EngineReadsWater(water, {"Fe(3)"});
    const EngineWater fromNerix = EngineReadsWater(input.str(), {"Fe(3)"});
    std::string withoutCouple = water;
    withoutCouple.erase(withoutCouple.find(" redox"), std::string(" redox O(0)/O(-2)\n").size());
    const EngineWater byPe = EngineReadsWater(withoutCouple, {"Fe(3)"});
    ASSERT_TRUE(fromFile.read && fromNerix.read && byPe.read) << fromFile.errors << fromNerix.errors << byPe.errors;
    EXPECT_NEAR(fromNerix.totals.at("Fe(3)"), fromFile.totals.at("Fe(3)"), 1e-3 * fromFile.totals.at("Fe(3)"));
    EXPECT_GT(std::fabs(fromFile.totals.at("Fe(3)") - byPe.totals.at("Fe(3)")), 1e-3 * fromFile.totals.at("Fe(3)"));
    for (const char* line :
         {" redox Fe(2)/Xx(3)\n", " redox Fe(2)\n", " redox Fe(2)/Fe(2)\n", " redox O(0)/O(-2) x\n"}) {
        SCOPED_TRACE(line);
        const Reading refused = ReadWater(dir, "SOLUTION 1\n pH 7\n" + std::string(line) + " Ca 1\nEND\n");
        EXPECT_LT(refused.result, 0);
        EXPECT_EQ(refused.fault.line, 3);
        EXPECT_EQ(refused.fault.key, "redox");
    }
}

// The name a file gives (on the SOLUTION line as the engine and other programs write it, on a TITLE
// line, in UTF-8) is kept by a save: the saved file reads back to the same name and amounts.
TEST(SolFileRead, ANameIsKeptByASave)
{
    ScratchDir dir("solfile_names");
    soltest::UseNames(AllElements());
    const std::pair<const char*, const char*> cases[] = {
        {"SOLUTION 1  Brunnen 3\n", "Brunnen 3"},
        {"TITLE Brunnen 3\nSOLUTION 1\n", "Brunnen 3"},
        {"SOLUTION 1 Brunnen S\xC3\xBC" "d-\xC3\x96st # Probe\n", "Brunnen S\xFC" "d-\xD6st"},
    };
    for (const auto& [head, name] : cases) {
        SCOPED_TRACE(head);
        const Reading first = ReadWater(dir, std::string(head) + "units mmol/L\npH 7.1\nCa 2\nEND\n");
        ASSERT_EQ(first.result, 1);
        EXPECT_EQ(first.record->name, name);
        ASSERT_EQ(first.record->WriteSolFile(dir.Path("saved.sol"), true, true), 1);
        SOL back;
        ASSERT_EQ(back.ReadSolFile(dir.Path("saved.sol")), 1);
        EXPECT_EQ(back.name, name);
        EXPECT_DOUBLE_EQ(back.Elem("Ca", UNIT_STORED), 2);
    }
}
