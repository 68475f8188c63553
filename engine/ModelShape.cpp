/*
 * Converts ModelParameters to and from one flat vector of free coefficients. The constructor
 * records each item's start in that vector. Pack copies each item's covariate effects and then its
 * free loadings into that item's block. Unpack reads the blocks back and leaves the fixed loadings
 * at zero.
 */
#include "engine/ModelShape.h"

namespace engine {

ModelShape::ModelShape(int items, int factors, int covariates)
    : m_items(items), m_factors(factors), m_covariates(covariates)
{
    m_offsets.push_back(0);
    for (int j = 0; j < items; ++j) {
        // Running sum of item sizes. With 2 covariates, 2 factors and three items, the sizes are
        // 3, 4 and 4, so the offsets are 0, 3, 7 and 11.
        m_offsets.push_back(m_offsets.back() + ItemSize(j));
    }
}

Eigen::VectorXd ModelShape::Pack(const ModelParameters& parameters) const
{
    Eigen::VectorXd vector(Count());
    for (int j = 0; j < m_items; ++j) {
        vector.segment(Offset(j), m_covariates) = parameters.beta.col(j);
        vector.segment(Offset(j) + m_covariates, FreeLoadings(j)) =
            parameters.lambda.col(j).head(FreeLoadings(j));
    }
    return vector;
}

ModelParameters ModelShape::Unpack(const Eigen::VectorXd& vector) const
{
    ModelParameters parameters;
    parameters.beta.resize(m_covariates, m_items);
    parameters.lambda = Eigen::MatrixXd::Zero(m_factors, m_items);
    for (int j = 0; j < m_items; ++j) {
        parameters.beta.col(j) = vector.segment(Offset(j), m_covariates);
        parameters.lambda.col(j).head(FreeLoadings(j)) =
            vector.segment(Offset(j) + m_covariates, FreeLoadings(j));
    }
    return parameters;
}

} // namespace engine
