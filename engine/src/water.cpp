// Properties of pure water used by the activity model.
#include "model.h"

#include <cmath>

namespace phre33 {

double WaterDensity(double t)
{
    // Kell (1975), kg/L, 0-150 °C at 1 atm
    double num = 999.83952 + 16.945176 * t - 7.9870401e-3 * t * t - 46.170461e-6 * t * t * t +
                 105.56302e-9 * t * t * t * t - 280.54253e-12 * t * t * t * t * t;
    return num / (1.0 + 16.879850e-3 * t) / 1000.0;
}

double WaterDielectric(double tempC)
{
    // Bradley and Pitzer (1979), at 1 atm
    double T = tempC + 273.15;
    double e1000 = 342.79 * std::exp(-5.0866e-3 * T + 9.469e-7 * T * T);
    double c = -2.0525 + 3115.9 / (T - 182.89);
    double b = -8032.5 + 4.21452e6 / T + 2.1417 * T;
    double p = 1.01325;
    return e1000 + c * std::log((b + p) / (b + 1000.0));
}

void DebyeHuckel(double tempC, double& a, double& b)
{
    double T = tempC + 273.15;
    double rho = WaterDensity(tempC);
    double eps = WaterDielectric(tempC);
    double et = eps * T;
    a = 1.82483e6 * std::sqrt(rho) / (et * std::sqrt(et));
    b = 50.2916 * std::sqrt(rho) / std::sqrt(et);
}

} // namespace phre33
