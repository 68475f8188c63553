#pragma once

#include <Eigen/Core>
#include <vector>

namespace engine {

// The coefficients of the model: for item j, P(y_j = 1 | theta) =
// Phi(x' beta_j + theta' lambda_j). beta is covariates x items, lambda
// factors x items with lambda(f, j) = 0 for j < f (item j loads only on the
// first j + 1 factors), which fixes the rotation of the factors.
struct ModelParameters
{
    Eigen::MatrixXd beta;
    Eigen::MatrixXd lambda;
};

// How the free coefficients are laid out in one vector: item by item, each
// item's covariate effects followed by its free loadings.
class ModelShape
{
public:
    ModelShape(int items, int factors, int covariates);

    int Items() const { return m_items; }
    int Factors() const { return m_factors; }
    int Covariates() const { return m_covariates; }
    int FreeLoadings(int item) const { return item + 1 < m_factors ? item + 1 : m_factors; }
    int ItemSize(int item) const { return m_covariates + FreeLoadings(item); }
    int Offset(int item) const { return m_offsets[static_cast<std::size_t>(item)]; }
    int Count() const { return m_offsets.back(); }

    Eigen::VectorXd Pack(const ModelParameters& parameters) const;
    ModelParameters Unpack(const Eigen::VectorXd& vector) const;

private:
    int m_items;
    int m_factors;
    int m_covariates;
    std::vector<int> m_offsets; // items + 1 entries
};

} // namespace engine
