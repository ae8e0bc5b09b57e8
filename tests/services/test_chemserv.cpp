// Chemistry services: the input run of the example waters with the real engine, reactant lists and
// combo boxes, adding reactants, the charge-balance element, pure-water and phase tests, storing
// mixing waters and the series tables.
#include "svc_start.h"

#include "phresol.h"
#include "runcomposer.h"
#include "sp.h"
#include "textfile.h"
#include "ui_test_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <cmath>

namespace fs = std::filesystem;

// Each test runs in the fresh folder that ServicesStart prepares, so files written to tmp or inp
// go with it.
class ChemServ : public ServicesStart {};

// The example waters run as analysed (charge balance off). Ionic strengths are bounded by the
// free-ion sums of the analyses (ion pairs lower them, most in the sulphate-rich mine waters);
// the charge-balance error of sea water follows from its analysis by hand: cations 592.97 meq/L,
// anions 593.2 meq/L, -0.02 %.
TEST_F(ChemServ, InputRunOfTheExampleWatersIsPlausible)
{
    // ionMin and ionMax bound the result's "#ion"; percMax bounds the absolute "#perc".
    struct Case {
        const char* file;
        double pH;
        double ionMin, ionMax;
        double percMax; // |charge-balance error| in %
    };
    const Case cases[] = {
        {"seawater.sol", 7.5, 0.60, 0.683, 0.3}, {"mine.sol", 3.29, 0.10, 0.267, 2},
        {"heap.sol", 2.81, 0.20, 0.748, 8},      {"gw.sol", 6.9, 0.008, 0.0103, 1},
        {"ib.sol", 7, 0.012, 0.017, 3},          {"calcite-1.sol", 6.9, 0.010, 0.018, 1},
        {"calcite-5.sol", 8.9, 0.001, 0.004, 3}, {"C1.sol", 7.34, 0.003, 0.007, 2},
        {"C4.sol", 5.6, 0.0005, 0.003, 5},       {"C10.sol", 7.3, 0.002, 0.005, 3},
    };
    // Each water gets its own engine and result record.
    for (const Case& c : cases) {
        PHRESOL engine;
        SOL result;
        // 0 is a successful run; the last argument becomes the result's name, as the next check
        // shows.
        ASSERT_EQ(RunChrgInput(engine, result, inp + "/" + c.file, "water"), 0) << c.file;
        EXPECT_EQ(result.name, "water") << c.file;
        EXPECT_NEAR(result.Const("pH"), c.pH, 1e-6) << c.file;
        EXPECT_GE(result.Const("#ion"), c.ionMin) << c.file;
        EXPECT_LE(result.Const("#ion"), c.ionMax) << c.file;
        EXPECT_LE(std::fabs(result.Const("#perc")), c.percMax) << c.file;
    }
    PHRESOL engine;
    SOL sea;
    ASSERT_EQ(RunChrgInput(engine, sea, inp + "/seawater.sol", "sea"), 0);
    // The hand sum gives -0.02 %; the engine may differ from it by up to 0.1.
    EXPECT_NEAR(sea.Const("#perc"), -0.02, 0.1);
    EXPECT_EQ(sea.Text(PART_CNS, "#name1"), "typical seawater");
}

TEST_F(ChemServ, InputRunCarriesTheInputsNamesAndPhases)
{
    SOL input(inp + "/calcite-2.sol");
    // A phase amount of 1.5 written into the input file must come back in the result's phase part,
    // together with the input's second name and temperature of 11.
    input.SetPhaseValue("Calcite", 1.5, 0);
    ASSERT_EQ(input.WriteSolFile(tmp + "/with_phase.sol", true, true), 1);
    PHRESOL engine;
    SOL result;
    ASSERT_EQ(RunChrgInput(engine, result, tmp + "/with_phase.sol", "w"), 0);
    EXPECT_EQ(result.Text(PART_CNS, "#name2"), "taken from German norm DIN 38404 (1995)");
    EXPECT_DOUBLE_EQ(result.Const("#temp"), 11);
    EXPECT_NEAR(result.Part(PART_PHS)->Value("Calcite", 0, 1), 1.5, 1e-9);
    // saturation indices on, equilibrium phases off, and they stay so
    EXPECT_TRUE(engine.SiOutputOn);
    EXPECT_FALSE(engine.EquiPhasesOn);
}

