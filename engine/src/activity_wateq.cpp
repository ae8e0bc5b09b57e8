#include "activity_model.h"
#include "water.h"

#include <algorithm>
#include <cmath>

namespace phre33 {

WateqDebyeHuckelModel::WateqDebyeHuckelModel(double tempC) : davies_(tempC) { DebyeHuckel(tempC, a_, b_); }

LogGamma WateqDebyeHuckelModel::Species(const GammaParams& p, double ionicStrength) const
{
    if (!p.ionSize)
        return davies_.Species(p, ionicStrength);
    const double I = std::max(ionicStrength, 0.0);
    if (p.z == 0.0)
        return {p.b * I, p.b};
    const double s = std::sqrt(I);
    const double d = 1.0 + b_ * p.a * s;
    const double az2 = a_ * p.z * p.z;
    return {-az2 * s / d + p.b * I, -az2 / (2.0 * std::max(s, 1e-10) * d * d) + p.b};
}

} // namespace phre33
