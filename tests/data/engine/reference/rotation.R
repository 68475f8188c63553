# Reference rotations for the engine's tests, computed with GPArotation's
# gradient projection (Bernaards and Jennrich), independently of the
# engine: VARIMAX by GPForth and OBLIMIN (gamma 0) by GPFoblq, both with
# Kaiser normalisation, from the identity and 10 random starts, the least
# criterion kept; then the factors ordered by their sum of squared loadings
# and each turned so that its loadings sum to a positive number.
#   Rscript tests/data/engine/reference/rotation.R
suppressMessages(library(GPArotation))

best_rotation <- function(a, method) {
    set.seed(1)
    starts <- c(list(diag(ncol(a))), replicate(10, Random.Start(ncol(a)), simplify = FALSE))
    best <- NULL
    for (start in starts) {
        r <- if (method == "varimax") {
            GPForth(a, Tmat = start, normalize = TRUE, eps = 1e-6, maxit = 5000,
                    method = "varimax")
        } else {
            GPFoblq(a, Tmat = start, normalize = TRUE, eps = 1e-6, maxit = 5000,
                    method = "oblimin", methodArgs = list(gam = 0))
        }
        f <- tail(r$Table[, 2], 1)
        if (r$convergence && (is.null(best) || f < best$f - 1e-12)) best <- list(r = r, f = f)
    }
    l <- best$r$loadings
    phi <- if (is.null(best$r$Phi)) diag(ncol(a)) else best$r$Phi
    order <- order(-colSums(l^2))
    sign <- ifelse(colSums(l[, order, drop = FALSE]) < 0, -1, 1)
    l <- l[, order, drop = FALSE] %*% diag(sign)
    phi <- diag(sign) %*% phi[order, order] %*% diag(sign)
    list(loadings = unname(l), phi = unname(phi), f = best$f)
}

show <- function(name, a) {
    for (method in c("varimax", "oblimin")) {
        r <- best_rotation(a, method)
        cat(sprintf("%s %s (criterion %.10f)\n", name, method, r$f))
        cat("  loadings (row by row):\n")
        for (j in seq_len(nrow(a))) {
            cat("   ", paste(sprintf("%.8f", r$loadings[j, ]), collapse = ", "), ",\n", sep = "")
        }
        if (method == "oblimin") {
            cat("  correlations:", paste(sprintf("%.8f", r$phi[upper.tri(r$phi)]),
                                         collapse = ", "), "\n")
        }
    }
}

# A fixed two-factor matrix with a cross-loading and a negative loading.
fixed2 <- matrix(c(0.62, 0.55, 0.71, 0.48, 0.30, 0.41,
                   0.00, 0.21, -0.35, 0.44, 0.52, -0.18), 6, 2)
show("fixed2", fixed2)

# The engine's standardised loadings, lambda / sqrt(1 + |lambda|^2), from
# its unrotated estimates (the COEF lines of the .sum) for the simulated
# three_factors.brv and two_factors.brv.
standardise <- function(lambda) lambda / sqrt(1 + rowSums(lambda^2))
source_if <- function(path) if (file.exists(path)) source(path, local = TRUE)$value
engine3 <- source_if("tests/data/engine/reference/three_factors_estimates.R")
if (!is.null(engine3)) show("three_factors", standardise(engine3))
engine2 <- source_if("tests/data/engine/reference/two_factors_estimates.R")
if (!is.null(engine2)) show("two_factors", standardise(engine2))