// A water file of a German Windows machine (code page 1252, CR LF, decimal commas), as the mixing
// window hands it to the input run: refused naming file, line and value, never run as pH 6.
TEST_F(ChemServ, AnInputFileThatCannotBeReadIsRefusedWithItsLine)
{
    // Captures the texts of the dialogs raised during the run, so the test can read the single
    // message.
    DialogRecorder dialogs;
    const std::string file = tmp + "/Brunnen S\xC3\xBC" "d.sol";
    ASSERT_TRUE(WriteFileAtomic(file, "SOLUTION 1 # Brunnen S\xFC" "d\r\n\tunits\tmg/L\r\n\ttemp\t11,5\r\n\tpH\t6,9\r\n"
                                      "\tCa\t84,3\r\nEND\r\n"));
    PHRESOL engine;
    SOL result;
    EXPECT_EQ(RunChrgInput(engine, result, file, "w"), -2);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_TRUE(dialogs.texts[0].contains(QString::fromUtf8("Brunnen S\xC3\xBC" "d.sol"))) << dialogs.texts[0].toStdString();
    EXPECT_TRUE(dialogs.texts[0].contains("line 3:\ntemp \"11,5\" is no number")) << dialogs.texts[0].toStdString();
}

TEST_F(ChemServ, AMissingDatabaseIsAFailureWithItsMessage)
{
    DialogRecorder dialogs;
    // Without the working database the run fails, yet the result still takes the given name and
    // the input's first name text.
    fs::remove(tmp + "/db.dat");
    PHRESOL engine;
    SOL result;
    EXPECT_NE(RunChrgInput(engine, result, inp + "/gw.sol", "gw"), 0);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], "ERROR -99:\nNo thermodynamic database!");
    EXPECT_EQ(result.name, "gw");
    EXPECT_EQ(result.Text(PART_CNS, "#name1"), "groundwater sample");
}

// A working database that the engine refuses (here one that declares an activity model the engine
// lacks): the input run says which database with which add-ons, and why, in either language; the
// run's outcome carries the reason instead of the run's own errors.
TEST_F(ChemServ, ADatabaseTheEngineRefusesIsNamedWithItsReason)
{
    // Appends a block that the engine refuses to the working database in the temporary folder.
    AppendLine(tmp + "/db.dat", "PITZER\r\n-B0\r\n  Na+   Cl-   0.0765");
    for (const bool engl : {true, false}) {
        // ENGL in the parameter file selects the language of the message: 1 English, 0 German.
        PAR().SetVal("ENGL", engl ? 1 : 0);
        DialogRecorder dialogs;
        PHRESOL engine;
        SOL result;
        EXPECT_EQ(RunChrgInput(engine, result, inp + "/gw.sol", "gw"), 1);
        ASSERT_EQ(dialogs.texts.size(), 1);
        const std::string text = dialogs.texts[0].toStdString();
        // rfind with position 0 is a starts-with check on the message.
        EXPECT_EQ(text.rfind(engl ? "ERROR:\nThe thermodynamic database \"wateq4f.dat\" with a_add.dat"
                                  : "FEHLER:\nDie thermodynamische Datenbank \"wateq4f.dat\" mit a_add.dat",
                            0),
                  0u)
            << text;
        // Every add-on of the working database is named, a_ree.dat among them, besides a_add.dat
        // at the start.
        EXPECT_NE(text.find("a_ree.dat"), std::string::npos) << text;
        EXPECT_NE(text.find("Pitzer activity model"), std::string::npos) << text;
    }
    // The same run through RunEngine fails as SolverFailure, and its engineError is exactly the
    // database's reason.
    auto engine = NewEngine();
    const RunOutcome run = RunEngine(*engine, InputRun(inp + "/gw.sol"));
    EXPECT_EQ(run.code, RunCode::SolverFailure);
    EXPECT_NE(run.engineError.find("Pitzer activity model"), std::string::npos) << run.engineError;
    EXPECT_EQ(run.engineError, run.databaseError);
}

