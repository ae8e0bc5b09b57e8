// log K as a function of temperature: A1 + A2 T + A3/T + A4 log10 T + A5/T^2 + A6 T^2 (T in K).
#pragma once

#include <cmath>

namespace phre33 {

/// A log K of one reaction in analytic form; van 't Hoff and constant log K are special cases.
struct LogK {
    double a[6] = {0, 0, 0, 0, 0, 0};

    double At(double tk) const { return At(tk, std::log10(tk)); }
    /// The same with log10 T given (the log K of many reactions at one temperature).
    double At(double tk, double log10Tk) const
    {
        return a[0] + a[1] * tk + a[2] / tk + a[3] * log10Tk + a[4] / (tk * tk) + a[5] * tk * tk;
    }
    /// log K at 25 °C and a reaction enthalpy in kJ/mol, extrapolated with van 't Hoff.
    static LogK VantHoff(double logk25, double deltaHkJ)
    {
        const double rln10 = 0.008314462618 * 2.302585092994046;
        LogK k;
        k.a[0] = logk25 + deltaHkJ / (rln10 * 298.15);
        k.a[2] = -deltaHkJ / rln10;
        return k;
    }
    void Add(const LogK& o, double f)
    {
        for (int i = 0; i < 6; ++i)
            a[i] += f * o.a[i];
    }
};

} // namespace phre33
