// The engine blocks of a solution record: SOLUTION, EQUILIBRIUM_PHASES, EXCHANGE, SURFACE,
// REACTION, PRINT and SELECTED_OUTPUT. Each writer appends lines ending in a line feed to the
// caller's stream. Numbers follow the stream's notation and precision but are always written
// with '.', whatever locale the stream carries: the engine reads nothing else.
#include "filenum.h"
#include "sol.h"
#include "sol_selout.h"

#include <cstring>
#include <string>

namespace {

// A name right-aligned in 20 characters; a longer name is written whole.
void PutName20(std::ostream& os, const std::string& name)
{
    if (name.size() < 20)
        os << std::string(20 - name.size(), ' ');
    os << name;
}

// The ammonium reagents under the names of the decoupled ammonium of the working database.
const char* AmmReactantName(const std::string& name)
{
    static const char* const pairs[][2] = {
        {"NH3", "Amm"},
        {"NH4OH", "AmmHOH"},
        {"NH4Cl", "AmmHCl"},
        {"NH4Br", "AmmHBr"},
        {"NH4I", "AmmHI"},
        {"NH4NO3", "AmmHNO3"},
        {"NH4MnO4", "AmmHMnO4"},
        {"FeNH4(SO4)2:2H2O", "FeAmmH(SO4)2:2H2O"},
        {"MgNH4PO4:6H2O", "MgAmmHPO4:6H2O"},
        {"(NH4)2CO3", "CO3(AmmH)2"},
        {"(NH4)2SO4", "SO4(AmmH)2"},
        {"(NH4)2SO3", "SO3(AmmH)2"},
        {"(NH4)2HPO4", "HPO4(AmmH)2"},
        {"(NH4)3PO4", "PO4(AmmH)3"},
        {"(NH4)2SeO4", "SeO4(AmmH)2"},
        {"(NH4)2CrO4", "CrO4(AmmH)2"},
        {"(NH4)2Cr2O7", "Cr2O7(AmmH)2"},
        {"NH4HCO3", "AmmHHCO3"},
        {"NH4HSO3", "AmmHHSO3"},
        {"NH4HSO4", "AmmHHSO4"},
        {"NH4H2PO4", "AmmHH2PO4"},
        {"NH4Cyanide", "AmmHCyanide"},
        {"NH4Formate", "AmmHFormate"},
        {"NH4Acetate", "AmmHAcetate"},
        {"NH4Lactate", "AmmHLactate"},
        {"NH4HAscorbate", "AmmH2Ascorbate"},
        {"NH4H2Citrate", "AmmH3Citrate"},
        {"(NH4)3Citrate", "Citrate(AmmH)3"},
        {"(NH4)2HCitrate", "CitrateH(AmmH)2"},
    };
    for (const auto& p : pairs)
        if (name == p[0])
            return p[1];
    return nullptr;
}

const char* NitriteReactantName(const std::string& name)
{
    if (name == "HNO2")
        return "HNitrite";
    if (name == "NaNO2")
        return "NaNitrite";
    if (name == "KNO2")
        return "KNitrite";
    return nullptr;
}

const char* const kDashLine = "#---------------------------------------------------------\n";

} // namespace

void SOL::SetRedoxPair(bool on, const std::string& first, const std::string& second)
{
    RedoxPairOn = false;
    if (!on || !HasName(PART_ELM, first) || !HasName(PART_ELM, second))
        return;
    RedoxPairOn = true;
    RedoxFirst = first;
    RedoxSecond = second;
}

void SOL::WriteElementLine(std::ostream& os, int i)
{
    const SP& elm = parts_[PART_ELM];
    std::string name = elm.name(i, 0);
    if (name == "N(3)" && NoNO2)
        name = "Nitrite";
    else if (name == "N(0)" && NoN2)
        name = "Nzero";
    else if (name == "N(-3)" && NoNH4)
        name = "Amm";
    os << '\t' << name << '\t';
    filenum::Put(os, elm.out(i, UNIT_MOLL, 1.0));
    if (i == ChargeIndex) {
        os << "\tcharge";
        ChargeWritten = true;
    }
    os << "\t# ";
    filenum::Put(os, elm.out(i, UNIT_MGL, 1.0));
    os << " ppm\n";
}

