#include "activity_model.h"
#include "water.h"

#include <algorithm>
#include <cmath>

namespace phre33 {

namespace {

// The slope of the neutral-species law log gamma = 0.1 I (the salting-out of dissolved gases).
constexpr double kNeutralSlope = 0.1;

// sqrt(I) below which the derivative of the square-root terms is held finite.
constexpr double kSqrtIFloor = 1e-10;

} // namespace

DaviesModel::DaviesModel(double tempC)
{
    double b = 0.0;
    DebyeHuckel(tempC, a_, b);
}

LogGamma DaviesModel::Species(const GammaParams& p, double ionicStrength) const
{
    const double I = std::max(ionicStrength, 0.0);
    if (p.z == 0.0)
        return {kNeutralSlope * I, kNeutralSlope};
    const double s = std::sqrt(I);
    const double d = 1.0 + s;
    const double az2 = a_ * p.z * p.z;
    return {-az2 * (s / d - 0.3 * I), -az2 * (1.0 / (2.0 * std::max(s, kSqrtIFloor) * d * d) - 0.3)};
}

std::unique_ptr<ActivityModel> MakeActivityModel(ActivityLaw law, double tempC)
{
    if (law == ActivityLaw::Davies)
        return std::make_unique<DaviesModel>(tempC);
    return std::make_unique<WateqDebyeHuckelModel>(tempC);
}

} // namespace phre33
