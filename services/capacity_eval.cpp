#include "capacity_eval.h"
#include "ui_captions.h"

#include "sdata.h"
#include "shownum.h"
#include "sol.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString NoSolutionText(bool engl)
{
    return Tr(engl, "  no numerical solution !", "  keine numerische Lösung !");
}

// A pCO2 this large means the run gave no saturation index of CO2(g).
constexpr double NoPressure = 100;

} // namespace

bool TitrationRuns(Titration t, double pH)
{
    switch (t) {
    case Titration::KB82:
        return pH <= 8.2;
    case Titration::KB43:
        return pH <= 4.3;
    case Titration::KS43:
        return pH >= 4.3;
    case Titration::KS82:
        return pH >= 8.2;
    }
    return false;
}

double& CapacityOf(CapacityPass& pass, Titration t)
{
    switch (t) {
    case Titration::KB82:
        return pass.kb82;
    case Titration::KB43:
        return pass.kb43;
    case Titration::KS43:
        return pass.ks43;
    case Titration::KS82:
        break;
    }
    return pass.ks82;
}

bool MissedTargetPH(double pH, double target)
{
    return !(std::fabs(pH - target) <= 0.5);
}

void TakeSpeciation(const SOL& water, CapacityPass& pass)
{
    pass.dic = water.Elem("C(4)", UNIT_MMOLL);
    pass.hco3 = water.Ion("HCO3-", UNIT_MMOLL);
    pass.co2 = water.Ion("CO2", UNIT_MMOLL);
    pass.co3 = water.Ion("CO3-2", UNIT_MMOLL);
    pass.pCO2 = -water.PhaseSI("CO2(g)");
    pass.pH = water.Const("pH");
    pass.mAlk = water.Alkalinity(0);
    pass.th = water.Hardness(0);
    // Carbonate hardness is the part of the total hardness that the alkalinity balances; an
    // alkalinity above the total hardness shows as pseudo hardness.
    pass.kh = water.CarbonateHardness(0);
    pass.nch = pass.th - water.AlkalinityIn(0);
}

QString HardnessClass(double th, bool engl)
{
    // Each language its own scale, and the scale said: in English the US classes by mg/L of CaCO3
    // (60, 120 and 180 mg/L: 1.2, 2.4 and 3.6 meq/L), named in the caption; in German the ranges of
    // the washing and cleaning agents act (1.5 and 2.5 mmol/L of CaCO3: 3.0 and 5.0 meq/L, 8.4 and
    // 14 degrees dH), the degrees beside the class.
    struct HardnessRange {
        double upTo; // meq/L, inclusive
        const char* text;
    };
    static const HardnessRange english[] = {
        {1.2, "soft water"},
        {2.4, "moderately hard"},
        {3.6, "hard water"},
        {std::numeric_limits<double>::infinity(), "very hard water"},
    };
    static const HardnessRange german[] = {
        {3.0, "\"weich\" (bis 8,4 °dH)"},
        {5.0, "\"mittel\" (8,4 bis 14 °dH)"},
        {std::numeric_limits<double>::infinity(), "\"hart\" (über 14 °dH)"},
    };
    const auto pick = [th](const auto& table) {
        for (const HardnessRange& r : table)
            if (th <= r.upTo)
                return QString::fromUtf8(r.text);
        return QString::fromUtf8(std::end(table)[-1].text);
    };
    return engl ? pick(english) : pick(german);
}

QString HardnessScaleHint(bool engl)
{
    return Tr(engl,
              " US scale: soft up to 60 mg/L of CaCO3 (1.2 meq/L), moderately hard up to 120, hard up to 180, very "
              "hard above ",
              " Härtebereiche nach Wasch- und Reinigungsmittelgesetz: weich bis 1,5 mmol/L CaCO3 (8,4 °dH), mittel bis "
              "2,5 mmol/L (14 °dH), hart darüber ");
}

