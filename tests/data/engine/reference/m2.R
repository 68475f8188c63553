# Reference values of M2 (Maydeu-Olivares and Joe 2005, 2006) for the
# one-factor probit model on LSAT6 and LSAT7, computed independently of the
# engine: the model is fitted here by maximum likelihood (BFGS on the
# marginal log-likelihood, 81-point Gauss-Hermite), every margin and the
# margins' covariance Xi2 by the same quadrature, Delta2 by central
# differences, and
#   M2 = N e2' (Xi2^-1 - Xi2^-1 D (D' Xi2^-1 D)^-1 D' Xi2^-1) e2,
#   df = 5 + 10 - 10 = 5, RMSEA2 = sqrt(max(M2 - df, 0) / (df N)).
#   Rscript tests/data/engine/reference/m2.R
hermite <- function(n) {
    j <- matrix(0, n, n)
    for (i in seq_len(n - 1)) j[i, i + 1] <- j[i + 1, i] <- sqrt(i)
    e <- eigen(j, symmetric = TRUE)
    list(x = e$values, w = e$vectors[1, ]^2)
}
gh <- hermite(81)

read_brv <- function(path) {
    lines <- readLines(path)
    rows <- lines[-(1:6)]
    t(sapply(rows, function(r) as.integer(strsplit(substr(r, 1, 5), "")[[1]]), USE.NAMES = FALSE))
}

# P(y_j = 1 | theta) at every node: nodes x items. par = (constants, loadings).
node_probs <- function(par) {
    beta <- par[1:5]
    lambda <- par[6:10]
    pnorm(outer(gh$x, lambda) + matrix(beta, length(gh$x), 5, byrow = TRUE))
}

loglik <- function(par, y) {
    z <- outer(gh$x, par[6:10]) + matrix(par[1:5], length(gh$x), 5, byrow = TRUE)
    like <- exp(pnorm(z, log.p = TRUE) %*% t(y) +
                pnorm(z, lower.tail = FALSE, log.p = TRUE) %*% t(1 - y))
    sum(log(colSums(gh$w * like)))
}

pairs <- combn(5, 2)
margin_sets <- c(as.list(1:5), lapply(seq_len(ncol(pairs)), function(k) pairs[, k]))
share <- function(p, set) sum(gh$w * apply(p[, set, drop = FALSE], 1, prod))
margins <- function(par) {
    p <- node_probs(par)
    sapply(margin_sets, function(s) share(p, s))
}

m2 <- function(name, path) {
    y <- read_brv(path)
    n <- nrow(y)
    start <- c(qnorm(colMeans(y)), rep(0.8, 5))
    fit <- optim(start, function(par) -loglik(par, y), method = "BFGS",
                 control = list(reltol = 1e-14, maxit = 10000))
    par <- fit$par
    observed <- sapply(margin_sets, function(s) mean(apply(y[, s, drop = FALSE], 1, prod)))
    e <- observed - margins(par)
    h <- 1e-5
    delta <- sapply(seq_along(par), function(i) {
        up <- par; down <- par
        up[i] <- up[i] + h; down[i] <- down[i] - h
        (margins(up) - margins(down)) / (2 * h)
    })
    p <- node_probs(par)
    pi <- margins(par)
    xi <- outer(seq_along(margin_sets), seq_along(margin_sets), Vectorize(function(a, b) {
        share(p, union(margin_sets[[a]], margin_sets[[b]])) - pi[a] * pi[b]
    }))
    xi_inv <- solve(xi)
    c2 <- xi_inv - xi_inv %*% delta %*% solve(t(delta) %*% xi_inv %*% delta) %*% t(delta) %*% xi_inv
    stat <- n * drop(t(e) %*% c2 %*% e)
    df <- length(margin_sets) - length(par)
    cat(sprintf("%s: log L %.6f, M2 %.6f, df %d, p %.6f, RMSEA2 %.6f\n", name, -fit$value, stat,
                df, pchisq(stat, df, lower.tail = FALSE), sqrt(max(stat - df, 0) / (df * n))))
}

m2("LSAT6", "tests/data/engine/lsat6.brv")
m2("LSAT7", "tests/data/engine/lsat7.brv")
