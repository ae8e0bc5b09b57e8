// What the reaction dialogs compute without the engine: an amount typed in mmol/L or mg/L brought to
// mmol/L with the reactant's molar mass and held against the program's maximum, the switch of an
// amount between the two units, and the target pH of the target-pH dialog (default, presets and
// the side of the water's pH it must lie on).
#pragma once
#include <optional>
#include <string_view>
#include <vector>

// The unit texts of the amount boxes.
inline constexpr const char* UnitMmol = "mmol/L";
inline constexpr const char* UnitMg = "mg/L";

// A unit text that names a mass unit (it contains "mg").
bool IsMassUnit(std::string_view unit);

// An amount in a mass unit needs a molar mass above 0; mmol/L needs none.
bool UnitUsable(std::string_view unit, double molarMass);

// The typed amount in mmol/L: divided by the molar mass in a mass unit. None when the unit cannot
// be used with this molar mass.
std::optional<double> AmountMmol(double typed, std::string_view unit, double molarMass);

// An amount shown in the unit `from` as shown in the unit `to` (to mmol/L by dividing, to mg/L by
// multiplying with the molar mass). None when either unit cannot be used with this molar mass.
std::optional<double> ConvertAmount(double value, std::string_view from, std::string_view to, double molarMass);

// An amount (mmol/L) held against the maximum (mmol/L): above it the amount becomes the maximum and
// the box shows the maximum in the row's unit.
struct LimitedAmount {
    double mmol = 0;
    double shown = 0; // in the row's unit; only meaningful when clamped
    bool clamped = false;
};
LimitedAmount LimitAmount(double mmol, double maxMmol, std::string_view unit, double molarMass);

// ---- Target pH ----

// The target proposed for an input pH: t = the input pH + 0.001 truncated to an integer; t + 1 to
// neutralise, t - 1 to acidify.
double DefaultTargetPh(double inputPh, bool neutralise);

// The preset targets 0.5, 1.0 .. 14: those not below the input pH to neutralise, not above it to
// acidify.
std::vector<double> TargetPhPresets(double inputPh, bool neutralise);

// A target that lies on the side of the input pH that the direction reaches: above it to
// neutralise, below it to acidify. A target equal to the input pH needs no dosage.
bool TargetOnDosingSide(double inputPh, double target, bool neutralise);