// The engine names lines of the merged working database and of the input composed from the water,
// which the user never sees: the messages name what is wrong without them (the error log keeps them).
TEST_F(ChemServ, EngineErrorsShownNameNoLineOfTheEnginesOwnTexts)
{
    // A master species line with only one word makes the engine refuse the merged database.
    AppendLine(tmp + "/db.dat", "SOLUTION_MASTER_SPECIES\r\nXx");
    PAR().SetVal("ENGL", 1);
    DialogRecorder dialogs;
    PHRESOL engine;
    SOL result;
    EXPECT_EQ(RunChrgInput(engine, result, inp + "/gw.sol", "gw"), 1);
    ASSERT_EQ(dialogs.texts.size(), 1);
    const std::string text = dialogs.texts[0].toStdString();
    EXPECT_NE(text.find("master species line needs an element and a species: Xx"), std::string::npos) << text;
    // The shown text has no "(line " left in it.
    EXPECT_EQ(text.find("(line "), std::string::npos) << text;

    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"ERROR: bad value in option: \"-log_k x\" (line 12345)", "ERROR: bad value in option: \"-log_k x\""},
        {"ERROR: the input holds a NUL byte (line 3): it is no text", "ERROR: the input holds a NUL byte: it is no text"},
        {"a (line 1) and b (line 22)", "a and b"},
        {"kept: (line x), (line ), (lines 3)", "kept: (line x), (line ), (lines 3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutEngineLines(c.in), c.out);
}

TEST_F(ChemServ, AddReactantCases)
{
    struct Case {
        const char* name;
        int slot;
        bool added;
        const char* out;
    };
    // Slots 1 to 8 take a mineral under the key Reac_Phas_NN, and 0 or 9 refuse it; a leading
    // "org_" is cut, but not one inside a name.
    const Case cases[] = {
        {"HCl", 1, true, "HCl"},
        {"org_HAcetate", 1, true, "HAcetate"},
        {"Mineral_Calcite", 2, true, "Reac_Phas_02"},
        {"Mineral_Gypsum", 8, true, "Reac_Phas_08"},
        {"Mineral_Calcite", 9, false, ""},
        {"Mineral_Calcite", 0, false, ""},
        {"NaHorg_x", 1, true, "NaHorg_x"}, // "org_" inside a name is no prefix
    };
    for (const Case& c : cases) {
        SOL sol;
        std::string out = "unset";
        // out starts as "unset", so the empty expected texts show that a refused add also writes
        // out.
        EXPECT_EQ(AddReactant(sol, out, c.name, 1.5, c.slot), c.added) << c.name << c.slot;
        EXPECT_EQ(out, c.out) << c.name << c.slot;
        if (c.added && sol.HasName(PART_REA, out)) {
            EXPECT_DOUBLE_EQ(sol.ReacValue(out, 0), 1.5) << c.name;
            // Adding the same reactant again adds to its amount: 1.5 + 2.0 = 3.5.
            AddReactant(sol, out, c.name, 2.0, c.slot);
            EXPECT_DOUBLE_EQ(sol.ReacValue(out, 0), 3.5) << c.name;
        }
        if (!c.added) {
            // A refused add leaves every reactant amount of the record at 0.
            for (int i = 0; i <= sol.LastIndex(PART_REA); ++i)
                EXPECT_EQ(sol.Part(PART_REA)->out(i, 0, 1), 0) << c.name << c.slot;
        }
    }
    // a bound slot 1..4 is marked as bound in the reactant table; slots 5..8 are not
    SOL sol;
    std::string out;
    AddReactant(sol, out, "Mineral_Calcite", 1, 3);
    EXPECT_EQ(sol.ReactantType("Reac_Phas_03"), REA_PHASE_BOUND);
    EXPECT_EQ(sol.Text(PART_REA, "Reac_Phas_03"), "Calcite");
    AddReactant(sol, out, "Mineral_Calcite", 1, 6);
    EXPECT_EQ(sol.ReactantType("Reac_Phas_06"), REA_PHASE_SLOT);
    sol.SetTypeByName(PART_REA, "Reac_Phas_03", REA_PHASE_SLOT); // the table is process-wide
}

