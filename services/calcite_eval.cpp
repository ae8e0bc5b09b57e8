/*
 * Turns the figures of a water's engine runs into the calcite panel's verdict and its label texts
 * in English and German. TakeAnalysedWater and TakeWaterAtT read SOL waters into a CalciteValues,
 * with SetCarbonicAcidParts splitting the total CO2. CalciteResultTexts then builds on
 * CalciteFixedCaptions. It judges the water with JudgeCalcite and fills every text and hint key.
 * Each per-run solved flag swaps that run's numbers for "---" and adds " (no solution)" to its
 * caption. CalciteRefusal, CalciteMissingComponent and CalciteNoSolution cover waters that are
 * never evaluated.
 */
#include "calcite_eval.h"

#include "sdata.h"
#include "shownum.h"
#include "sol.h"

#include <cmath>

namespace {

// The difference of two pH values is compared with this slack, so that a difference of exactly
// 0.03 in the shown digits is not tipped over by the binary representation of the values.
constexpr double VerdictTolerance = 0.03;
constexpr double CompareSlack = 1e-9;

// Short enough that a row with its value still fits the panel.
const QString NoSolutionEN = QStringLiteral(" (no solution)");
const QString NoSolutionDE = QStringLiteral(" (keine Lösung)");
// Shown in place of every number whose run did not solve.
const QString FailedValue = QStringLiteral("---");

// Converts UTF-8 literals, so the German texts and the degree sign keep their non-ASCII
// characters.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The negated comparisons also refuse a NaN amount, because a NaN compares false with 0. DIC is
// checked first, so a water lacking both reports MissingDIC.
CalciteOutcome CalciteRefusal(const SOL& water)
{
    if (!(water.Elem("C(4)", UNIT_STORED) > 0))
        return CalciteOutcome::MissingDIC;
    if (!(water.Elem("Ca", UNIT_STORED) > 0))
        return CalciteOutcome::MissingCa;
    return CalciteOutcome::Done;
}

CalciteVerdict JudgeCalcite(double pH, double pHC)
{
    const double d = pH - pHC;
    // Example: pH 7.53 against pH_C 7.50 gives d near 0.03. Its binary value may lie just above
    // 0.03, but it stays below 0.03 + 1e-9, so the result is Equilibrium.
    if (d < -VerdictTolerance - CompareSlack)
        return CalciteVerdict::Corrosive;
    if (d > VerdictTolerance + CompareSlack)
        return CalciteVerdict::ScaleForming;
    return CalciteVerdict::Equilibrium;
}

namespace {

// -1 corrosive, +1 scale forming, 0 in equilibrium.
int SideOf(CalciteVerdict v)
{
    // Folds the seven verdicts onto their side. The three pH verdicts and their SI and CCPP
    // variants share a sign, and Equilibrium falls through to 0.
    switch (v) {
    case CalciteVerdict::Corrosive:
    case CalciteVerdict::CorrosiveBySI:
    case CalciteVerdict::CorrosiveByCCPP: return -1;
    case CalciteVerdict::ScaleForming:
    case CalciteVerdict::ScaleFormingBySI:
    case CalciteVerdict::ScaleFormingByCCPP: return 1;
    case CalciteVerdict::Equilibrium: break;
    }
    return 0;
}

} // namespace

// Example: pH 7.50, pH_C 7.49, si 0.05, dCa -0.06. The pH says Equilibrium, but ccpp is 0.06,
// which is at least 0.045, so byAmount is 1. That differs from side 0, so the result is
// ScaleFormingByCCPP. With pH 7.60 the pH already says ScaleForming, which is returned unchanged.
CalciteVerdict JudgeCalcite(double pH, double pHC, double si, double dCa)
{
    const CalciteVerdict byPH = JudgeCalcite(pH, pHC);
    // Flips the sign so precipitation counts as positive. Writing 0.0 - dCa gives +0.0 rather than
    // -0.0 when dCa is 0.
    const double ccpp = 0.0 - dCa; // positive when calcite precipitates
    const int byAmount = ccpp >= PrecipitationPotentialTolerance - CompareSlack ? 1
        : ccpp <= -PrecipitationPotentialTolerance + CompareSlack               ? -1
                                                                                : 0;
    const int bySI = si > SaturationIndexTolerance ? 1 : si < -SaturationIndexTolerance ? -1 : 0;
    if (byAmount != 0)
        return SideOf(byPH) == byAmount ? byPH
            : byAmount > 0              ? CalciteVerdict::ScaleFormingByCCPP
                                        : CalciteVerdict::CorrosiveByCCPP;
    if (bySI != 0)
        return SideOf(byPH) == bySI ? byPH
            : bySI > 0              ? CalciteVerdict::ScaleFormingBySI
                                    : CalciteVerdict::CorrosiveBySI;
    return byPH;
}

// Marks pH0 and tIn as the analysed water's own, which the pH_0 row caption relies on.
void TakeAnalysedWater(const SOL& analysed, CalciteValues& v)
{
    v.pH0 = analysed.Const("pH");
    v.tIn = analysed.Const("temp");
    v.inputRead = true;
}

double SumBicarbonateSpecies(const SOL& water)
{
    double s = 0;
    // LastIndex is inclusive, hence <=.
    for (int i = 0; i <= water.LastIndex(PART_ION); ++i) {
        const std::string name = water.NameAt(PART_ION, i);
        // Sums every ion species whose name contains "HCO3", complexes included.
        if (name != "CO2" && name.find("HCO3") != std::string::npos)
            s += water.IonAt(i, UNIT_STORED);
    }
    return s;
}

// mCO2 (g/mol) times mmol/L gives mg/L. Example: dic 2, mCO2 44.01, freeCO2 10, sumHCO3 1.7 gives
// total 88.02, bound 78.02, half-bound 74.82 and firmly bound 3.20. A negative rest is clamped to
// 0. freeCO2 and mCO2 must be set before the call.
void SetCarbonicAcidParts(CalciteValues& v, double dic, double sumHCO3)
{
    const double total = v.mCO2 * dic;
    v.boundCO2 = total - v.freeCO2;
    v.halfBoundCO2 = v.mCO2 * sumHCO3;
    v.firmlyBoundCO2 = total - v.freeCO2 - v.halfBoundCO2;
    if (!(v.firmlyBoundCO2 > 0))
        v.firmlyBoundCO2 = 0;
}

void TakeWaterAtT(const SOL& water, CalciteValues& v)
{
    // The molar masses and free CO2 are read first because SetCarbonicAcidParts uses them.
    v.mCO2 = water.MolarMass(PART_ION, "CO2");
    v.mCalcite = water.MolarMass(PART_PHS, "Calcite");
    v.freeCO2 = water.Ion("CO2", UNIT_MGL);
    SetCarbonicAcidParts(v, water.Elem("C(4)", UNIT_MMOLL), SumBicarbonateSpecies(water));
    v.pH = water.Const("pH");
    v.si = water.PhaseSI("Calcite");
    // Scaled by 1000 to the mmol/L that ionicStrength holds.
    v.ionicStrength = 1000 * water.Const("#ion");
}

// Keys end in _EN or _DE. A chained assignment gives both languages one text. Hint texts are keyed
// the same way, including names that receive only a hint.
PanelTexts CalciteFixedCaptions()
{
    PanelTexts p;
    auto& t = p.text;
    t[QStringLiteral("LabpH0_EN")] = t[QStringLiteral("LabpH0_DE")] = QStringLiteral("pH_0");
    t[QStringLiteral("LabpH_EN")] = t[QStringLiteral("LabpH_DE")] = QStringLiteral("pH");
    t[QStringLiteral("LabpHc_EN")] = QStringLiteral("pH_S");
    t[QStringLiteral("LabpHc_DE")] = QStringLiteral("pH_C");
    t[QStringLiteral("LLa_EN")] = t[QStringLiteral("LLb_EN")] = QStringLiteral("pH =");
    t[QStringLiteral("LLa_DE")] = QStringLiteral("pH_A");
    t[QStringLiteral("LLb_DE")] = QStringLiteral("pH_L");
    t[QStringLiteral("L1_EN")] = QStringLiteral("LSI");
    t[QStringLiteral("L2_EN")] = QStringLiteral("= pH - pH_S");
    t[QStringLiteral("L3_EN")] = QStringLiteral("other saturation pH's:");
    t[QStringLiteral("LbpHc_EN")] = QStringLiteral("=            saturation pH");
    t[QStringLiteral("LbpHc_DE")] = U("=            Sättigungs-pH");
    t[QStringLiteral("LLpHa_EN")] = QStringLiteral("after CO2 exchange");
    t[QStringLiteral("LLpHa_DE")] = QStringLiteral("=            nach CO2-Austausch");
    t[QStringLiteral("LabSL_EN")] = QStringLiteral("STROHECKER / LANGELIER");
    t[QStringLiteral("LabSL_DE")] = QStringLiteral("=            STROHECKER / LANGELIER");
    t[QStringLiteral("LLSI_EN")] = QStringLiteral("SI_calcite =               (saturation index)");
    t[QStringLiteral("LLSI_DE")] = U("SI_Calcit =               (Sättigungsindex)");
    t[QStringLiteral("LLd_EN")] = QStringLiteral("Calcite Precipitation Potential (CCPP):");
    t[QStringLiteral("LLd_DE")] = U("Calcitlösekapazität:");
    t[QStringLiteral("LCO2_EN")] = QStringLiteral("total CO2  =  free CO2 + bound CO2  =  DIC x 44.01 g/mol");
    t[QStringLiteral("LCO2_DE")] = U("Mengenanteile der Kohlensäure (CO2)");
    const QString strohecker = QStringLiteral(" calcite saturation at unaltered Ca and carbonate concentrations ");
    for (const char* n : {"LabSL_EN", "LLb_EN", "LpHb_EN"})
        p.hint[QString::fromLatin1(n)] = strohecker;
    for (const char* n : {"L1_EN", "L2_EN", "LL3_EN", "LabLSI_EN", "ShapeLSI_EN"})
        p.hint[QString::fromLatin1(n)] = QStringLiteral(" Langelier Saturation Index ");
    p.hint[QStringLiteral("LCO2_DE")] = U(" freies CO2 + halb-geb. CO2 + ganz-geb. CO2  =  DIC x 44.01 g/mol ");
    return p;
}

// The texts are rebuilt from the fixed captions on every call, so a caption changed by an earlier
// result, such as the no-solution suffix, does not persist.
CalciteDisplay CalciteResultTexts(const CalciteValues& v, bool highPrecision, char sep)
{
    CalciteDisplay d;
    // Assigns only the PanelTexts base, leaving the display flags at their defaults until set
    // below.
    static_cast<PanelTexts&>(d) = CalciteFixedCaptions();
    auto& t = d.text;
    auto both = [&](const char* stem, const QString& text) {
        t[QString::fromLatin1(stem) + QStringLiteral("_EN")] = text;
        t[QString::fromLatin1(stem) + QStringLiteral("_DE")] = text;
    };
    auto num = [sep](const char* format, double x) { return ShowNum(format, x, sep); };
    // The pH precision; the Langelier index and ionic strength keep fixed formats.
    const char* p = highPrecision ? "%.3f" : "%.2f";

    // Headline and ionic strength.
    const QString temp = num("%.1f", v.t) + U(" °C");
    t[QStringLiteral("LHead_EN")] = QStringLiteral("  Calcite Saturation at ") + temp;
    t[QStringLiteral("LHead_DE")] = U("  Calcitsättigung bei ") + temp;
    t[QStringLiteral("LIon_DE")] = U("Ionenstärke = ") + num("%.2f", v.ionicStrength) + QStringLiteral(" mM");

    // Verdict: the sentence of its side (LL1, LL2); LL3 the comparison of pH and pH_C, and, where
    // the precipitation potential or the saturation index decided against it, which of them.
    const QString tol = num("%.2f", VerdictTolerance);
    // Without the saturation run there is no pH_C or dCa to judge, so the verdict rows say that no
    // solution was found.
    if (v.saturationSolved) {
        const CalciteVerdict verdict = JudgeCalcite(v.pH, v.pHC, v.si, v.dCa);
        const int side = SideOf(verdict);
        t[QStringLiteral("LL1_EN")] =
            side == 0 ? QStringLiteral("Water in equilibrium") : QStringLiteral("The water tends");
        t[QStringLiteral("LL2_EN")] = side < 0 ? QStringLiteral("to be corrosive.")
            : side > 0                         ? QStringLiteral("to be scale forming.")
                                               : QStringLiteral("with calcite.");
        t[QStringLiteral("LL1_DE")] = QStringLiteral("Das Wasser ist");
        t[QStringLiteral("LL2_DE")] = side < 0 ? U("calcitlösend.")
            : side > 0                         ? U("calcitabscheidend.")
                                               : U("calcitgesättigt.");
        // LL3 always shows the plain pH comparison. When CCPP or SI overrode it, the why texts
        // append "but …" naming the deciding figure.
        const int bySide = SideOf(JudgeCalcite(v.pH, v.pHC));
        const QString cmpEN = bySide < 0 ? QStringLiteral("< -") + tol
            : bySide > 0                 ? QStringLiteral("> ") + tol
                                         : U("±") + tol;
        const QString cmpDE = bySide < 0 ? QStringLiteral("pH < pH_C - ") + tol
            : bySide > 0                 ? QStringLiteral("pH > pH_C + ") + tol
                                         : U("pH = pH_C ± ") + tol;
        const QString pad = QStringLiteral("=           ");
        QString whyEN, whyDE;
        switch (verdict) {
        case CalciteVerdict::ScaleFormingBySI:
            whyEN = QStringLiteral(", but SI > 0");
            whyDE = QStringLiteral(", aber SI > 0");
            break;
        case CalciteVerdict::CorrosiveBySI:
            whyEN = QStringLiteral(", but SI < 0");
            whyDE = QStringLiteral(", aber SI < 0");
            break;
        case CalciteVerdict::ScaleFormingByCCPP:
            whyEN = QStringLiteral(", but CCPP > 0");
            whyDE = U(", aber Calcit fällt aus");
            break;
        case CalciteVerdict::CorrosiveByCCPP:
            whyEN = QStringLiteral(", but CCPP < 0");
            whyDE = U(", aber Calcit löst sich");
            break;
        default: break;
        }
        // English LL3 collapses to "=" only when the pH says equilibrium and nothing overrode it.
        // German always states the comparison.
        t[QStringLiteral("LL3_EN")] = whyEN.isEmpty() && bySide == 0 ? QStringLiteral("=") : pad + cmpEN + whyEN;
        t[QStringLiteral("LL3_DE")] = cmpDE + whyDE;
    } else {
        t[QStringLiteral("LL1_EN")] = QStringLiteral("No numerical solution");
        t[QStringLiteral("LL2_EN")] = QStringLiteral("for calcite saturation.");
        t[QStringLiteral("LL3_EN")] = QStringLiteral("=");
        t[QStringLiteral("LL1_DE")] = U("Keine numerische Lösung");
        t[QStringLiteral("LL2_DE")] = U("zur Calcitsättigung.");
        t[QStringLiteral("LL3_DE")] = QString();
    }

    // Temperatures of the pH rows.
    // The pH row names what made the evaluated water differ from the analysis; the pH_0 row is the
    // analysis only when the analysed water was read.
    const QString madeEN = v.reacted && v.balancedOnPH ? QStringLiteral("  (after reactions, charge balance)")
                           : v.reacted                 ? QStringLiteral("  (after reactions)")
                           : v.balancedOnPH            ? QStringLiteral("  (after charge balance)")
                                                       : QString();
    const QString madeDE = v.reacted && v.balancedOnPH ? QStringLiteral("  (nach Reaktionen, Ladungsausgleich)")
                           : v.reacted                 ? QStringLiteral("  (nach Reaktionen)")
                           : v.balancedOnPH            ? QStringLiteral("  (nach Ladungsausgleich)")
                                                       : QString();
    const QString tIn = num("%.1f", v.tIn) + U(" °C");
    // The pH_0 row is labelled as the input water when the analysed water was read or the
    // evaluated water was not altered. Otherwise it carries the same "after …" note as the pH row.
    const bool pH0Analysed = v.inputRead || madeEN.isEmpty();
    t[QStringLiteral("LbpH0_EN")] =
        QStringLiteral("=            at ") + tIn + (pH0Analysed ? QStringLiteral("  (input water)") : madeEN);
    t[QStringLiteral("LbpH_EN")] = QStringLiteral("=            at ") + temp + madeEN;
    t[QStringLiteral("LbpH0_DE")] = QStringLiteral("=            bei T = ") + tIn + (pH0Analysed ? QString() : madeDE);
    t[QStringLiteral("LbpH_DE")] = QStringLiteral("=            bei T = ") + temp + madeDE;

    // pH values and the saturation index; a run that did not solve shows its failure.
    both("LpH0", num(p, v.pH0));
    both("LpH", num(p, v.pH));
    // Each saturation run's pH shows its own failure independently.
    both("LpHc", v.saturationSolved ? num(p, v.pHC) : FailedValue);
    both("LpHa", v.co2ExchangeSolved ? num(p, v.pHA) : FailedValue);
    both("LpHb", v.langelierSolved ? num(p, v.pHL) : FailedValue);
    both("LSI", num(p, v.si));
    const PanelTexts fixed = CalciteFixedCaptions();
    // The suffix is added to the unchanged fixed caption, so it appears once on that caption.
    if (!v.saturationSolved) {
        t[QStringLiteral("LbpHc_EN")] = fixed[QStringLiteral("LbpHc_EN")] + NoSolutionEN;
        t[QStringLiteral("LbpHc_DE")] = fixed[QStringLiteral("LbpHc_DE")] + NoSolutionDE;
    }
    if (!v.co2ExchangeSolved) {
        t[QStringLiteral("LLpHa_EN")] = fixed[QStringLiteral("LLpHa_EN")] + NoSolutionEN;
        t[QStringLiteral("LLpHa_DE")] = fixed[QStringLiteral("LLpHa_DE")] + NoSolutionDE;
    }
    if (!v.langelierSolved) {
        t[QStringLiteral("LabSL_EN")] = fixed[QStringLiteral("LabSL_EN")] + NoSolutionEN;
        t[QStringLiteral("LabSL_DE")] = fixed[QStringLiteral("LabSL_DE")] + NoSolutionDE;
    }

    // Langelier index, always with two decimals.
    t[QStringLiteral("LabLSI_EN")] = v.saturationSolved ? num("%.2f", LangelierIndex(v.pH, v.pHC)) : FailedValue;

    // Calcite precipitation potential (English: mmol/L precipitating) and dissolution capacity
    // (German: mg/L dissolving), and the amount line.
    if (v.saturationSolved) {
        // English shows the precipitating amount: dCa -0.06 reads "0.06 mmol/L". German shows the
        // dissolving mass: dCa 0.5 times a calcite molar mass of 100.09 reads "50.0 mg/L".
        t[QStringLiteral("Ld_EN")] = num(highPrecision ? "%.3f" : "%.2f", 0.0 - v.dCa) + QStringLiteral(" mmol/L");
        t[QStringLiteral("Ld_DE")] = num("%.1f", v.dCa * v.mCalcite) + QStringLiteral(" mg/L");
        // A dCa of exactly 0 is worded as dissolving.
        const bool dissolves = v.dCa >= 0;
        t[QStringLiteral("LLphas_EN")] = dissolves ? QStringLiteral("calcite dissolves.") : QStringLiteral("calcite precipitates.");
        t[QStringLiteral("LLphas_DE")] = dissolves ? U("Calcit werden aufgelöst.") : U("Calcit fällt aus.");
        const double mg = std::fabs(v.dCa) * v.mCalcite;
        // Example: |dCa| 0.06 times 100.09 is 6.005, which is below 10, so it shows with two
        // decimals as "6.01 mg/L".
        t[QStringLiteral("Lphas_EN")] = num(mg < 10 ? "%.2f" : "%.1f", mg) + QStringLiteral(" mg/L");
        t[QStringLiteral("Lphas_DE")] = num("%.3f", std::fabs(v.dCa)) + QStringLiteral(" mM");
    } else {
        both("Ld", FailedValue);
        both("Lphas", FailedValue);
        t[QStringLiteral("LLphas_EN")] = NoSolutionEN.trimmed();
        t[QStringLiteral("LLphas_DE")] = NoSolutionDE.trimmed();
    }
    // Must run after LL1_DE and LL2_DE are set, because it copies them. germanLineSwapped tells
    // the panel to swap its colours.
    if (highPrecision) {
        // The German amount line repeats the verdict.
        t[QStringLiteral("Lphas_DE")] = t[QStringLiteral("LL1_DE")];
        t[QStringLiteral("LLphas_DE")] = t[QStringLiteral("LL2_DE")];
        d.germanLineSwapped = true;
    }

    // Parts of the carbonic acid.
    const double aggressive = v.freeCO2 - v.equilibriumCO2;
    // A failed exchange run counts as excess, so free CO2 keeps the first row.
    const bool excess = !v.co2ExchangeSolved || aggressive >= 0;
    // The engine's own figures never read as 0 or as a rounder figure when they are small (a
    // boiler-feed water).
    auto figure = [sep](double mg) { return ShowNumNonZero("%.1f", mg, sep, 0.0) + QStringLiteral(" mg/L"); };
    const QString freeValue = figure(v.freeCO2);
    const QString eqValue = v.co2ExchangeSolved ? figure(v.equilibriumCO2) : FailedValue;
    const double difference = std::fabs(aggressive);
    // The differences keep their digits where they are not noise of the computation (a boiler-feed
    // water's few hundredths of a mg/L).
    const QString diffValue =
        v.co2ExchangeSolved ? ShowNumNonZero("%.1f", difference, sep) + QStringLiteral(" mg/L") : FailedValue;
    const QString freeEN = QStringLiteral("free CO2"), freeDE = U("freie Kohlensäure");
    const QString eqEN = QStringLiteral("CO2 in calcite equilibrium"), eqDE = U("Kohlensäure im Calcit-Gleichgewicht");
    // Rows swap with the case. Example: free 12 and equilibrium 20 give a deficit, so row 1 is the
    // equilibrium 20.0, row 2 the free 12.0, and row 3 "CO2 deficit" 8.0 mg/L.
    t[QStringLiteral("L1A_EN")] = excess ? freeEN : eqEN;
    t[QStringLiteral("L1A_DE")] = excess ? freeDE : eqDE;
    both("L1B", excess ? freeValue : eqValue);
    t[QStringLiteral("L2A_EN")] = excess ? eqEN : freeEN;
    t[QStringLiteral("L2A_DE")] = excess ? eqDE : freeDE;
    both("L2B", excess ? eqValue : freeValue);
    t[QStringLiteral("L3A_EN")] = excess ? QStringLiteral("CO2 in excess (aggressive CO2)") : QStringLiteral("CO2 deficit");
    t[QStringLiteral("L3A_DE")] = excess ? U("überschüssige (aggressive) Kohlensäure") : U("Kohlensäure im Defizit");
    both("L3B", diffValue);
    t[QStringLiteral("L4A_EN")] = QStringLiteral("half bound CO2");
    t[QStringLiteral("L4A_DE")] = QStringLiteral("halb gebundene Kohlensäure");
    both("L4B", figure(v.halfBoundCO2));
    t[QStringLiteral("L5A_EN")] = QStringLiteral("firmly bound CO2");
    t[QStringLiteral("L5A_DE")] = QStringLiteral("ganz gebundene Kohlensäure");
    both("L5B", ShowNumNonZero("%.1f", v.firmlyBoundCO2, sep) + QStringLiteral(" mg/L"));

    auto& h = d.hint;
    // mm divides by mCO2, so the mmol/L hints are set only when it is above 0.
    if (v.mCO2 > 0) {
        auto mm = [&](double mg) {
            // Example: 88.02 mg/L with mCO2 44.01 gives " = 2.000 mM x 44.01 g/mol ".
            return QStringLiteral(" = ") + num("%.3f", mg / v.mCO2) + QStringLiteral(" mM x ") + num("%.2f", v.mCO2) +
                   QStringLiteral(" g/mol ");
        };
        const double row1 = excess ? v.freeCO2 : v.equilibriumCO2;
        const double row2 = excess ? v.equilibriumCO2 : v.freeCO2;
        // A row holding the equilibrium CO2 of a failed exchange run gets no hint.
        const bool row1Solved = excess || v.co2ExchangeSolved;
        const bool row2Solved = !excess || v.co2ExchangeSolved;
        for (const char* lang : {"_EN", "_DE"}) {
            const QString l = QString::fromLatin1(lang);
            if (row1Solved)
                h[QStringLiteral("L1B") + l] = mm(row1);
            if (row2Solved)
                h[QStringLiteral("L2B") + l] = mm(row2);
            if (v.co2ExchangeSolved)
                h[QStringLiteral("L3B") + l] = mm(difference);
            h[QStringLiteral("L4B") + l] = mm(v.halfBoundCO2);
            h[QStringLiteral("L5B") + l] = mm(v.firmlyBoundCO2);
        }
    }
    h[QStringLiteral("L1A_DE")] = excess ? QStringLiteral(" freies CO2 ") : QStringLiteral(" zugehöriges CO2 ");
    h[QStringLiteral("L2A_DE")] = excess ? QStringLiteral(" zugehöriges CO2 ") : QStringLiteral(" freies CO2 ");
    h[QStringLiteral("L3A_DE")] = excess ? U(" Überschuss-CO2 ") : QStringLiteral(" CO2-Defizit ");
    // English hints only the equilibrium row, whichever place it takes.
    h[excess ? QStringLiteral("L2A_EN") : QStringLiteral("L1A_EN")] = QStringLiteral(" \"corresponding CO2\" ");
    for (const char* lang : {"_EN", "_DE"}) {
        const QString l = QString::fromLatin1(lang);
        h[QStringLiteral("L4A") + l] = QStringLiteral(" [HCO3-] + [CaHCO3+] + [MgHCO3+] + ... ");
        h[QStringLiteral("L5A") + l] = QStringLiteral(" [CO3-2] + [CaCO3(aq)] + [MgCO3(aq)] + ... ");
    }

    // Below pH 4.0 the carbonic-acid panel is hidden.
    d.co2PanelVisible = v.pH >= 4.0;
    // A pHA of 0 or less from a run that solved hides the row; a failed run keeps it visible to
    // show "---".
    d.pHaRowVisible = v.pHA > 0 || !v.co2ExchangeSolved;
    return d;
}

// Fills %1 with the missing component's name in both messages.
PanelTexts CalciteMissingComponent(const QString& component)
{
    PanelTexts p;
    p.text[QStringLiteral("LMsg_EN")] =
        QStringLiteral("Calculation of calcite saturation is not possible.\nSolution does not contain %1.").arg(component);
    p.text[QStringLiteral("LMsg_DE")] =
        U("Berechnung Calcitsättigung ist nicht möglich.\nLösung enthält kein %1.").arg(component);
    return p;
}

// Used when the water itself could not be solved; there are no values to show.
PanelTexts CalciteNoSolution()
{
    PanelTexts p;
    p.text[QStringLiteral("LMsg_EN")] =
        QStringLiteral("Calculation of calcite saturation is not possible.\nNumerical solution fails.");
    p.text[QStringLiteral("LMsg_DE")] =
        U("Berechnung Calcitsättigung ist nicht möglich.\nKeine numerische Lösung gefunden.");
    return p;
}
