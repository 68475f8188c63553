#include "engine/Rotation.h"

#include <Eigen/LU>
#include <Eigen/QR>
#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace engine {

namespace {

// Enough random starts that a local optimum of either criterion is rarely
// the best found, at a cost that is small beside the fit.
constexpr int kRandomStarts = 12;
constexpr std::uint64_t kSeed = 20050101;
// The last step halving of a line search; the step is then taken as it is.
constexpr int kHalvings = 10;
// A projected gradient this small where no step lowers the criterion any
// more counts as converged.
constexpr double kStalledGradient = 1e-5;

struct CriterionValue
{
    double value = 0.0;
    Eigen::MatrixXd gradient; // dQ / dL
};

CriterionValue Criterion(const Eigen::MatrixXd& l, RotationMethod method)
{
    const Eigen::MatrixXd squares = l.cwiseAbs2();
    CriterionValue q;
    if (method == RotationMethod::Varimax) {
        const Eigen::RowVectorXd means = squares.colwise().mean();
        const Eigen::MatrixXd centred = squares.rowwise() - means;
        q.value = -centred.squaredNorm() / 4.0;
        q.gradient = -l.cwiseProduct(centred);
    } else {
        // Each square times the sum of the row's other squares.
        const Eigen::MatrixXd others =
            (squares.rowwise().sum() * Eigen::RowVectorXd::Ones(l.cols())) - squares;
        q.value = squares.cwiseProduct(others).sum() / 4.0;
        q.gradient = l.cwiseProduct(others);
    }
    return q;
}

bool Oblique(RotationMethod method)
{
    return method == RotationMethod::Oblimin;
}

Eigen::MatrixXd Loadings(const Eigen::MatrixXd& a, const Eigen::MatrixXd& t, RotationMethod method)
{
    return Oblique(method) ? Eigen::MatrixXd(a * t.transpose().inverse()) : Eigen::MatrixXd(a * t);
}

// The gradient of the criterion with respect to T.
Eigen::MatrixXd Gradient(const Eigen::MatrixXd& a, const Eigen::MatrixXd& t,
                         const Eigen::MatrixXd& l, const Eigen::MatrixXd& gq, RotationMethod method)
{
    if (Oblique(method)) {
        return -(l.transpose() * gq * t.inverse()).transpose();
    }
    return a.transpose() * gq;
}

// A uniformly random orthogonal matrix: Q of the QR decomposition of a
// matrix of standard normal numbers (Box-Muller from a 64-bit generator, so
// that every platform draws the same).
class RandomOrthogonal
{
public:
    Eigen::MatrixXd Next(int size)
    {
        Eigen::MatrixXd z(size, size);
        for (int i = 0; i < z.size(); ++i) {
            z(i) = Normal();
        }
        Eigen::HouseholderQR<Eigen::MatrixXd> qr(z);
        Eigen::MatrixXd q = qr.householderQ() * Eigen::MatrixXd::Identity(size, size);
        return q;
    }

private:
    double Uniform()
    {
        // splitmix64
        std::uint64_t x = (m_state += 0x9E3779B97F4A7C15ULL);
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        x ^= x >> 31;
        return (static_cast<double>(x >> 11) + 0.5) / 9007199254740992.0;
    }
    double Normal()
    {
        const double pi = 3.14159265358979323846;
        return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(2.0 * pi * Uniform());
    }
    std::uint64_t m_state = kSeed;
};

// Each row's length, 1 for a row of zeros (which is left as it is).
Eigen::VectorXd KaiserWeights(const Eigen::MatrixXd& a)
{
    Eigen::VectorXd w = a.rowwise().norm();
    for (Eigen::Index j = 0; j < w.size(); ++j) {
        if (!(w(j) > 0.0)) {
            w(j) = 1.0;
        }
    }
    return w;
}

} // namespace

