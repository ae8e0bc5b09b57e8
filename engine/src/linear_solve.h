// Dense linear equations by LU decomposition with partial pivoting.
#pragma once

#include <vector>

namespace phre33 {

/// Solves a x = b for a row-major n x n matrix a (overwritten) and b (overwritten with x). Returns -1 on
/// success, or the column at which the matrix is singular: its pivot is zero or below 1e-13 of the
/// column's largest entry.
int SolveLinear(std::vector<double>& a, std::vector<double>& b, int n);

} // namespace phre33