PanelTexts CapacityFixedCaptions(bool engl)
{
    PanelTexts p;
    auto& t = p.text;
    auto set = [&](const char* name, const char* english, const char* german) {
        t[QString::fromLatin1(name)] = Tr(engl, english, german);
    };
    set("LS43a", "ANC to pH 4.3:", "Säurekapazität");
    set("LS82a", "ANC to pH 8.2:", "Säurekapazität");
    set("LB43a", "BNC to pH 4.3:", "Basekapazität");
    set("LB82a", "BNC to pH 8.2:", "Basekapazität");
    set("LS43b", "", "KS43 =");
    set("LS82b", "", "KS82 =");
    set("LB43b", "", "KB43 =");
    set("LB82b", "", "KB82 =");
    set("LbMP", "M - P", "m - p");
    set("LMAlk0", "M alkalinity =", "m-Wert =");
    set("LPAlk0", "P alkalinity =", "p-Wert  =");
    set("LSpec", "Carbonate species", "Carbonat-Spezies");
    set("Latm3", "with  pCO2(g) =", "mit  pCO2(g) =");
    set("Latm1", "CO2 pressure ", "CO2-Partialdruck");
    set("Latm", "", "");
    set("LbCmp", "other C-complexes", "Carbonat-Komplexe");
    set("LGH0", "TH", "GH");
    set("LKH0", "CH", "KH");
    set("LbHdTitle", "Water Hardness:", "Wasserhärte:");
    set("LbHdWord", "Water Type (US scale):", "Härtebereich:");
    // The form's own captions.
    t[QStringLiteral("LbCO2")] = QStringLiteral("CO2");
    t[QStringLiteral("LbHCO")] = QStringLiteral("HCO3-");
    t[QStringLiteral("LbCO3")] = QStringLiteral("CO3-2");
    t[QStringLiteral("LbDIC")] = QStringLiteral("total DIC ");
    t[QStringLiteral("LbUnit")] = QStringLiteral("mmol/L");
    t[QStringLiteral("LbPow")] = QStringLiteral(" = 10");
    t[QStringLiteral("LbExp")] = QStringLiteral("- pCO2(g)");

    auto hint = [&](std::initializer_list<const char*> names, const char* english, const char* german) {
        for (const char* n : names)
            p.hint[QString::fromLatin1(n)] = Tr(engl, english, german);
    };
    hint({"LS43a", "LS43b", "LS43"}, " approximation for M alkalinity (Total Alkalinity) ",
         " Näherung für m-Wert bzw. m-Alkalinität ");
    hint({"LS82a", "LS82b", "LS82"}, " approximation for P alkalinity ", " Näherung für p-Wert bzw. p-Alkalinität ");
    hint({"LB43a", "LB43b", "LB43"}, " ", " Näherung für negativer m-Wert ");
    hint({"LB82a", "LB82b", "LB82"}, " ", " Näherung für negativer p-Wert ");
    hint({"LMAlk0", "LMAlk1"}, " total Alkalinity ", " m-Alkalinität (Gesamtalkalinität) ");
    hint({"LPAlk0", "LPAlk1"}, " P alkalinity ", " p-Alkalinität ");
    hint({"LGH0", "LGH"}, " Total Hardness ", " Gesamthärte ");
    hint({"LKH0", "LKH"}, " Temporary Hardness (Carbonate Hardness) ", " Carbonat-Härte (temporäre Härte) ");
    return p;
}

