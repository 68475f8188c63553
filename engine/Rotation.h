#pragma once

#include <Eigen/Core>

namespace engine {

enum class RotationMethod
{
    Varimax, // orthogonal
    Oblimin, // direct oblimin with gamma = 0, oblique
};

// A rotated loadings matrix L (items x factors) and the factors'
// correlations Phi (the identity for an orthogonal rotation). With the
// transformation T (factors x factors), L = A T for an orthogonal rotation
// and L = A (T')^-1 with Phi = T' T for an oblique one, A the loadings
// before rotation.
struct Rotation
{
    Eigen::MatrixXd loadings;
    Eigen::MatrixXd correlations;
    Eigen::MatrixXd transform;
    double criterion = 0.0;
    bool converged = false;
};

// Gradient projection (Bernaards and Jennrich 2005) from the transformation
// `start`, on the rows of A scaled to unit length (Kaiser normalisation;
// rows of length 0 are left as they are), until the projected gradient's
// norm is below `tolerance` or after `cycles` cycles. Criteria, for the
// normalised loadings L:
//   VARIMAX  Q(L) = -1/4 sum over factors of sum_j (L_jk^2 - mean_j L_jk^2)^2
//   OBLIMIN  Q(L) =  1/4 sum_j sum_{k != l} L_jk^2 L_jl^2
Rotation RotateFrom(const Eigen::MatrixXd& a, RotationMethod method, const Eigen::MatrixXd& start,
                    double tolerance = 1e-7, int cycles = 5000);

// The rotation of A with the least criterion over the identity and several
// random starts (a fixed seed, so the result is reproducible), with the
// factors ordered by their sum of squared loadings, largest first, and each
// turned so that its loadings sum to a positive number; the transformation
// is ordered and turned alike, so that RotateFrom continues from it to the
// same factors.
Rotation Rotate(const Eigen::MatrixXd& a, RotationMethod method);

} // namespace engine
