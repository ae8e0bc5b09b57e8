// Solution files: the written format byte for byte, a round trip through a fresh record, and the
// reader's cases (units, density, nitrogen aliases, pE, pH limits, quoted texts, long lines).
#include "sol_test_util.h"
#include "test_locale.h"

#include "phre33.h"

#include <cmath>
#include <functional>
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
        {"standard states into Amm, Nzero and Nitrite", "pH 7\nN(-3) 0.5\nN(0) 0.25\nN(3) 0.125\n", "Ca Amm Nzero Nitrite",
         nullptr,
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
        {"quoted texts", "pH 7\n#name1 0 \"two words\"\n#name2 0 two words\n#name3 0 \"open end\n#head1 0 \"\"\n", "Ca",
         nullptr,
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
         "pH 7\nCa 1\n# " + longLine + "\n#head2 0 " + longWord + "\nMg 3\n", "Ca Mg", nullptr,
         [longWord](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_DOUBLE_EQ(s.Elem("Mg", UNIT_STORED), 3);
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
        {"#charge line", "#charge Mg\npH 7\n", "Ca Mg", nullptr,
         [](SOL& s, int, const std::string&) { EXPECT_EQ(s.ChargeEntry(), 1); }},
        {"#charge pH", "#charge pH\npH 7\n", "Ca Mg", nullptr,
         [](SOL& s, int, const std::string&) { EXPECT_EQ(s.ChargeEntry(), -2); }},
        {"a unit the reader does not know is refused, not read as mol", "units umol/L\nCa 0.002\n", "Ca", nullptr,
         [](SOL& s, int r, const std::string& errors) {
             EXPECT_EQ(r, -17);
             EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 0);
             EXPECT_NE(errors.find("line 1: units \"umol/L\" is no unit of water files"), std::string::npos);
         }},
        {"the density of a molar file is kept", "units mmol/L\npH 7\nCa 2\n#dens 1.0213\n", "Ca", nullptr,
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 1);
             EXPECT_DOUBLE_EQ(s.StoredDensity, 1.0213);
         }},
        {"a mass file keeps no density: the reader divides by one of its own", "units mg/L\npH 7\nCa 40\n#dens 1.0213\n",
         "Ca", nullptr, [](SOL& s, int, const std::string&) { EXPECT_DOUBLE_EQ(s.StoredDensity, 0); }},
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
        {"constant #Alk", "Ca", "#Alk", "#Alk", PART_CNS},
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
                const double read = l.part == PART_CNS   ? s.Const(l.entry)
                                    : l.part == PART_PHS ? s.PhaseSI(l.entry)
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
        {"units\tmeq/L", -17, SolFileFault::UnknownUnit, "units", "meq/L"},
        {"units\t\xB5mol/L", -17, SolFileFault::UnknownUnit, "units", "\xB5mol/L"},
        {"units\tug/L", -17, SolFileFault::UnknownUnit, "units", "ug/L"},
        {"units\tppb", -17, SolFileFault::UnknownUnit, "units", "ppb"},
        {"units\tg/L", -17, SolFileFault::UnknownUnit, "units", "g/L"},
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
        {"units ug/L\npH 7\nCa 40080\n", K::UnknownUnit, 2, 0},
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
        {"pH 7\nCa\xA0" "1\n", K::None, 0, 1, 7, 25, 4, "", true},
        {"pH 7\nCa\xA0 1\n", K::None, 0, 1, 7, 25, 4, "", true},
        {"pH 7\n-isotope 13C 1\nCa 1\n", K::NotRead, 3, 0},
        {"pH 7\ndensity 1.02\nCa 1\n", K::NotRead, 3, 0},
        {"pH 7\nwater 0.5\nCa 1\n", K::NotRead, 3, 0},
        // a second water, another block, a water after END
        {"pH 7\nCa 1\nSOLUTION 2\npH 8\nCa 2\n", K::SecondWater, 4, 0},
        {"pH 7\nCa 1\nREACTION 1\nNaCl 1\n", K::OtherBlock, 4, 0},
        {"pH 7\nCa 1\nEND\nCa 3\n", K::AfterEnd, 5, 0},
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