TEST_F(ChemServ, ReactantListOrder)
{
    const std::string list = ReactantNameList();
    // The list opens with the eight phase slots, 15 spaces after the fifth, and then CO2.
    EXPECT_EQ(list.rfind("Reac_Phas_01 Reac_Phas_02 Reac_Phas_03 Reac_Phas_04 Reac_Phas_05" + std::string(15, ' ') +
                             "Reac_Phas_06 Reac_Phas_07 Reac_Phas_08 CO2 ",
                         0),
              0u);
    // groups in the order acids, bases, salts, water and gases, organic acids, organic salts
    const char* const order[] = {"NH4HSO4", " MgCO3 ", "K3FeCyanide6", " CH2O ", "Co(NO3)2", " H2O ",
                                 " CH2 ",   " HFormate ", "HTosylate", " CaFormate2 ", "H4Edta"};
    // Each sample is searched from where the one before it was found, so finding them all proves
    // the order of the groups.
    size_t pos = 0;
    for (const char* name : order) {
        const size_t at = list.find(name, pos);
        ASSERT_NE(at, std::string::npos) << name;
        pos = at;
    }
    for (const char* absent : {" Cl2 ", " SO4-2 "}) // reactants of no group
        EXPECT_EQ(list.find(absent), std::string::npos) << absent;
    // After SetReacPhasKeys the default reactant names also begin with the phase slots.
    SetReacPhasKeys();
    EXPECT_EQ(SOL::DefaultNames(PART_REA).rfind("Reac_Phas_01 ", 0), 0u);
}

namespace {
QStringList Items(const QComboBox& box)
{
    QStringList l;
    for (int i = 0; i < box.count(); ++i)
        l << box.itemText(i);
    return l;
}
// True when each neighbouring pair is in case-insensitive order; an empty or one-item list counts
// as sorted.
bool SortedCaseless(const QStringList& l)
{
    for (int i = 1; i < l.size(); ++i)
        if (QString::compare(l[i - 1], l[i], Qt::CaseInsensitive) > 0)
            return false;
    return true;
}
} // namespace

TEST_F(ChemServ, ReactantBoxesListTheirGroupsSorted)
{
    QComboBox box;
    FillReactantBox(&box);
    const QStringList all = Items(box);
    EXPECT_EQ(box.currentIndex(), 0);
    // The box holds plain reactants, then the org_ group, then the Mineral_ group, and each of the
    // three spans is sorted by itself.
    const qsizetype firstOrg = all.indexOf(QRegularExpression("^org_.*"));
    const qsizetype firstMin = all.indexOf(QRegularExpression("^Mineral_.*"));
    ASSERT_GT(firstOrg, 0);
    ASSERT_GT(firstMin, firstOrg);
    EXPECT_TRUE(SortedCaseless(all.mid(0, firstOrg)));
    EXPECT_TRUE(SortedCaseless(all.mid(firstOrg, firstMin - firstOrg)));
    EXPECT_TRUE(SortedCaseless(all.mid(firstMin)));
    EXPECT_TRUE(all.mid(0, firstOrg).contains("HCl"));
    EXPECT_TRUE(all.mid(0, firstOrg).contains("H2O"));
    EXPECT_TRUE(all.contains("org_CaFormate2"));
    EXPECT_TRUE(all.contains("Mineral_Calcite"));
    EXPECT_TRUE(all.contains("Mineral_Chrysotile(e)"));
    EXPECT_TRUE(all.filter("Reac_Phas").isEmpty());
    QStringList unique = all;
    // removeDuplicates returns how many items it removed, so 0 means no name appears twice.
    EXPECT_EQ(unique.removeDuplicates(), 0);

    // The flag picks acids (true) or bases (false); organic acids count as acids, but organic
    // salts are in neither list.
    FillPhAdjustBox(&box, false);
    const QStringList bases = Items(box);
    EXPECT_TRUE(bases.contains("NaOH"));
    EXPECT_FALSE(bases.contains("HCl"));
    EXPECT_TRUE(bases.filter("org_").isEmpty());
    FillPhAdjustBox(&box, true);
    const QStringList acids = Items(box);
    EXPECT_TRUE(acids.contains("HCl"));
    EXPECT_TRUE(acids.contains("org_HAcetate"));
    EXPECT_FALSE(acids.contains("org_CaFormate2"));
    EXPECT_FALSE(acids.contains("NaOH"));

    // The flag admits salts such as NaCl; minerals are never offered.
    FillBufferBox(&box, false);
    EXPECT_FALSE(Items(box).contains("NaCl"));
    EXPECT_TRUE(Items(box).contains("org_NaAcetate"));
    FillBufferBox(&box, true);
    EXPECT_TRUE(Items(box).contains("NaCl"));
    EXPECT_TRUE(Items(box).filter("Mineral_").isEmpty());
}

