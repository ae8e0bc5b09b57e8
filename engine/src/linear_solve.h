// Dense linear equations by LU decomposition with partial pivoting.
#pragma once

#include "workspace.h"

#include <vector>

namespace phre33 {

/// Solves a x = b for a row-major n x n matrix a (overwritten) and b (overwritten with x). Returns -1 on
/// success, or the column at which the matrix is singular: its pivot is zero or below 1e-13 of the
/// column's largest entry. The room holds the columns' scales.
int SolveLinear(std::vector<double>& a, std::vector<double>& b, int n, Workspace& room);

} // namespace phre33