// An Alkalinity line gives the carbonate of a water that holds no "#Alk" line of nerix's: read into
// "#Alk" (eq/L) as the engine reads it (equivalents of a molar unit, a mass as CaCO3 or per the gfw
// given), or refused where the engine refuses (beside a C(4) amount) or nerix cannot follow (a mass
// as another formula). The Alkalinity line of nerix's own file is the engine's copy of its "#Alk".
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
        {"units mg/L\npH 7\nAlkalinity 125.1\n", K::None, 2.5e-3},
        {"units mg/L\npH 7\nAlkalinity 125.1 as CaCO3\n", K::None, 2.5e-3},
        {"units ppm\npH 7\nAlkalinity 152.55 gfw 61.02\n", K::None, 2.5e-3},
        {"units mg/L\npH 7\nAlkalinity 152.55 as HCO3\n", K::UnexpectedWord, 0},
        {"units mg/L\npH 7\nAlkalinity 2.5 mmol/L\n", K::UnitOnLine, 0},
        {"units mmol/L\npH 7\nAlkalinity\n", K::NoValue, 0},
        {"units mmol/L\npH 7\nAlkalinity -2.5\n", K::Negative, 0},
        {"units mmol/L\npH 7\nC(4) 2\nAlkalinity 2.5\n", K::AlkalinityAndC4, 0},
        {"units mg/L\npH 7\n#Alk 0.002 ON\nAlkalinity 100.08\n", K::None, 2e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ScratchDir dir("solfile_alkalinity");
        soltest::UseNames(FileNames());
        SOL::SetChargeName("no");
        dir.Write("in.sol", std::string("SOLUTION 1\n") + c.lines + "END\n");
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
    for (const char* lines : {"units mmol/L\npH 7\nAlkalinity 2.5\n", "units mg/L\npH 7\nAlkalinity 125.1\n",
                              "units ppm\npH 7\nAlkalinity 152.55 gfw 61.02\n"}) {
        SCOPED_TRACE(lines);
        const int id = CreateIPhreeqc();
        const std::string database = std::string(NERIX_SOURCE_DIR) + "/data/LIB/wateq4f.dat";
        ASSERT_EQ(LoadDatabase(id, database.c_str()), 0);
        SetSelectedOutputStringOn(id, 1);
        const std::string input =
            std::string("SOLUTION 1\n") + lines + "SELECTED_OUTPUT\n -reset false\n -alkalinity\nEND\n";
        ASSERT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
        EXPECT_NEAR(std::stod(GetSelectedOutputStringLine(id, 1)), 2.5e-3, 2.5e-6);
        DestroyIPhreeqc(id);
    }
    EXPECT_FALSE(EngineReads("SOLUTION 1\nunits mmol/L\npH 7\nC(4) 2\nAlkalinity 2.5\n").read);
}

} // namespace

// A mass given as another substance than the one this program reads a mass of the element as
// would be a wrong amount (C(4) 122 mg/L as HCO3 is 2.0 mmol/L, read as C it would be 10.2): such a
// file is refused naming the line; the substance the program reads it as, its formula weight, and
// molar units are taken.
TEST(SolFileRead, AMassGivenAsAnotherSubstanceIsRefused)
{
    struct Case {
        const char* units;
        const char* line;
        double mmol;      // of the line's element as read; < 0: refused
        const char* text; // of the refusal
    };
    const Case cases[] = {
        {"mg/L", "C(4)\t122\tas\tHCO3", -1, "as HCO3"},
        {"mg/L", "N(5)\t5\tas\tN", -1, "as N"},
        {"ppm", "S(6)\t32\tas\tS", -1, "as S"},
        {"mg/L", "C(4)\t122\tgfw\t61.02", -1, "gfw 61.02"},
        {"mg/L", "S(6)\t96.0616\tas\tSO4", 1, ""},
        {"mg/L", "S(6)\t96.0616\tgfw\t96.06", 1, ""},
        {"mg/L", "C(4)\t12.0111\tas\tC", 1, ""},
        {"mmol/L", "S(6)\t1\tas\tS", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScratchDir dir("solfile_as");
        soltest::UseNames(FileNames());
        dir.Write("in.sol", std::string("SOLUTION 1\r\n\tunits\t") + c.units + "\r\n\tpH\t7.25\r\n\t" + c.line + "\r\nEND\r\n");
        SOL s;
        s.SetConst("pH", 8.5);
        SolFileFault fault;
        const int r = s.ReadSolFile(dir.Path("in.sol"), &fault);
        if (c.mmol < 0) {
            EXPECT_EQ(r, -16);
            EXPECT_EQ(fault.kind, SolFileFault::OtherMass);
            EXPECT_EQ(fault.line, 4);
            EXPECT_EQ(fault.text, c.text);
            EXPECT_FALSE(fault.massOf.empty());
            EXPECT_GT(fault.molarMass, 10);
            EXPECT_DOUBLE_EQ(s.Const("pH"), 8.5);
        } else {
            EXPECT_EQ(r, 1);
            const std::string element(c.line, std::string(c.line).find('\t'));
            EXPECT_NEAR(s.Elem(element, UNIT_MMOLL), c.mmol, 1e-4);
        }
    }
}
