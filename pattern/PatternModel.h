#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pattern {

// Everything "PATTERN.IN" holds: a fitted model's coefficients, the covariate
// profiles and the response patterns. Indices are 0-based; factor rows come
// before covariate rows, as in the file.
struct PatternModel
{
    // One digit per item in a pattern line; the reader accepts no more.
    static constexpr int kMaxItems = 30;
    // 3 to the power 10 grid points is the largest grid the program builds.
    static constexpr int kMaxFactors = 10;
    // With no covariates, nothing in the file bounds the profile count.
    static constexpr int kMaxProfiles = 10000;

    int nItem = 0;
    int nFac = 0;
    int nCov = 0;
    int nProf = 0;
    int nPat = 0;

    std::vector<std::string> labels; // one per row, 8 characters, never used in computing
    std::vector<double> coef;        // nRow() x nItem: factor loadings, then covariate effects
    std::vector<double> xval;        // nCov x nProf: covariate values of each profile
    std::vector<int> ipat;           // nPat x nItem: response digits as written (0-9)

    int nRow() const { return nFac + nCov; }

    double Coef(int row, int item) const { return coef[At(row, nItem, item)]; }
    double Xval(int cov, int profile) const { return xval[At(cov, nProf, profile)]; }
    int Ipat(int pat, int item) const { return ipat[At(pat, nItem, item)]; }

private:
    static std::size_t At(int row, int width, int column)
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(column);
    }
};

} // namespace pattern
