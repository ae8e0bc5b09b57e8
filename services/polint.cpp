/*
 * Computes polynomial interpolation by Neville's scheme. PolInt starts from the table point
 * nearest x and adds one correction per tableau column, working from the difference arrays c and
 * d. PolIn2 calls PolInt along each row at x2 and then once down the column of those results at
 * x1.
 */
#include "polint.h"

#include <cmath>
#include <cstddef>

bool PolInt(std::span<const double> xa, std::span<const double> ya, double x, double& y, double& dy)
{
    y = 0.0;
    dy = 1.0e9;
    const int n = static_cast<int>(xa.size());
    if (n == 0 || ya.size() != xa.size())
        return false;

    // Starting at the nearest point keeps the corrections small.
    int ns = 0;
    double dif = std::fabs(x - xa[0]);
    std::vector<double> c(ya.begin(), ya.end()), d(ya.begin(), ya.end());
    for (int i = 1; i < n; ++i) {
        const double dift = std::fabs(x - xa[static_cast<size_t>(i)]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
    }
    double value = ya[static_cast<size_t>(ns)];
    double correction = 0.0;
    // ns marks the current position in the tableau. It is decremented because the value at point
    // ns has already been taken.
    --ns;
    for (int m = 0; m < n - 1; ++m) {
        for (int i = 0; i < n - m - 1; ++i) {
            const double ho = xa[static_cast<size_t>(i)] - x;
            const double hp = xa[static_cast<size_t>(i + m + 1)] - x;
            const double w = c[static_cast<size_t>(i + 1)] - d[static_cast<size_t>(i)];
            // den is xa[i] - xa[i+m+1], which is zero only when two abscissas are equal.
            double den = ho - hp;
            if (den == 0.0)
                return false;
            den = w / den;
            d[static_cast<size_t>(i)] = hp * den;
            c[static_cast<size_t>(i)] = ho * den;
        }
        // Takes the upper (c) or lower (d) correction so that the path stays centred in the
        // tableau. Using d moves ns down one place.
        if (2 * (ns + 1) < n - m - 1) {
            correction = c[static_cast<size_t>(ns + 1)];
        } else {
            correction = d[static_cast<size_t>(ns)];
            --ns;
        }
        value += correction;
    }
    y = value;
    // A single point gives y = ya[0] and true, but dy stays 1e9 because no correction exists.
    if (n > 1)
        dy = correction;
    return true;
}

bool PolIn2(std::span<const double> x1a, std::span<const double> x2a,
            const std::vector<std::vector<double>>& ya, double x1, double x2, double& y, double& dy)
{
    y = 0.0;
    dy = 1.0e9;
    if (x1a.empty() || ya.size() != x1a.size())
        return false;
    std::vector<double> ym(x1a.size());
    for (size_t i = 0; i < x1a.size(); ++i) {
        if (ya[i].size() != x2a.size())
            return false;
        // The row error estimates are discarded; dy reports only the final interpolation along the
        // column.
        double rowDy = 0;
        if (!PolInt(x2a, ya[i], x2, ym[i], rowDy))
            return false;
    }
    return PolInt(x1a, ym, x1, y, dy);
}