void SOL::WriteSolutionBlock(std::ostream& os, int n)
{
    os.setf(std::ios::scientific, std::ios::floatfield);
    const SP& cns = parts_[PART_CNS];
    const SP& elm = parts_[PART_ELM];

    os << "SOLUTION\t" << std::to_string(n) << "\t# " << name << '\n';
    os << "\tunits\tmol/kgw\t" << (cns.HasName("units") ? cns.TextByName("units") : std::string()) << '\n';

    for (int i = 1; i <= cns.LastMainIndex(); ++i) {
        if (!cns.Known(i))
            continue; // a name no table holds never reaches the engine
        const std::string cname = cns.name(i, 0);
        if (cname == "pE" && PeAbsent)
            continue;
        os << '\t' << cname << '\t';
        filenum::Put(os, cns.out(i, UNIT_STORED, 1.0));
        if (cname.find("#name") != std::string::npos)
            os << "\t\"" << cns.TextAt(i) << '"';
        else
            os << '\t' << cns.TextAt(i);
        if (cname == "pH" && PhByPhase) {
            os << '\t';
            filenum::Put(os, cns.ouK(i));
        } else if (i == -ChargeIndex) {
            os << "\tcharge";
            ChargeWritten = true;
        }
        os << '\n';
    }

    // Alkalinity as input only when no carbonate total is given.
    const bool c4Positive = elm.HasName("C(4)") && elm.Value("C(4)", UNIT_STORED, 1.0) > 0;
    if (Text(PART_CNS, "#Alk").size() >= 2 && !c4Positive) {
        os << "\tAlkalinity\t";
        filenum::Put(os, Const("#Alk"));
        os << '\n';
    }

    if (RedoxPairOn)
        os << "\tredox\t" << RedoxFirst << '/' << RedoxSecond << '\n';

    // Every element the water holds: the extra names too, where the water gives them an amount (a file
    // of another program, an element of the editor that the list holds as an extra name); without them
    // the run would compute another water than the one read.
    for (int i = 0; i <= elm.LastIndex(); ++i)
        if (elm.Known(i) && elm.out(i, UNIT_STORED, 1.0) > 1e-24 && !IsRedoxSplit(i))
            WriteElementLine(os, i);
}

void SOL::WriteEquiPhases(std::ostream& os, int n, bool all)
{
    const SP& phs = parts_[PART_PHS];
    const double pco2 = Const("#pCO2");

    os << "EQUILIBRIUM_PHASES\t" << std::to_string(n) << '\n';
    for (int i = 0; i <= phs.LastIndex(); ++i) {
        if (!phs.Known(i))
            continue;
        const double amount = phs.out(i, UNIT_MOLL, 1.0);
        // A phase of the extra names with an amount is one of the water (read from its file): it
        // reacts in every run that lets phases react.
        if (i > phs.LastMainIndex() && !(amount > 0) && (!all || phs.ou3(i) == 0))
            continue;
        const std::string pname = phs.name(i, 0);
        const bool isCo2 = pname == "CO2(g)";
        if (isCo2 && pco2 != 0)
            continue; // the partial-pressure line below stands for it
        if (isCo2 && Co2Commented)
            os << "\t#";
        os << '\t';
        PutName20(os, pname);
        os << '\t';
        if (SiTargetsOn)
            filenum::Put(os, phs.ou3(i));
        else
            os << '0';
        os << '\t';
        filenum::Put(os, amount < 0 ? 0.0 : amount);
        const int option = phs.OptionAt(i);
        if (option == 1)
            os << "\tdissolve_only";
        else if (option == 2)
            os << "\tprecipitate_only";
        os << "\t# " << phs.name(i, 1) << '\n';
    }
    if (pco2 != 0) {
        os << "\tCO2(g)\t";
        filenum::Put(os, pco2);
        os << '\n';
    }
}

void SOL::WriteExchange(std::ostream& os, int n)
{
    const SP& exc = parts_[PART_EXC];
    if (exc.LastMainIndex() < 0)
        return;
    os << "EXCHANGE\t" << std::to_string(n) << '\n';
    for (int i = 0; i <= exc.LastMainIndex(); ++i) {
        if (!exc.Known(i))
            continue;
        os << '\t';
        PutName20(os, exc.name(i, 0));
        os << '\t';
        filenum::Put(os, exc.out(i, UNIT_MOLL, 1.0));
        os << '\n';
    }
}

