#pragma once

#include <vector>

// Gauss-Hermite quadrature for expectations under the standard normal
// distribution, and the normal distribution function the program evaluates
// at every quadrature point. Several constants are single-precision values
// widened to double on purpose: the output is compared digit for digit with
// that of earlier builds, which carried them that way.
namespace pattern {

// Fills x (nodes, ascending, in standard-deviation units) and a (weights) with
// the nn-point rule. Throws std::domain_error for nn < 1. When newtonSteps is
// given, it receives the number of Newton steps each root took, largest root
// first, which shows how good the initial estimates are.
void HERMIT(std::vector<double>& x, std::vector<double>& a, int nn, double eps,
            std::vector<int>* newtonSteps = nullptr);

// Refines xt, a root estimate of the scaled Hermite polynomial of degree nn,
// by at most ten Newton steps; dpn and pn1 belong to the last evaluation
// point. Returns the number of steps taken.
int HROOT(double& xt, int nn, double& dpn, double& pn1, double eps);

// Evaluates the scaled Hermite polynomial of degree nn at xt (pn), its
// derivative (dpn) and the polynomial of degree nn - 1 (pn1).
void HRECUR(double& pn, double& dpn, double& pn1, double xt, int nn);

// Gamma function for 0 < x < 70; throws std::domain_error outside.
double GAMMAS(double x);

// Probability that a standard normal variable is at most z (rational
// approximation, absolute error below 7.5E-8); never 0 or 1.
double PHI(double z);

} // namespace pattern
