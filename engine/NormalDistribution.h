#pragma once

namespace engine {

// Functions of the standard normal distribution, accurate to a few units in
// the last place over the whole real line (both tails included), used where
// accuracy matters more than speed: start values, posterior modes, reports.

// log Phi(u), Phi the standard normal distribution function. Finite for every
// finite u: about -u*u/2 far in the lower tail, about -phi(u)/u in the upper.
double LogNormalCdf(double u);

// Phi(u), 0.5 erfc(-u / sqrt 2); underflows to 0 below about -38.
double NormalCdf(double u);

// The standard normal density phi(u).
double NormalDensity(double u);

// r(u) = phi(u) / Phi(u), the derivative of log Phi(u): positive, tending to
// -u in the lower tail and to 0 in the upper.
double NormalHazard(double u);

// c(u) = r(u) (u + r(u)) = -(d/du)^2 log Phi(u): lies strictly between 0
// and 1 (log Phi is concave); tends to 1 in the lower tail, 0 in the upper.
double NormalHazardSlope(double u);

// The quantile u with Phi(u) = p, for 0 < p < 1 (Acklam's approximation
// refined by one Halley step, relative error below 1e-15).
double NormalQuantile(double p);

// P(U <= a, V <= b) for standard normals with correlation rho, |rho| <= 1
// (integral over the correlation of the bivariate density, Gauss-Legendre in
// arcsin rho; absolute error below 1e-12).
double BivariateNormalCdf(double a, double b, double rho);

// Upper tail probability of the chi-square distribution with df > 0 degrees
// of freedom at x >= 0 (regularised incomplete gamma; relative error about
// 1e-12).
double ChiSquareUpperTail(double x, double df);

} // namespace engine
