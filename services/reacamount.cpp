/*
 * Converts reactant amounts between mmol/L and mg/L using the molar mass. It also caps an amount
 * at a maximum and derives the default target pH and preset targets of the target-pH dialog.
 */
#include "reacamount.h"

#include <cmath>

bool IsMassUnit(std::string_view unit)
{
    // "mg/L" contains "mg" and "mmol/L" does not, so only the mass unit matches.
    return unit.find("mg") != std::string_view::npos;
}

bool UnitUsable(std::string_view unit, double molarMass)
{
    return !IsMassUnit(unit) || molarMass > 0;
}

std::optional<double> AmountMmol(double typed, std::string_view unit, double molarMass)
{
    if (!UnitUsable(unit, molarMass))
        return std::nullopt;
    return IsMassUnit(unit) ? typed / molarMass : typed;
}

std::optional<double> ConvertAmount(double value, std::string_view from, std::string_view to, double molarMass)
{
    const std::optional<double> mmol = AmountMmol(value, from, molarMass);
    if (!mmol || !UnitUsable(to, molarMass))
        return std::nullopt;
    // Between units of the same kind the value comes back unchanged. For example, 5 mg/L to mg/L
    // returns 5.
    if (IsMassUnit(from) == IsMassUnit(to))
        return value;
    return IsMassUnit(to) ? *mmol * molarMass : *mmol;
}

LimitedAmount LimitAmount(double mmol, double maxMmol, std::string_view unit, double molarMass)
{
    LimitedAmount r;
    r.mmol = mmol;
    if (mmol > maxMmol) {
        r.mmol = maxMmol;
        r.shown = IsMassUnit(unit) && molarMass > 0 ? maxMmol * molarMass : maxMmol;
        r.clamped = true;
    }
    return r;
}

double DefaultTargetPh(double inputPh, bool neutralise)
{
    // Example: an input pH of 7.4 gives t = 7, so the target is 8 to neutralise and 6 to acidify.
    // The 0.001 lets 6.9999999 truncate to 7.
    const double t = std::trunc(inputPh + 0.001);
    return neutralise ? t + 1 : t - 1;
}

std::vector<double> TargetPhPresets(double inputPh, bool neutralise)
{
    std::vector<double> presets;
    for (int i = 1; i <= 28; ++i) {
        // Half steps from 0.5 to 14; a preset equal to the input pH is kept. For example, an input
        // pH of 7 when neutralising gives 7.0, 7.5 .. 14, which is 15 values.
        const double v = i / 2.0;
        if (neutralise ? v >= inputPh : v <= inputPh)
            presets.push_back(v);
    }
    return presets;
}

bool TargetOnDosingSide(double inputPh, double target, bool neutralise)
{
    return neutralise ? target > inputPh : target < inputPh;
}