TEST_F(ChemServ, ReactantFormulaShowsNamesAndGivesMolarMasses)
{
    QLabel label;
    // Returns the molar mass and writes the name into the label in the chosen language; minerals
    // show their formula.
    EXPECT_NEAR(ReactantFormula(&label, "HCl", true), 36.461, 1e-3);
    EXPECT_EQ(label.text(), "hydrochloric acid");
    EXPECT_NEAR(ReactantFormula(&label, "HCl", false), 36.461, 1e-3);
    EXPECT_EQ(label.text(), QString::fromUtf8("Salzsäure"));
    EXPECT_NEAR(ReactantFormula(&label, "org_HAcetate", true), 60.052, 1e-3);
    EXPECT_EQ(label.text(), "acetic acid");
    EXPECT_NEAR(ReactantFormula(&label, "Mineral_Calcite", true), 100.0893, 1e-3);
    EXPECT_EQ(label.text(), "CaCO3");
    // With no label the molar mass is still returned.
    EXPECT_NEAR(ReactantFormula(nullptr, "NaCl", true), 58.4428, 1e-3);
    EXPECT_EQ(PhaseFormula("Gypsum"), "CaSO4:2H2O");
    // An unknown phase gives the text "zero".
    EXPECT_EQ(PhaseFormula("NoSuchPhase"), "zero");
}

TEST_F(ChemServ, ChargeBalanceElementCases)
{
    struct Case {
        bool on;
        const char* name;
        const char* chrg;
        const char* alias;
    };
    // DIC becomes C(4) and NO3 becomes N(5), while other names pass unchanged; switched off, both
    // keys hold "no".
    const Case cases[] = {{true, "DIC", "C(4)", "DIC"},    {true, "pH", "pH", "pH"}, {true, "Ca", "Ca", "Ca"},
                          {true, "NO3", "N(5)", "NO3"},    {true, "Xyz", "Xyz", "Xyz"},
                          {false, "Ca", "no", "no"}};
    for (const Case& c : cases) {
        SetChrgElement(c.on, c.name);
        EXPECT_EQ(PAR::ReadKeyStr(PAR::ParFile(), "CHRG"), c.chrg) << c.name;
        EXPECT_EQ(PAR::ReadKeyStr(PAR::ParFile(), "CHRG_ALIAS"), c.alias) << c.name;
    }
    // stored as plain words, not quoted
    std::string bytes;
    SetChrgElement(true, "DIC");
    ASSERT_TRUE(ReadFileBytes(PAR::ParFile(), bytes));
    // Written as key, tab, 0, tab and value, ending with CR LF.
    EXPECT_NE(bytes.find("CHRG\t0\tC(4)\r\n"), std::string::npos);
}

