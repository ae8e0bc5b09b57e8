/*
 * Converts the chemical rows of the buffer dialog into mmol and concentrations, and builds the
 * number texts, formulas and preset lists that the window shows. ComputeBufAmounts calls
 * BufAmountMmol for each switched-on row, adds up the volumes and then divides each amount by the
 * total; BufMayGoOn and BufConcentrationTooHigh compare a concentration sum with
 * BufConcentrationLimit. Every number text passes through numfmt with the separator from
 * DecimalSeparator, so all lists and formulas use the same separator. BufStep1Formula chooses its
 * formula by the unit's text, not by its index.
 */
#include "bufprep.h"

#include "numcheck.h"
#include "numfmt.h"

#include <cmath>

namespace {

char Sep()
{
    return DecimalSeparator().toLatin1();
}

QStringList Texts(std::initializer_list<double> values)
{
    QStringList list;
    for (double v : values)
        list << BufNumberText(v);
    return list;
}

// A text shorter than the prefix compares unequal and gives false.
bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

QStringList BufUnitTexts(bool engl)
{
    return {QStringLiteral("mmol"), QStringLiteral("mmol/L"), QStringLiteral("mg"), QStringLiteral("mg/L"),
            engl ? QStringLiteral("wt%") : QStringLiteral("Gew.-%")};
}

double BufAmountMmol(int unit, double amount, double volumeMl, double molarMass, double density)
{
    const bool massUnit = unit == BufMg || unit == BufMgPerL || unit == BufWeightPercent;
    // The negated test also rejects a NaN molar mass, not only 0 and negative values.
    if (massUnit && !(molarMass > 0))
        return 0;
    switch (unit) {
    case BufMmol:
        return amount;
    case BufMmolPerL:
        // Example: 5 mmol/L in 200 mL gives 5 x 200 / 1000 = 1 mmol.
        return amount * volumeMl / 1000;
    case BufMg:
        // mg divided by g/mol gives mmol: 100 mg at 50 g/mol is 2 mmol.
        return amount / molarMass;
    case BufMgPerL:
        return amount / molarMass * volumeMl / 1000;
    case BufWeightPercent:
        // mass fraction x stock density in g/L = g/L of chemical; / M = mol/L; x 1000 mmol/mol; x V/1000 L
        return (amount / 100) * (1000 * density) / molarMass * 1000 * volumeMl / 1000;
    default:
        return 0;
    }
}

BufAmounts ComputeBufAmounts(const std::array<BufRow, BufRowCount>& rows, double pureWaterMl, double inputWaterMl)
{
    BufAmounts out;
    for (int n = 0; n < BufRowCount; ++n) {
        const BufRow& r = rows[n];
        // A row that is off keeps 0 mmol and adds no volume.
        if (!r.on)
            continue;
        out.mmol[n] = BufAmountMmol(r.unit, r.amount, r.volume, r.molarMass, r.density);
        out.totalVolume += r.volume;
    }
    // The two water volumes are added once, after the rows.
    out.totalVolume += pureWaterMl + inputWaterMl;
    for (int n = 0; n < BufRowCount; ++n)
        out.concentration[n] = out.totalVolume > 0 ? 1000 * out.mmol[n] / out.totalVolume : 0;
    return out;
}

bool BufConcentrationTooHigh(double concentrationSum)
{
    // The test is >=, so a sum of exactly 2500 already counts as too high.
    return concentrationSum >= BufConcentrationLimit;
}

bool BufMayGoOn(double totalVolume, double concentrationSum)
{
    return totalVolume > 0 && !BufConcentrationTooHigh(concentrationSum);
}

std::string BufShortName(const std::string& name)
{
    // Only one prefix is cut, "org_" first: "org_Mineral_x" gives "Mineral_x".
    if (StartsWith(name, "org_"))
        return name.substr(4);
    if (StartsWith(name, "Mineral_"))
        return name.substr(8);
    return name;
}

QString BufNumberText(double v)
{
    return QString::fromStdString(numfmt::General(v, 15, 0, Sep()));
}

QString BufFixedValue(double x)
{
    if (std::fabs(x) <= 1e-10)
        return QStringLiteral("0");
    int decimals = 3;
    // Example: 0.00005 gives -log10 = 4.30, ceiling 5, plus 1 = 6 decimals, "0.000050"; 0.0004
    // gives 5 decimals, "0.00040".
    if (std::fabs(x) < 0.0005)
        decimals = static_cast<int>(std::ceil(-std::log10(std::fabs(x)))) + 1; // two significant digits, never 0.000
    else if (x >= 100)
        decimals = 0;
    else if (x >= 10)
        decimals = 1;
    else if (x >= 1)
        decimals = 2;
    return QString::fromStdString(numfmt::Fixed(x, 18, decimals, Sep()));
}

QString BufStep1Formula(const QString& unitText, double amount, double volumeMl, double density, double molarMass,
                        bool detail, bool engl)
{
    const QString a = BufNumberText(amount);
    const QString molarWord = engl ? QStringLiteral("molar mass") : QStringLiteral("Molmasse");
    const QString densityWord = engl ? QStringLiteral("density") : QStringLiteral("Dichte");
    const QString m = QString::fromStdString(numfmt::Fixed(molarMass, 6, 1, Sep())) + QStringLiteral(" g/mol");
    const QString litres = BufNumberText(volumeMl / 1000) + QStringLiteral(" L");
    // "mmol" and unknown texts reach the empty return; the German unit list differs only in weight
    // percent, so that case checks both spellings.
    if (unitText == QLatin1String("mmol/L"))
        return QStringLiteral(" = ") + a + QStringLiteral(" mM x ") + (detail ? litres : QStringLiteral("Vol"));
    if (unitText == QLatin1String("mg"))
        return QStringLiteral(" = ") + a + QStringLiteral(" mg / ") + (detail ? m : molarWord);
    if (unitText == QLatin1String("mg/L"))
        return QStringLiteral(" = ") + a + QStringLiteral(" mg x ") +
               (detail ? litres + QStringLiteral(" / ") + m : QStringLiteral("Vol / ") + molarWord);
    if (unitText == QLatin1String("wt%") || unitText == QLatin1String("Gew.-%")) {
        const QString fraction = QStringLiteral(" = ") + BufNumberText(amount / 100) + QStringLiteral(" x ");
        if (!detail)
            return fraction + QStringLiteral("Vol x ") + densityWord + QStringLiteral(" / ") + molarWord;
        // The density is shown in g/L as 1000 x g/cm3, so 1.1 appears as 1100 g/L.
        return fraction + BufNumberText(volumeMl) + QStringLiteral(" mL x ") + BufNumberText(1000 * density) +
               QStringLiteral(" g/L  / ") + m;
    }
    return {};
}

QString BufStep2Formula(const QString& amountText, double totalVolumeMl, bool detail)
{
    // The amount comes as ready text; only the total volume is converted, 250 mL giving 0.25 L.
    return QStringLiteral(" = ") + amountText + QStringLiteral(" mmol / ") +
           (detail ? BufNumberText(totalVolumeMl / 1000) + QStringLiteral(" L") : QStringLiteral("Vol_total"));
}

QStringList BufAmountPresets(int unit)
{
    switch (unit) {
    case BufMmol:
    case BufMmolPerL:
        return Texts({0.1, 0.2, 0.5, 1, 2, 2.5, 5, 7.5, 10, 20, 25, 50, 75, 100, 200, 250, 500, 750, 1000, 2000});
    case BufMg:
    case BufMgPerL:
        return Texts({1, 2, 2.5, 5, 7.5, 10, 20, 25, 50, 75, 100, 200, 250, 500, 750, 1000, 2000});
    case BufWeightPercent:
        return Texts({1, 2, 5, 10, 20, 30, 25, 40, 50, 60, 75, 80, 90, 95, 100});
    default:
        return {};
    }
}

QStringList BufValueRange(double w1, double wmax)
{
    QStringList list;
    // The range starts at w1 only when w1 is below 1, else at 1.
    const double start = w1 < 1 ? w1 : 1.0;
    if (wmax > 1) {
        // Example: w1 2, wmax 5: start 1, i runs 0 to 3, giving 1, 2, 3, 4 as whole numbers, then
        // wmax adds 5.
        for (int i = 0; i < wmax - start; ++i)
            list << QString::number(static_cast<long long>(start + i));
    } else {
        // Example: w1 0.2, wmax 1: steps of 0.08 give 0.2 up to 0.92, then 1 is appended.
        for (int i = 0; i < 10; ++i)
            list << BufNumberText(start + i * (wmax - start) / 10);
    }
    list << BufNumberText(wmax);
    return list;
}

QStringList BufVolumePresets()
{
    return Texts({0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 250, 500, 750, 1000, 2000, 3000, 4000, 5000});
}

QStringList BufDensityPresets()
{
    QStringList list;
    // Each value is computed from i rather than by adding 0.01 again and again, so rounding errors
    // do not build up over the 111 values.
    for (int i = 0; i <= 110; ++i)
        list << BufNumberText(0.8 + i * 0.01);
    return list;
}
