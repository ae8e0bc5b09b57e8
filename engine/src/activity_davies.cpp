/*
 * Implements the Davies activity law, the factory that picks a law, and the base class's set-wise
 * Species, which calls the single-species Species once per entry. A Davies model takes its A from
 * DebyeHuckel at its temperature. Each ion scales the shared ionic-strength terms of IonTerms by
 * -A z^2, and neutral species follow 0.1 I.
 */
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
    // Davies uses only A, so the second coefficient is read into a local and dropped.
    double b = 0.0;
    DebyeHuckel(tempC, a_, b);
}

void ActivityModel::Species(const std::vector<GammaParams>& p, double ionicStrength, std::vector<LogGamma>& out) const
{
    out.resize(p.size());
    for (size_t k = 0; k < p.size(); ++k)
        out[k] = Species(p[k], ionicStrength);
}

LogGamma DaviesModel::IonTerms(double ionicStrength) const
{
    // A negative ionic strength is treated as zero.
    const double I = std::max(ionicStrength, 0.0);
    const double s = std::sqrt(I);
    const double d = 1.0 + s;
    // The derivative of sqrt I/(1+sqrt I) is 1/(2 sqrt I (1+sqrt I)^2), which divides by zero at I
    // = 0 without the floor; e.g. I = 0.01 gives s = 0.1, d = 1.1, value 0.0879, dI 1/0.242 - 0.3
    // = 3.83.
    return {s / d - 0.3 * I, 1.0 / (2.0 * std::max(s, kSqrtIFloor) * d * d) - 0.3};
}

LogGamma DaviesModel::Species(const GammaParams& p, double ionicStrength) const
{
    if (p.z == 0.0) {
        const double I = std::max(ionicStrength, 0.0);
        // e.g. I = 0.5 gives log gamma 0.05 for any neutral species.
        return {kNeutralSlope * I, kNeutralSlope};
    }
    const LogGamma t = IonTerms(ionicStrength);
    const double az2 = a_ * p.z * p.z;
    return {-az2 * t.value, -az2 * t.dI};
}

void DaviesModel::Species(const std::vector<GammaParams>& p, double ionicStrength, std::vector<LogGamma>& out) const
{
    // The ion terms are computed once for the whole set; each entry must equal what the
    // single-species Species gives.
    const double I = std::max(ionicStrength, 0.0);
    const LogGamma t = IonTerms(ionicStrength);
    out.resize(p.size());
    for (size_t k = 0; k < p.size(); ++k) {
        if (p[k].z == 0.0) {
            out[k] = {kNeutralSlope * I, kNeutralSlope};
            continue;
        }
        const double az2 = a_ * p[k].z * p[k].z;
        out[k] = {-az2 * t.value, -az2 * t.dI};
    }
}

std::unique_ptr<ActivityModel> MakeActivityModel(ActivityLaw law, double tempC)
{
    if (law == ActivityLaw::Davies)
        return std::make_unique<DaviesModel>(tempC);
    // Any law other than Davies yields the WATEQ model.
    return std::make_unique<WateqDebyeHuckelModel>(tempC);
}

} // namespace phre33