CapacityDisplay CapacityResultTexts(const CapacityValues& v, bool engl, bool highPrecision, char sep)
{
    CapacityDisplay d;
    static_cast<PanelTexts&>(d) = CapacityFixedCaptions(engl);
    auto& t = d.text;
    auto num = [sep](const char* format, double x) { return ShowNum(format, x, sep); };
    // Concentrations, alkalinity and hardness: a small figure never reads as none (a hardness of 0
    // would read as a water without hardness).
    auto figure = [sep](const char* format, double x) { return ShowNumNonZero(format, x, sep); };
    const CapacityPass& n = v.pass[0];
    const CapacityPass& w = v.pass[1];
    const bool solved = n.speciationSolved;
    const QString failed = QStringLiteral("---");
    const char* f2 = highPrecision ? "%.3f" : "%.2f";
    const char* f1 = highPrecision ? "%.2f" : "%.1f";
    const char* m2 = highPrecision ? "%.3f" : "%.2f";
    const char* m1 = highPrecision ? "%.2f" : "%.1f";
    const QString meq = QStringLiteral(" meq/L");

    t[QStringLiteral("LHead")] = (engl ? QStringLiteral("Carbonate System of  \"%1\"") : QStringLiteral("Carbonat System von  \"%1\""))
                                     .arg(v.fileStem);

    // Carbonate species; the complexes are what DIC leaves beside CO2, CO3-2 and HCO3-.
    const char* fs = n.dic < 10 ? f2 : f1;
    // The engine's concentrations: every figure of them counts (the CO3-2 of an RO permeate).
    auto species = [&](double x) { return solved ? ShowNumNonZero(fs, x, sep, 0.0) : failed; };
    t[QStringLiteral("LDIC")] = species(n.dic);
    // The DIC that balances the water's charge (its own did not) is marked, short enough for the
    // panel; a balance on DIC that was asked for and not made is said, with its reason below.
    QString dicMark;
    if (solved && n.dicBalance.Made())
        dicMark = Tr(engl, "\u2190 balanced", "\u2190 ausgeglichen");
    else if (solved && n.dicBalance.Declined())
        dicMark = Tr(engl, "as analysed", "wie analysiert");
    t[QStringLiteral("LDICm")] = dicMark;
    t[QStringLiteral("LDicNote")] = solved ? DicBalanceNote(n.dicBalance, engl, sep) : QString();
    t[QStringLiteral("LCO2")] = species(n.co2);
    t[QStringLiteral("LHCO")] = species(n.hco3);
    t[QStringLiteral("LCO3")] = species(n.co3);
    // The complexes are a difference: what rounding leaves of it is shown as the format rounds it.
    t[QStringLiteral("LCmp")] = solved ? num(fs, std::max(0.0, n.dic - n.co2 - n.co3 - n.hco3)) : failed;
    t[QStringLiteral("LpH")] = solved ? QStringLiteral("pH = ") + num("%.2f", n.pH) : QStringLiteral("pH = ") + failed;
    // A pH that balances the water's charge is marked as the DIC that does.
    t[QStringLiteral("LpHm")] = solved && n.balancedOnPH ? Tr(engl, "\u2190 charge balance", "\u2190 Ladungsausgleich") : QString();

    // Capacities, each judged by its own titration.
    d.withMinerals = w.minerals;
    struct Row {
        const char* value;
        const char* withMinerals;
        double CapacityPass::*field;
    };
    static const Row rows[4] = {{"LS43", "LS43p", &CapacityPass::ks43},
                                {"LS82", "LS82p", &CapacityPass::ks82},
                                {"LB43", "LB43p", &CapacityPass::kb43},
                                {"LB82", "LB82p", &CapacityPass::kb82}};
    for (const Row& r : rows) {
        const double nv = n.*r.field;
        const double wv = w.*r.field;
        const QString valueName = QString::fromLatin1(r.value);
        if (nv <= CapacityFailed) {
            t[valueName] = NoSolutionText(engl);
            d.failedRows << valueName;
        } else if (nv == CapacityNotDetermined) {
            t[valueName] = QStringLiteral("< 0 meq/L");
        } else {
            // A capacity of thousandths of a meq/L (a boiler-feed water) is no "0.00".
            t[valueName] = figure(nv < 10 ? "%.2f" : "%.1f", nv) + meq;
        }
        QString p;
        if (wv <= CapacityFailed)
            p = Tr(engl, "(no solution *)", "(keine Lösung *)");
        else if (wv != CapacityNotDetermined)
            p = QStringLiteral("( ") + figure(wv < 10 ? "%.2f" : "%.1f", wv) + QStringLiteral(" *)");
        t[QString::fromLatin1(r.withMinerals)] = p;
    }

    // Alkalinity: P alkalinity is M alkalinity less DIC.
    const char* fa = n.mAlk < 10 ? m2 : m1;
    t[QStringLiteral("LMAlk1")] = solved ? figure(fa, n.mAlk) + meq : failed;
    t[QStringLiteral("LPAlk1")] = solved ? figure(fa, n.mAlk - n.dic) + meq : failed;

    // Hardness and its class.
    const char* fh = n.th < 10 && n.kh < 10 ? m2 : m1;
    t[QStringLiteral("LGH")] = solved ? figure(fh, n.th) + meq : failed;
    t[QStringLiteral("LKH")] = solved ? figure(fh, n.kh) + meq : failed;
    t[QStringLiteral("LNKH")] = solved ? figure(fh, std::fabs(n.nch)) + meq : failed;
    d.pseudoHardness = solved && n.nch < 0;
    t[QStringLiteral("LNKH0")] = d.pseudoHardness ? Tr(engl, "PsH", "SH") : Tr(engl, "NCH", "NKH");
    d.hint[QStringLiteral("LNKH0")] = d.pseudoHardness
                                          ? Tr(engl, " Pseudo Hardness ", " Scheinbare Härte ")
                                          : Tr(engl, " Permanent Hardness (Noncarbonate Hardness) ",
                                                 " Nichtcarbonat-Härte (permanente Härte) ");
    if (solved) {
        t[QStringLiteral("LbHdWord")] = Tr(engl, "Water Type (US scale):", "Härtebereich:");
        t[QStringLiteral("LbHdType")] = HardnessClass(n.th, engl);
        d.hint[QStringLiteral("LbHdWord")] = d.hint[QStringLiteral("LbHdType")] = HardnessScaleHint(engl);
    } else {
        t[QStringLiteral("LbHdWord")] = NoSolutionText(engl);
        t[QStringLiteral("LbHdType")] = QString();
        d.hardnessClassFailed = true;
    }

    // CO2 partial pressure.
    if (!solved || n.pCO2 >= NoPressure) {
        t[QStringLiteral("LCO2g")] = QStringLiteral("...");
        t[QStringLiteral("Latm")] = QString();
    } else {
        t[QStringLiteral("LCO2g")] = num(f2, n.pCO2);
        t[QStringLiteral("Latm")] = QStringLiteral("= ") + num(highPrecision ? "%.3g" : "%.2g", std::pow(10.0, -n.pCO2)) +
                                    QStringLiteral(" atm");
    }

    t[QStringLiteral("LbFE")] = w.minerals ? Tr(engl, "*) value for the case when minerals precipitate.",
                                                  "*) Dieser Wert gilt, wenn Minerale ausfallen.")
                                           : QString();
    return d;
}
