#include "linear_solve.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace phre33 {

namespace {

// A pivot this much smaller than the largest entry of its column marks a dependent column: the equations
// are scaled to order one, so this is well below their own accuracy.
constexpr double kSingularRatio = 1e-13;

// Two doubles side by side: the scaling and the elimination take two entries of a row per instruction, each
// entry computed as it is alone.
typedef double Pair __attribute__((vector_size(16)));

// row[j] -= f * pivot[j] for j in [from, n)
void SubtractMultiple(double* row, const double* pivot, double f, int from, int n)
{
    int j = from;
    const Pair ff = {f, f};
    for (const int last = n - 1; j < last; j += 2) {
        Pair r, p;
        std::memcpy(&r, row + j, sizeof r);
        std::memcpy(&p, pivot + j, sizeof p);
        r -= ff * p;
        std::memcpy(row + j, &r, sizeof r);
    }
    if (j < n)
        row[j] -= f * pivot[j];
}

// the same for two rows at once (each entry as it is alone)
void SubtractMultiples(double* row1, double f1, double* row2, double f2, const double* pivot, int from, int n)
{
    int j = from;
    const Pair ff1 = {f1, f1}, ff2 = {f2, f2};
    for (const int last = n - 1; j < last; j += 2) {
        Pair r1, r2, p;
        std::memcpy(&p, pivot + j, sizeof p);
        std::memcpy(&r1, row1 + j, sizeof r1);
        std::memcpy(&r2, row2 + j, sizeof r2);
        r1 -= ff1 * p;
        r2 -= ff2 * p;
        std::memcpy(row1 + j, &r1, sizeof r1);
        std::memcpy(row2 + j, &r2, sizeof r2);
    }
    if (j < n) {
        row1[j] -= f1 * pivot[j];
        row2[j] -= f2 * pivot[j];
    }
}

// row[j] /= by[j] for j in [0, n)
void DivideBy(double* row, const double* by, int n)
{
    int j = 0;
    for (const int last = n - 1; j < last; j += 2) {
        Pair r, d;
        std::memcpy(&r, row + j, sizeof r);
        std::memcpy(&d, by + j, sizeof d);
        r /= d;
        std::memcpy(row + j, &r, sizeof r);
    }
    if (j < n)
        row[j] /= by[j];
}

} // namespace

int SolveLinear(std::vector<double>& a, std::vector<double>& b, int n, Workspace& room)
{
    // columns scaled to a largest entry of one, so that the pivots of unknowns of different size (a log
    // activity, the mass of water, a phase amount) are judged alike
    const Room<std::vector<double>>::Use use(room.columns, "scales of a linear system");
    std::vector<double>& colMax = *use;
    colMax.assign(n, 0.0);
    // (the entries through plain pointers: a store into b need not be taken to move a's storage)
    double* const A = a.data();
    double* const B = b.data();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            colMax[j] = std::max(colMax[j], std::fabs(A[i * n + j]));
    for (int j = 0; j < n; ++j)
        if (!(colMax[j] > 0))
            return j;
    for (int i = 0; i < n; ++i)
        DivideBy(&A[i * n], colMax.data(), n);
    for (int k = 0; k < n; ++k) {
        int p = k;
        double best = std::fabs(A[k * n + k]);
        for (int i = k + 1; i < n; ++i) {
            const double v = std::fabs(A[i * n + k]);
            if (v > best) {
                best = v;
                p = i;
            }
        }
        if (!(best > kSingularRatio))
            return k;
        if (p != k) {
            for (int j = 0; j < n; ++j)
                std::swap(A[k * n + j], A[p * n + j]);
            std::swap(B[k], B[p]);
        }
        const double* rowK = &A[k * n];
        const double piv = rowK[k];
        // the rows below, two at a time (each row takes only the pivot row and itself)
        double* waiting = nullptr;
        double fWaiting = 0.0;
        for (int i = k + 1; i < n; ++i) {
            double* rowI = &A[i * n];
            const double f = rowI[k] / piv;
            if (f == 0.0)
                continue;
            rowI[k] = 0.0;
            B[i] -= f * B[k];
            if (!waiting) {
                waiting = rowI;
                fWaiting = f;
                continue;
            }
            SubtractMultiples(waiting, fWaiting, rowI, f, rowK, k + 1, n);
            waiting = nullptr;
        }
        if (waiting)
            SubtractMultiple(waiting, rowK, fWaiting, k + 1, n);
    }
    for (int k = n - 1; k >= 0; --k) {
        double s = B[k];
        for (int j = k + 1; j < n; ++j)
            s -= A[k * n + j] * B[j];
        B[k] = s / A[k * n + k];
        if (!std::isfinite(B[k]))
            return k;
    }
    DivideBy(B, colMax.data(), n);
    return -1;
}

} // namespace phre33