void SOL::WriteSurface(std::ostream& os, int n)
{
    const SP& sur = parts_[PART_SUR];
    os << "SURFACE\t" << std::to_string(n) << '\n';
    for (int i = 0; i <= sur.LastMainIndex(); ++i) {
        const double value = sur.out(i, UNIT_MOLL, 1.0);
        if (!(value > 0) || !sur.Known(i))
            continue;
        os << '\t';
        PutName20(os, sur.name(i, 0));
        const std::string text = sur.TextAt(i);
        if (text.size() < 3) {
            os << '\t';
            filenum::Put(os, value);
            if (sur.mass(i) > 0) {
                os << '\t';
                filenum::Put(os, sur.ouK(i));
                os << '\t';
                filenum::Put(os, sur.mass(i));
            }
        } else {
            os << '\t' << text << '\t';
            filenum::Put(os, value);
            if (sur.ouK(i) > 0) {
                os << '\t';
                filenum::Put(os, sur.ouK(i));
            }
        }
        os << '\n';
    }
}

void SOL::WriteReaction(std::ostream& os, int n)
{
    const SP& rea = parts_[PART_REA];
    os << "REACTION\t" << std::to_string(n) << '\n';
    for (int i = 0; i <= rea.LastMainIndex(); ++i) {
        const double value = rea.out(i, UNIT_MOLL, 1.0);
        if (value == 0 || !rea.Known(i))
            continue;
        std::string written = rea.name(i, 0);
        if (written.find("Reac_Phas_") != std::string::npos) {
            written = rea.TextAt(i);
        } else {
            const char* alias = nullptr;
            if (NoNH4)
                alias = AmmReactantName(written);
            if (!alias && NoNO2)
                alias = NitriteReactantName(written);
            if (alias)
                written = alias;
        }
        os << '\t';
        PutName20(os, written);
        os << '\t';
        filenum::Put(os, value);
        os << '\n';
    }
}

void SOL::WriteSelectedOutput(std::ostream& os, const std::string& file, bool fix)
{
    os << kDashLine;
    os << "PRINT \n";
    os << (PrintReset ? "\t-reset true  \n" : "\t-reset false \n");
    os << "SELECTED_OUTPUT \n";
    if (HighPrecision)
        os << "\t-high_precision \ttrue  \n";
    auto option = [&os](const std::string& name, bool on) {
        os << '\t' << name << std::string(name.size() < 15 ? 15 - name.size() : 0, ' ')
           << (on ? " \ttrue  \n" : " \tfalse \n");
    };
    // the engine's columns written unasked that are not read off, those read that need it on
    for (int c = 0; c < PHRE33_COL_COUNT; ++c)
        if (kEngineColumns[c].byDefault && !ReadsEngineColumn(c))
            option(kEngineColumns[c].option, false);
    for (const SelOutColumn& c : kSelOutFixedColumns)
        if (c.option)
            option(c.option, true);
    os << "\t-f " << file << '\n';
    os << "\t-t " << parts_[PART_ELM].MainNames() << '\n';
    // Nitrogen that the run may turn into N2 (not decoupled) is asked for where the list keeps N(0)
    // only as an extra, so that no nitrogen goes unlisted. Its column follows the main elements.
    const SP& elm = parts_[PART_ELM];
    if (!NoN2 && elm.HasName("N(0)") && elm.Find("N(0)") > elm.LastMainIndex())
        os << "\t-t N(0)\n";
    // The extra elements of the run (I, Cr, S(-2) of a water file): read back like the main ones.
    if (!ExtraTotals.empty())
        os << "\t-t " << ExtraTotals << '\n';
    os << "\t-e " << parts_[PART_PHS].MainNames() << '\n';
    os << "\t-m " << parts_[PART_ION].MainNames() << '\n';
    if (ExchangeOn)
        os << "\t-m " << parts_[PART_EXC].MainNames() << '\n';
    if (SurfaceOn) {
        os << "\t-t " << parts_[PART_SUR].ExtraNames() << '\n';
        os << "\t-m " << parts_[PART_SUR].MainNames() << '\n';
    }
    if (fix)
        os << "\t-e Fix_H Fix_e\n";
    if (SiLists) {
        os << "\t-s " << parts_[PART_PHS].MainNames() << '\n';
        os << "\t-s " << parts_[PART_PHS].ExtraNames() << '\n';
    }
    os << kDashLine;
}
