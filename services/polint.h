// Polynomial interpolation through table points: Neville's scheme in one variable and its
// repetition over the rows of a grid for two variables.
#pragma once
#include <span>
#include <vector>

// Value at x of the polynomial through the points (xa[i], ya[i]); dy is the last correction,
// an estimate of the error. Two equal abscissas make the polynomial undefined: then y = 0,
// dy = 1e9 and the result is false.
bool PolInt(std::span<const double> xa, std::span<const double> ya, double x, double& y, double& dy);

// Value at (x1, x2) of the polynomial in two variables through the grid ya[i][j] over
// x1a[i] (rows) and x2a[j] (columns); each row is interpolated at x2, then the column of those
// values at x1. False (y = 0, dy = 1e9) when an abscissa repeats or the grid is ragged.
bool PolIn2(std::span<const double> x1a, std::span<const double> x2a,
            const std::vector<std::vector<double>>& ya, double x1, double x2, double& y, double& dy);
