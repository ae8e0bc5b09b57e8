// Properties of pure water at 1 atm that the activity models and the conductance need.
#pragma once

namespace phre33 {

/// Molar mass of water, kg/mol.
constexpr double kWaterMolarMass = 0.01801528;
/// Moles of water in one kilogram.
constexpr double kWaterMolesPerKg = 1.0 / kWaterMolarMass;

/// Density of pure water, kg/L (Kell 1975, 0-150 °C).
double WaterDensity(double tempC);
/// Relative permittivity of pure water (Bradley and Pitzer 1979).
double WaterDielectric(double tempC);
/// Viscosity of pure water, Pa s (Vogel equation).
double WaterViscosity(double tempC);
/// Debye-Hückel A (kg^0.5 mol^-0.5) and B (per Å) of water at a temperature in °C.
void DebyeHuckel(double tempC, double& a, double& b);

} // namespace phre33