TEST_F(ChemServ, PureWaterInputCases)
{
    auto write = [&](const char* name, const char* body) {
        ASSERT_TRUE(WriteFileAtomic(inp + "/" + name, std::string("SOLUTION 1 # t\r\n") + body + "END\r\n"));
    };
    write("p705.sol", "\ttemp \t25\r\n\tpH   \t7.05\r\n");
    write("p72.sol", "\ttemp \t25\r\n\tpH   \t7.2\r\n");
    write("t26.sol", "\ttemp \t26\r\n\tpH   \t7\r\n");
    // nerix's "#Alk" is read in a file of nerix's (here the layout of its example waters), never from one
    // line of another file
    ASSERT_TRUE(WriteFileAtomic(inp + "/alk.sol",
                                "SOLUTION 1 # nerix example_water\r\n#Alk\t0.001\tON\r\n#" + std::string(33, '-')
                                    + "\r\n\ttemp \t25\r\n\tpH   \t7\r\nEND\r\n"));
    write("alk_line.sol", "#Alk\t0.001\tON\r\n\ttemp \t25\r\n\tpH   \t7\r\n");
    struct Case {
        const char* file;
        bool check;
        bool pure;
    };
    // With the check on, pH 7.05 still counts as pure water but pH 7.2 or 26 degrees do not; with
    // it off only the analytes decide. The "#Alk" line counts only in the example-water layout.
    const Case cases[] = {{"H2O.sol", true, true},   {"p705.sol", true, true},      {"p72.sol", true, false},
                          {"p72.sol", false, true},  {"t26.sol", true, false},      {"t26.sol", false, true},
                          {"alk.sol", false, false}, {"alk_line.sol", false, true}, {"gw.sol", false, false},
                          {"C1.sol", true, false}};
    for (const Case& c : cases) {
        // IsPureWaterInput reads the input file named under FILENAME in the parameter file.
        SetInputFile(c.file);
        EXPECT_EQ(IsPureWaterInput(c.check), c.pure) << c.file << " check " << c.check;
    }
}

TEST_F(ChemServ, AnalytesAndPhases)
{
    SOL pure(inp + "/H2O.sol"), gw(inp + "/gw.sol");
    EXPECT_FALSE(HasAnalytes(pure));
    EXPECT_TRUE(HasAnalytes(gw));
    EXPECT_FALSE(HasPhases(gw));
    // A water has phases only after a phase value has been set.
    gw.SetPhaseValue("Calcite", 0.5, 0);
    EXPECT_TRUE(HasPhases(gw));
    ASSERT_EQ(gw.WriteSolFile(tmp + "/gwp.sol", true, true), 1);
    EXPECT_TRUE(SolFileHasPhases(tmp + "/gwp.sol"));
    EXPECT_FALSE(SolFileHasPhases(inp + "/gw.sol"));
}

TEST_F(ChemServ, StoreMixSolNamesWritesAndCopiesPhases)
{
    SOL w1(inp + "/gw.sol"), w2(inp + "/ib.sol"), mix;
    w1.SetPhaseValue("Calcite", 2, 0);
    SOL* recs[3] = {&w1, &w2, &mix};
    // Record n goes to the file whose letter follows b by n: b_sol.tmp for 0, c_sol.tmp for 1,
    // d_sol.tmp for 2.
    EXPECT_TRUE(StoreMixSol(recs, 0, "water", nullptr));
    EXPECT_TRUE(StoreMixSol(recs, 1, "water", "2"));
    // The suffix "2" is joined with an underscore; the stored water has charge balance off and
    // takes the Calcite of record 0.
    EXPECT_EQ(w2.name, "water_2");
    EXPECT_EQ(w2.ChargeEntry(), SOL::NoChargeBalance);
    EXPECT_DOUBLE_EQ(w2.Part(PART_PHS)->Value("Calcite", 0, 1), 2);
    std::string c;
    ASSERT_TRUE(ReadFileBytes(tmp + "/c_sol.tmp", c));
    EXPECT_NE(c.find("water_2"), std::string::npos);
    EXPECT_TRUE(fs::exists(tmp + "/b_sol.tmp"));
    // An empty suffix leaves the name as given.
    EXPECT_TRUE(StoreMixSol(recs, 2, "mix", ""));
    EXPECT_EQ(mix.name, "mix");
    EXPECT_TRUE(fs::exists(tmp + "/d_sol.tmp"));
}

