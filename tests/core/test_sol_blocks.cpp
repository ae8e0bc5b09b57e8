// Engine blocks of a solution record: each block byte for byte against its golden file (as the
// engine run composes them: scientific notation, 12 digits), under the C and a German locale,
// and the flag cases that the golden record does not show.
#include "sol_test_util.h"
#include "test_locale.h"

#include <memory>
#include <sstream>

using soltest::ScratchDir;

namespace {

// Name lists for every test here, one slot per part index (constants, elements, phases and so on);
// `main` and `extra` are filled separately, and the phase test shows the records treating the two
// lists apart.
soltest::Names BlockNames()
{
    soltest::Names n;
    n.main[0] = "units temp pH pE #name1 #Alk #pCO2 #dens #mass";
    n.main[1] = "Ca Na Fe Fe(2) Fe(3) C(4) Cl N(0)";
    n.extra[1] = "N(-3)";
    n.main[2] = "Chrysotile(e) Natron";
    n.extra[2] = "Al(OH)3(e) Quartz";
    n.main[3] = "SO4-2 HCO3- CO2";
    n.main[4] = "NaY CaY2";
    n.main[5] = "NaCl NH4Cl Reac_Phas_01 HNO2 (NH4)2SO4 KNO2";
    n.main[6] = "Hfo_sOH Hfo_wOH Hfo_sOHCa+2";
    n.extra[6] = "Hfo_s Hfo_w";
    return n;
}

// The record behind the block_*.txt golden files.
std::unique_ptr<SOL> BlockRecord()
{
    // The names must be in place before the record is built: the data-file tests show that records
    // built earlier keep their old lists. `SetChargeName` is class-wide, so it too is set before
    // construction.
    soltest::UseNames(BlockNames());
    SOL::SetChargeName("no");
    auto s = std::make_unique<SOL>();
    s->SetName("Mix A");
    s->SetConst("temp", 20);
    s->SetConst("pH", 7);
    s->SetText(PART_CNS, "pH", "Calcite");
    s->SetK(PART_CNS, "pH", 0.2);
    s->PhByPhase = true;
    s->PeAbsent = true;
    s->SetText(PART_CNS, "#name1", "Test water");
    s->SetPco2(-2.5);
    // The return is the element's index: Na is the second main element, after Ca, so it is 1.
    EXPECT_EQ(s->SetCharge("Na"), 1);
    s->SetRedoxPair(true, "Fe(2)", "Fe(3)");
    // These nitrogen switches decide under which names nitrogen reactants are written;
    // `ReactantNamesFollowTheNitrogenSwitches` flips them.
    s->NoN2 = s->NoNH4 = s->NoNO2 = true;
    const std::pair<const char*, double> elements[] = {{"Ca", 1},    {"Na", 2},   {"Fe", 0.03},  {"Fe(2)", 0.02},
                                                       {"Fe(3)", 0.01}, {"C(4)", 3}, {"Cl", 1}, {"N(0)", 0.1},
                                                       {"N(-3)", 0.5}};
    for (const auto& [e, v] : elements)
        s->SetElem(e, v, UNIT_STORED);
    s->SetPhaseValue("Chrysotile(e)", -0.5, UNIT_STORED);
    s->SetPhaseValue("Natron", 2, UNIT_STORED);
    // Option 2 is what the reader stores for `precipitate_only` (1 for `dissolve_only`), so
    // Natron's line carries that option.
    s->SetPhaseOption("Natron", 2);
    s->SetPhaseValue("Al(OH)3(e)", 0.5, UNIT_STORED);
    s->Part(PART_EXC)->SetValue("NaY", 0.5, UNIT_STORED, 1);
    s->Part(PART_EXC)->SetValue("CaY2", 0.25, UNIT_STORED, 1);
    SP* sur = s->Part(PART_SUR);
    sur->SetValue("Hfo_sOH", 0.005, UNIT_STORED, 1);
    sur->SetTextByName("Hfo_sOH", "Ferrihydrite");
    sur->SetKByName("Hfo_sOH", 0.1);
    sur->SetValue("Hfo_wOH", 0.2, UNIT_STORED, 1);
    sur->SetKByName("Hfo_wOH", 1);
    // Stored reactant amounts are written divided by 1000: 0.5 of NH4Cl appears as 0.0005 in the
    // reaction block.
    s->SetReacValue("NaCl", 1, UNIT_STORED);
    s->SetReacValue("NH4Cl", 0.5, UNIT_STORED);
    s->SetReacValue("Reac_Phas_01", 2, UNIT_STORED);
    // The text replaces the placeholder name in the reaction block, so Reac_Phas_01 with 2 is
    // written as "Calcite 0.002".
    s->SetText(PART_REA, "Reac_Phas_01", "Calcite");
    s->SetReacValue("HNO2", 0.1, UNIT_STORED);
    s->SetReacValue("KNO2", 0.25, UNIT_STORED);
    s->PrintReset = s->ExchangeOn = s->SurfaceOn = s->SiLists = true;
    return s;
}

// A stream as the engine run sets it up after the SOLUTION block: scientific, 12 digits.
std::ostringstream EngineStream()
{
    std::ostringstream os;
    // Precision 12 plus scientific notation copies the stream state that the solution block leaves
    // behind, so each later block matches its golden file when written into a fresh stream.
    os.precision(12);
    os.setf(std::ios::scientific, std::ios::floatfield);
    return os;
}

class BlockGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(BlockGolden, EachBlockByteForByte)
{
    ScopedLocale locale(GetParam());
    ScratchDir dir("blocks_golden");
    auto s = BlockRecord();
    {
        // Only precision is set here; the check on the stream flags afterwards shows that the
        // solution block itself switches to scientific.
        std::ostringstream os;
        os.precision(12);
        s->WriteSolutionBlock(os, 2);
        EXPECT_EQ(soltest::CrLf(os.str()), soltest::Golden("block_solution.txt"));
        EXPECT_TRUE(s->ChargeWritten);
        EXPECT_TRUE(os.flags() & std::ios::scientific); // the switch stays for what follows
    }
    // Each block gets its own fresh engine-style stream, so a wrong golden file names just that
    // block.
    auto check = [&](const char* golden, auto write) {
        std::ostringstream os = EngineStream();
        write(os);
        EXPECT_EQ(soltest::CrLf(os.str()), soltest::Golden(golden)) << golden;
    };
    check("block_equi_phases.txt", [&](std::ostream& os) { s->WriteEquiPhases(os, 1, true); });
    check("block_exchange.txt", [&](std::ostream& os) { s->WriteExchange(os, 1); });
    check("block_surface.txt", [&](std::ostream& os) { s->WriteSurface(os, 1); });
    check("block_reaction.txt", [&](std::ostream& os) { s->WriteReaction(os, 1); });
    check("block_selected_output.txt", [&](std::ostream& os) { s->WriteSelectedOutput(os, "sel_out.txt", true); });
    // None of the writers may log an error for this complete record.
    EXPECT_EQ(dir.ErrorLog(), "");
}

// The same golden files serve both locales, so no writer may take the German decimal comma.
INSTANTIATE_TEST_SUITE_P(Locales, BlockGolden, ::testing::Values("C", "de_DE.UTF-8"));

TEST(Blocks, PhaseLinesInAFreshStream)
{
    ScratchDir dir("blocks_phases");
    soltest::Names n = BlockNames();
    n.main[2] = "Gypsum Calcite";
    n.extra[2] = "Quartz Dolomite CO2(g)";
    soltest::UseNames(n);
    SOL s;
    std::ostringstream os; // default notation, 6 digits
    s.SetPhaseTarget(3, 0.5); // extra Dolomite: written for its target SI alone
    // With targets off, every listed phase gets 0 for both index and amount. Extra phases without
    // a target (Quartz, CO2(g)) are left out; names are right-aligned in 20 columns.
    s.SiTargetsOn = false;
    s.WriteEquiPhases(os, 1, true);
    EXPECT_EQ(os.str(), "EQUILIBRIUM_PHASES\t1\n"
                        "\t              Gypsum\t0\t0\t# CaSO4:2H2O\n"
                        "\t             Calcite\t0\t0\t# CaCO3\n"
                        "\t            Dolomite\t0\t0\t# CaMg(CO3)2\n");

    // CO2(g) commented out while no partial pressure is set; replaced by its line when one is.
    s.Part(PART_PHS)->SetValue("CO2(g)", 1, UNIT_STORED, 1);
    // With a stored amount of 1, CO2(g) appears as a commented line whose amount is written as
    // 0.001.
    s.SetOptionByte(true);
    std::ostringstream commented;
    s.WriteEquiPhases(commented, 1, true);
    EXPECT_NE(commented.str().find("\t#\t              CO2(g)\t0\t0.001\t# CO2\n"), std::string::npos);
    // Once a partial pressure is set, the padded CO2(g) line is gone. The block then ends with
    // "\tCO2(g)\t-3.5\n", whose 1+6+1+4+1 = 13 characters are exactly the tail checked below.
    s.SetPco2(-3.5);
    std::ostringstream pco2;
    s.WriteEquiPhases(pco2, 1, true);
    EXPECT_EQ(pco2.str().find("              CO2(g)"), std::string::npos);
    EXPECT_NE(pco2.str().find("\tCO2(g)\t-3.5\n"), std::string::npos);
    EXPECT_EQ(pco2.str().substr(pco2.str().size() - 13), "\tCO2(g)\t-3.5\n");

    // A long name is written whole.
    n.main[2] = "Hydroxyapatite(Natur)";
    n.extra[2] = "";
    soltest::UseNames(n);
    SOL longName;
    std::ostringstream ln;
    // Here the block number is 4. A name longer than the 20-column field gets no padding and is
    // not cut.
    longName.WriteEquiPhases(ln, 4, false);
    EXPECT_TRUE(ln.str().starts_with("EQUILIBRIUM_PHASES\t4\n\tHydroxyapatite(Natur)\t0\t")) << ln.str();
}

TEST(Blocks, MissingPco2ConstantWritesMinus100)
{
    ScratchDir dir("blocks_nopco2");
    soltest::Names n = BlockNames();
    // The constant list lacks #pCO2. The writer then falls back to -100 and logs an error that
    // names the missing key.
    n.main[0] = "units temp pH pE #dens #mass";
    soltest::UseNames(n);
    SOL s;
    std::ostringstream os;
    s.WriteEquiPhases(os, 1, false);
    EXPECT_NE(os.str().find("\tCO2(g)\t-100\n"), std::string::npos);
    EXPECT_NE(dir.ErrorLog().find("#pCO2"), std::string::npos);
}

TEST(Blocks, ReactantNamesFollowTheNitrogenSwitches)
{
    ScratchDir dir("blocks_reac");
    auto s = BlockRecord();
    // With both switches off, NH4Cl and HNO2 keep their own names.
    s->NoNH4 = s->NoNO2 = false;
    std::ostringstream os;
    s->WriteReaction(os, 1);
    EXPECT_NE(os.str().find("\t               NH4Cl\t0.0005\n"), std::string::npos);
    EXPECT_NE(os.str().find("\t                HNO2\t0.0001\n"), std::string::npos);
    EXPECT_NE(os.str().find("\t             Calcite\t0.002\n"), std::string::npos);
    s->NoNH4 = true;
    // With NoNH4 set, (NH4)2SO4 is written as SO4(AmmH)2, and 1 stored becomes 0.001.
    s->SetReacValue("(NH4)2SO4", 1, UNIT_STORED);
    std::ostringstream amm;
    s->WriteReaction(amm, 1);
    EXPECT_NE(amm.str().find("\t          SO4(AmmH)2\t0.001\n"), std::string::npos);
}

TEST(Blocks, EmptyExchangeAndSurfaceAndSwitchesOff)
{
    ScratchDir dir("blocks_empty");
    soltest::Names n = BlockNames();
    n.main[4] = "";
    n.extra[4] = "";
    n.main[6] = "";
    soltest::UseNames(n);
    SOL s;
    std::ostringstream os;
    // An exchange block with no species writes nothing at all. The surface block below appends its
    // header to the same stream even with no surface species.
    s.WriteExchange(os, 1);
    EXPECT_EQ(os.str(), "");
    s.WriteSurface(os, 1);
    EXPECT_EQ(os.str(), "SURFACE\t1\n");

    std::ostringstream sel;
    // With high precision off, `-high_precision` is missing. Fix_H and "-s " lines do not appear
    // either. The `-m` line lists main[3] and is followed by the dashed line.
    s.HighPrecision = false;
    s.WriteSelectedOutput(sel, "x.sel", false);
    const std::string text = sel.str();
    EXPECT_NE(text.find("PRINT \n\t-reset false \nSELECTED_OUTPUT \n\t-distance "), std::string::npos);
    EXPECT_EQ(text.find("-high_precision"), std::string::npos);
    EXPECT_EQ(text.find("Fix_H"), std::string::npos);
    EXPECT_EQ(text.find("-s "), std::string::npos);
    EXPECT_NE(text.find("\t-m SO4-2 HCO3- CO2 \n#---"), std::string::npos);
}

TEST(Blocks, RedoxPairNeedsBothElements)
{
    ScratchDir dir("blocks_redox");
    auto s = BlockRecord();
    EXPECT_TRUE(s->RedoxPairOn);
    // S(6) is not among the element names, so the pair is switched off and no redox line is
    // written.
    s->SetRedoxPair(true, "Fe(2)", "S(6)");
    EXPECT_FALSE(s->RedoxPairOn);
    std::ostringstream os;
    s->WriteSolutionBlock(os, 1);
    EXPECT_EQ(os.str().find("redox"), std::string::npos);
    // Passing false switches the pair off even when both elements exist.
    s->SetRedoxPair(false, "Fe(2)", "Fe(3)");
    EXPECT_FALSE(s->RedoxPairOn);
}

TEST(Blocks, AlkalinityLineOnlyWithoutCarbon)
{
    ScratchDir dir("blocks_alk");
    auto s = BlockRecord();
    // While C(4) holds an amount, the #Alk value gets no Alkalinity line.
    s->SetConst("#Alk", 0.002);
    s->SetText(PART_CNS, "#Alk", "in");
    std::ostringstream withCarbon;
    s->WriteSolutionBlock(withCarbon, 1);
    EXPECT_EQ(withCarbon.str().find("Alkalinity"), std::string::npos);
    // the extra N(-3) with an amount is written too, as Amm
    EXPECT_NE(withCarbon.str().find("\tAmm\t5.000000e-04\t# "), std::string::npos);
    // Setting C(4) to 0 brings the Alkalinity line in. It is written as 2.000000e-03, six digits
    // in a fresh stream's scientific notation, just before the redox line.
    s->SetElem("C(4)", 0, UNIT_STORED);
    std::ostringstream noCarbon;
    s->WriteSolutionBlock(noCarbon, 1);
    EXPECT_NE(noCarbon.str().find("\tAlkalinity\t2.000000e-03\n\tredox"), std::string::npos);
}

} // namespace