Rotation RotateFrom(const Eigen::MatrixXd& a, RotationMethod method, const Eigen::MatrixXd& start,
                    double tolerance, int cycles)
{
    const Eigen::VectorXd w = KaiserWeights(a);
    const Eigen::MatrixXd normalised = w.cwiseInverse().asDiagonal() * a;
    Eigen::MatrixXd t = start;
    Eigen::MatrixXd l = Loadings(normalised, t, method);
    CriterionValue q = Criterion(l, method);
    Eigen::MatrixXd g = Gradient(normalised, t, l, q.gradient, method);
    double step = 1.0;
    Rotation result;
    for (int cycle = 0; cycle <= cycles; ++cycle) {
        Eigen::MatrixXd projected;
        if (Oblique(method)) {
            projected = g - t * t.cwiseProduct(g).colwise().sum().asDiagonal();
        } else {
            const Eigen::MatrixXd m = t.transpose() * g;
            projected = g - t * ((m + m.transpose()) / 2.0);
        }
        const double s = projected.norm();
        if (s < tolerance) {
            result.converged = true;
            break;
        }
        if (cycle == cycles || !std::isfinite(s)) {
            break;
        }
        step *= 2.0;
        Eigen::MatrixXd next;
        CriterionValue nextQ;
        Eigen::MatrixXd nextL;
        bool decreased = false;
        for (int halving = 0; halving <= kHalvings && !decreased; ++halving) {
            const Eigen::MatrixXd x = t - step * projected;
            if (Oblique(method)) {
                next = x * x.colwise().norm().cwiseInverse().asDiagonal();
            } else {
                const Eigen::JacobiSVD<Eigen::MatrixXd> svd(x, Eigen::ComputeFullU |
                                                                   Eigen::ComputeFullV);
                next = svd.matrixU() * svd.matrixV().transpose();
            }
            nextL = Loadings(normalised, next, method);
            nextQ = Criterion(nextL, method);
            decreased = nextQ.value < q.value - 0.5 * s * s * step;
            if (!decreased) {
                step /= 2.0;
            }
        }
        if (!decreased && !(nextQ.value < q.value) && s < kStalledGradient) {
            // The criterion no longer falls within the rounding of its value:
            // as close to the optimum as doubles can tell.
            result.converged = true;
            break;
        }
        t = next;
        l = nextL;
        q = nextQ;
        g = Gradient(normalised, t, l, q.gradient, method);
    }
    result.transform = t;
    result.criterion = q.value;
    result.loadings = w.asDiagonal() * l;
    result.correlations = Oblique(method) ? Eigen::MatrixXd(t.transpose() * t)
                                          : Eigen::MatrixXd::Identity(t.cols(), t.cols());
    return result;
}

Rotation Rotate(const Eigen::MatrixXd& a, RotationMethod method)
{
    const int factors = static_cast<int>(a.cols());
    RandomOrthogonal random;
    Rotation best;
    bool found = false;
    for (int start = 0; start <= kRandomStarts; ++start) {
        const Eigen::MatrixXd t0 =
            start == 0 ? Eigen::MatrixXd(Eigen::MatrixXd::Identity(factors, factors))
                       : random.Next(factors);
        Rotation candidate = RotateFrom(a, method, t0);
        // A converged optimum beats one that is not; then the least criterion.
        if (!found || (candidate.converged && !best.converged) ||
            (candidate.converged == best.converged && candidate.criterion < best.criterion)) {
            best = std::move(candidate);
            found = true;
        }
    }
    std::vector<int> order(static_cast<std::size_t>(factors));
    std::iota(order.begin(), order.end(), 0);
    const Eigen::RowVectorXd sums = best.loadings.cwiseAbs2().colwise().sum();
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return sums(x) > sums(y); });
    Eigen::MatrixXd arranged(factors, factors);
    for (int k = 0; k < factors; ++k) {
        const int from = order[static_cast<std::size_t>(k)];
        const double sign = best.loadings.col(from).sum() < 0.0 ? -1.0 : 1.0;
        arranged.col(k) = sign * best.transform.col(from);
    }
    // Reordering and turning T's columns does the same to the loadings'
    // columns and to the correlations' rows and columns.
    best.transform = arranged;
    const Eigen::VectorXd w = KaiserWeights(a);
    best.loadings = w.asDiagonal() * Loadings(w.cwiseInverse().asDiagonal() * a, arranged, method);
    best.correlations = Oblique(method) ? Eigen::MatrixXd(arranged.transpose() * arranged)
                                        : Eigen::MatrixXd::Identity(factors, factors);
    return best;
}

} // namespace engine