TEST_F(ChemServ, SeriesTablesHaveTheirPlainNames)
{
    PHRESOL engine;
    SOL a, b;
    ASSERT_EQ(RunChrgInput(engine, a, inp + "/C1.sol", "step1"), 0);
    ASSERT_EQ(RunChrgInput(engine, b, inp + "/C2.sol", "step2"), 0);
    SOL* recs[2] = {&a, &b};
    const std::string out = root + "/series";
    fs::create_directories(out);
    // Six tables are written, M and G forms of the element, ion and phase tables, and none of the
    // file names holds a tab.
    EXPECT_TRUE(WriteElemTables(1, recs, out, true));
    for (const char* n : {"t_elm_M.txt", "t_elm_G.txt", "t_ion_M.txt", "t_ion_G.txt", "t_phs_M.txt", "t_phs_G.txt"})
        EXPECT_TRUE(fs::exists(out + "/" + n)) << n;
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(e.path().filename().string().find('\t'), std::string::npos);
}

TEST_F(ChemServ, ListsWithoutAnExchangeFileAreEmpty)
{
    ASSERT_FALSE(fs::exists(tmp + "/exch.dat"));
    LoadChemLists();
    // Without exch.dat the exchange names are blanks only, while the element names still begin
    // with Ca and Mg.
    EXPECT_EQ(SOL::DefaultNames(PART_EXC).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(SOL::DefaultNames(PART_ELM).rfind("Ca Mg ", 0), 0u);
}

TEST_F(ChemServ, RunOptionsOfAReactionRun)
{
    PHRESOL engine;
    // Exchange and surface are switched on first, so that the checks below show SetRunOptions
    // switching them off.
    engine.SetExchange(true);
    engine.SetSurface(true);
    {
        PAR par;
        par.SetVal("EXCH_TYP", 2);
    }
    // SetRunOptions must see the exchanger type 2 set in the block above, as the last check shows.
    PAR par;
    SetRunOptions(engine, nullptr, par);
    EXPECT_TRUE(engine.EquiPhasesOn);
    EXPECT_TRUE(engine.SiOutputOn);
    EXPECT_FALSE(engine.ExchangeOn);
    EXPECT_FALSE(engine.SurfaceOn);
    EXPECT_EQ(engine.ExchangerType, 2);
}

TEST(ElemDisplayName, AmmoniumOnlyWhenDecoupled)
{
    // N(-3) is shown as Amm only when the flag is true; other states keep their names.
    EXPECT_EQ(ElemDisplayName("N(-3)", true), "Amm");
    EXPECT_EQ(ElemDisplayName("N(-3)", false), "N(-3)");
    EXPECT_EQ(ElemDisplayName("N(5)", true), "N(5)");
}

// The program runs under the user's C locale (the application sets it from the environment): a
// German one must not change a single number of the run.
TEST_F(ChemServ, InputRunUnderAGermanLocaleGivesTheSameResult)
{
    PHRESOL english;
    SOL a;
    ASSERT_EQ(RunChrgInput(english, a, inp + "/ib.sol", "ib"), 0);
    ScopedQtLocale german(true);
    PHRESOL engine;
    SOL b;
    ASSERT_EQ(RunChrgInput(engine, b, inp + "/ib.sol", "ib"), 0);
    // The two runs must match exactly, not just within a tolerance.
    EXPECT_DOUBLE_EQ(b.Const("#ion"), a.Const("#ion"));
    EXPECT_DOUBLE_EQ(b.Const("#perc"), a.Const("#perc"));
    EXPECT_NEAR(b.Const("pH"), 7, 1e-9);
}
