/*
 * Implements the WATEQ Debye-Hückel law, with A and B from DebyeHuckel at the model's temperature.
 * Species without an ion size go to an embedded Davies model built at the same temperature. The
 * set-wise Species computes sqrt I, its floored double and the Davies ion terms once before the
 * loop, and must give each entry exactly what the single-species Species gives.
 */
#include "activity_model.h"
#include "water.h"

#include <algorithm>
#include <cmath>

namespace phre33 {

WateqDebyeHuckelModel::WateqDebyeHuckelModel(double tempC) : davies_(tempC) { DebyeHuckel(tempC, a_, b_); }

LogGamma WateqDebyeHuckelModel::Species(const GammaParams& p, double ionicStrength) const
{
    // Without an ion size both ions and neutral species follow Davies, whatever b holds.
    if (!p.ionSize)
        return davies_.Species(p, ionicStrength);
    const double I = std::max(ionicStrength, 0.0);
    // A neutral species with an ion size keeps only its linear term, e.g. b = 0.1 at I = 0.5 gives
    // 0.05.
    if (p.z == 0.0)
        return {p.b * I, p.b};
    const double s = std::sqrt(I);
    const double d = 1.0 + b_ * p.a * s;
    const double az2 = a_ * p.z * p.z;
    // e.g. z = 2 at I = 0.25: s = 0.5, d = 1 + 0.5 B a, value -4A·0.5/d + 0.25 b; the sqrt floor
    // keeps the derivative finite at I = 0.
    return {-az2 * s / d + p.b * I, -az2 / (2.0 * std::max(s, 1e-10) * d * d) + p.b};
}

void WateqDebyeHuckelModel::Species(const std::vector<GammaParams>& p, double ionicStrength,
                                    std::vector<LogGamma>& out) const
{
    const double I = std::max(ionicStrength, 0.0);
    const double s = std::sqrt(I);
    const double s2 = 2.0 * std::max(s, 1e-10);
    // Shared by every ion without an ion size in the set.
    const LogGamma davies = davies_.IonTerms(ionicStrength);
    out.resize(p.size());
    // (through plain pointers: the call of the Davies law need not be taken to move the vectors)
    const size_t n = p.size();
    const GammaParams* in = p.data();
    LogGamma* to = out.data();
    for (size_t k = 0; k < n; ++k) {
        const GammaParams& g = in[k];
        if (g.z == 0.0) {
            // neutral: its own linear term, or the salting-out of the Davies law
            to[k] = g.ionSize ? LogGamma{g.b * I, g.b} : davies_.Species(g, ionicStrength);
            continue;
        }
        if (!g.ionSize) {
            // The Davies A is read from the embedded model through the friend access, as its
            // single-species law does.
            const double az2 = davies_.a_ * g.z * g.z;
            to[k] = {-az2 * davies.value, -az2 * davies.dI};
            continue;
        }
        const double az2 = a_ * g.z * g.z;
        const double d = 1.0 + b_ * g.a * s;
        to[k] = {-az2 * s / d + g.b * I, -az2 / (s2 * d * d) + g.b};
    }
}

} // namespace phre33
