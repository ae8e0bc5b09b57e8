#include "water.h"

#include <cmath>

namespace phre33 {

double WaterDensity(double t)
{
    const double num = 999.83952 + 16.945176 * t - 7.9870401e-3 * t * t - 46.170461e-6 * t * t * t +
                       105.56302e-9 * t * t * t * t - 280.54253e-12 * t * t * t * t * t;
    return num / (1.0 + 16.879850e-3 * t) / 1000.0;
}

double WaterDielectric(double tempC)
{
    const double T = tempC + 273.15;
    const double e1000 = 342.79 * std::exp(-5.0866e-3 * T + 9.469e-7 * T * T);
    const double c = -2.0525 + 3115.9 / (T - 182.89);
    const double b = -8032.5 + 4.21452e6 / T + 2.1417 * T;
    const double pressureBar = 1.01325;
    return e1000 + c * std::log((b + pressureBar) / (b + 1000.0));
}

double WaterViscosity(double tempC)
{
    const double T = tempC + 273.15;
    return 2.414e-5 * std::pow(10.0, 247.8 / (T - 140.0));
}

void DebyeHuckel(double tempC, double& a, double& b)
{
    // A = 1.82483e6 sqrt(rho) / (eps T)^1.5 and B = 50.2916 sqrt(rho) / sqrt(eps T): the limiting law
    // written with the density (kg/L) and the relative permittivity of water, B per Å.
    const double T = tempC + 273.15;
    const double rho = WaterDensity(tempC);
    const double et = WaterDielectric(tempC) * T;
    a = 1.82483e6 * std::sqrt(rho) / (et * std::sqrt(et));
    b = 50.2916 * std::sqrt(rho) / std::sqrt(et);
}

} // namespace phre33
