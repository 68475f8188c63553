# Reference values for the engine's tests, computed independently of it:
# lavaan's marginal maximum likelihood estimates for LSAT6 and LSAT7 (the
# psych package's bock data), polished by BFGS on the marginal
# log-likelihood computed here on a fine fixed grid (the five items'
# patterns are few, so brute force is cheap and exact enough), with the
# observed information there.
#
#   Rscript tests/engine/reference/reference.R     (lavaan's two-factor fit
#                                                   takes most of an hour)
#
# lavaan's MML reports loadings and thresholds with unit residual variance,
# the engine's scale: loading = lambda, constant = -threshold.
suppressMessages({
    library(psych)
    library(lavaan)
})
data(bock)

items <- paste0("Q", 1:5)
patterns <- as.matrix(bock.table[, items])

# Gauss-Hermite rule for N(0, 1) by the Golub-Welsch method.
hermite <- function(n) {
    j <- matrix(0, n, n)
    for (i in seq_len(n - 1)) j[i, i + 1] <- j[i + 1, i] <- sqrt(i)
    e <- eigen(j, symmetric = TRUE)
    list(x = e$values, w = e$vectors[1, ]^2)
}

# Marginal log-likelihood of the pattern counts. loadings: items x factors,
# constants: items. The grid is a product rule with `points` per factor.
loglik <- function(loadings, constants, counts, points) {
    rule <- hermite(points)
    f <- ncol(loadings)
    grid <- as.matrix(expand.grid(rep(list(rule$x), f)))
    weight <- apply(as.matrix(expand.grid(rep(list(rule$w), f))), 1, prod)
    eta <- sweep(grid %*% t(loadings), 2, constants, "+")     # nodes x items
    p1 <- pnorm(eta, log.p = TRUE)
    p0 <- pnorm(-eta, log.p = TRUE)
    total <- 0
    for (r in seq_len(nrow(patterns))) {
        y <- patterns[r, ]
        logf <- p1 %*% y + p0 %*% (1 - y)
        m <- max(logf)
        total <- total + counts[r] * (m + log(sum(weight * exp(logf - m))))
    }
    total
}

# Standard errors from the observed information by central differences of
# the log-likelihood (second differences; free coefficients only).
standard_errors <- function(theta, unpack, counts, points) {
    fn <- function(t) { p <- unpack(t); loglik(p$loadings, p$constants, counts, points) }
    k <- length(theta)
    h <- 1e-3
    hess <- matrix(0, k, k)
    f0 <- fn(theta)
    for (a in 1:k) for (b in a:k) {
        ea <- replace(numeric(k), a, h)
        eb <- replace(numeric(k), b, h)
        hess[a, b] <- hess[b, a] <-
            (fn(theta + ea + eb) - fn(theta + ea - eb) - fn(theta - ea + eb) +
             fn(theta - ea - eb)) / (4 * h * h)
    }
    sqrt(diag(solve(-hess)))
}

fit_lavaan <- function(data, model, ngh) {
    d <- as.data.frame(data)
    names(d) <- items
    for (v in items) d[[v]] <- ordered(d[[v]])
    suppressWarnings(cfa(model, data = d, ordered = items, estimator = "MML", std.lv = TRUE,
                         integration.ngh = ngh))
}

report <- function(name, counts, data, factors) {
    model <- if (factors == 1) "f1 =~ Q1 + Q2 + Q3 + Q4 + Q5" else
        "f1 =~ Q1 + Q2 + Q3 + Q4 + Q5
         f2 =~ 0*Q1 + Q2 + Q3 + Q4 + Q5
         f1 ~~ 0*f2"
    fit <- fit_lavaan(data, model, if (factors == 1) 41 else 21)
    pe <- parameterEstimates(fit)
    loadings <- matrix(0, 5, factors)
    for (f in 1:factors) {
        rows <- pe[pe$op == "=~" & pe$lhs == paste0("f", f), ]
        loadings[match(rows$rhs, items), f] <- rows$est
    }
    constants <- -pe[pe$op == "|", "est"]
    free <- which(row(loadings) >= col(loadings))
    unpack <- function(t) {
        l <- numeric(5 * factors); l[free] <- t[seq_along(free)]
        list(loadings = matrix(l, 5, factors), constants = t[-seq_along(free)])
    }
    points <- if (factors == 1) 201 else 81
    fn <- function(t) { p <- unpack(t); loglik(p$loadings, p$constants, counts, points) }
    # lavaan stops at its own tolerance; polish its solution by BFGS on the
    # brute-force log-likelihood, so the reference sits at the maximum.
    theta0 <- c(c(loadings)[free], constants)
    opt <- optim(theta0, function(t) -fn(t), method = "BFGS",
                 control = list(reltol = 1e-15, maxit = 1000, ndeps = rep(1e-6, length(theta0))))
    theta <- opt$par
    p <- unpack(theta)
    for (f in 1:factors) if (sum(p$loadings[, f]) < 0) p$loadings[, f] <- -p$loadings[, f]
    theta <- c(c(p$loadings)[free], p$constants)
    cat(sprintf("%s, %d factor(s): lavaan MML estimates polished by BFGS; %d-point grid per factor\n",
                name, factors, points))
    cat(sprintf("  log L      %.6f (at lavaan's estimates %.6f)\n", fn(theta), fn(theta0)))
    for (f in 1:factors) {
        cat(sprintf("  loadings %d %s\n", f, paste(sprintf("%.5f", p$loadings[, f]), collapse = " ")))
        cat(sprintf("    lavaan   %s\n", paste(sprintf("%.5f", loadings[, f]), collapse = " ")))
    }
    cat(sprintf("  constants  %s\n", paste(sprintf("%.5f", p$constants), collapse = " ")))
    cat(sprintf("    lavaan   %s\n", paste(sprintf("%.5f", constants), collapse = " ")))
    se <- standard_errors(theta, unpack, counts, points)
    cat(sprintf("  std.errors (free loadings, then constants) %s\n",
                paste(sprintf("%.5f", se), collapse = " ")))
}

report("LSAT6", bock.table$Ob6, lsat6, 1)
report("LSAT7", bock.table$Ob7, lsat7, 1)
report("LSAT7", bock.table$Ob7, lsat7, 2)

# Missing responses and sampling weights, which lavaan's MML does not take:
# the one-factor model fitted here by maximising the log-likelihood of the
# rows directly (BFGS), with the same brute-force integration. The data are
# LSAT6 rows in psych's order, i = 1..1000:
#   missing: when i %% 7 == 0, item (i %/% 7) %% 5 + 1 is missing (9);
#   weighted: sampling weight (1 + i %% 4) / 4.
# Standard errors: inverse observed information for the missing-response
# data; the sandwich form H^-1 (sum w_i^2 s_i s_i') H^-1 with the weights
# normalised to sum to 1000 for the weighted data.
row_loglik <- function(theta, y, points = 201) {
    rule <- hermite(points)
    loadings <- theta[1:5]
    constants <- theta[6:10]
    eta <- outer(rule$x, loadings) + matrix(constants, points, 5, byrow = TRUE)
    p1 <- pnorm(eta, log.p = TRUE)
    p0 <- pnorm(-eta, log.p = TRUE)
    apply(y, 1, function(r) {
        seen <- !is.na(r)
        logf <- p1[, seen, drop = FALSE] %*% r[seen] + p0[, seen, drop = FALSE] %*% (1 - r[seen])
        m <- max(logf)
        m + log(sum(rule$w * exp(logf - m)))
    })
}

fit_rows <- function(name, y, w) {
    key <- apply(y, 1, paste, collapse = "")
    groups <- split(seq_len(nrow(y)), paste(key, w))
    first <- sapply(groups, `[`, 1)
    weight <- sapply(groups, function(g) sum(w[g]))
    yd <- y[first, , drop = FALSE]
    objective <- function(theta) -sum(weight * row_loglik(theta, yd))
    start <- c(rep(0.5, 5), qnorm(colMeans(y, na.rm = TRUE)))
    opt <- optim(start, objective, method = "BFGS",
                 control = list(reltol = 1e-15, maxit = 1000, ndeps = rep(1e-6, 10)))
    theta <- opt$par
    if (sum(theta[1:5]) < 0) theta[1:5] <- -theta[1:5]
    h <- 1e-4
    k <- length(theta)
    scores <- matrix(0, nrow(yd), k)
    for (a in 1:k) {
        e <- replace(numeric(k), a, h)
        scores[, a] <- (row_loglik(theta + e, yd) - row_loglik(theta - e, yd)) / (2 * h)
    }
    hess <- matrix(0, k, k)
    for (a in 1:k) {
        e <- replace(numeric(k), a, h)
        up <- colSums(weight * scores_at(theta + e, yd, h))
        down <- colSums(weight * scores_at(theta - e, yd, h))
        hess[, a] <- (up - down) / (2 * h)
    }
    hess <- (hess + t(hess)) / 2
    inverse <- solve(-hess)
    squared <- sapply(groups, function(g) sum(w[g]^2))
    meat <- t(scores) %*% (squared * scores)
    cat(sprintf("%s: one factor fitted by BFGS on the rows\n", name))
    cat(sprintf("  log L      %.6f\n", sum(weight * row_loglik(theta, yd))))
    cat(sprintf("  loadings   %s\n", paste(sprintf("%.5f", theta[1:5]), collapse = " ")))
    cat(sprintf("  constants  %s\n", paste(sprintf("%.5f", theta[6:10]), collapse = " ")))
    cat(sprintf("  std.errors %s\n", paste(sprintf("%.5f", sqrt(diag(inverse))), collapse = " ")))
    cat(sprintf("  sandwich   %s\n",
                paste(sprintf("%.5f", sqrt(diag(inverse %*% meat %*% inverse))), collapse = " ")))
}

scores_at <- function(theta, yd, h) {
    k <- length(theta)
    s <- matrix(0, nrow(yd), k)
    for (a in 1:k) {
        e <- replace(numeric(k), a, h)
        s[, a] <- (row_loglik(theta + e, yd) - row_loglik(theta - e, yd)) / (2 * h)
    }
    s
}

i <- seq_len(1000)
y <- unname(as.matrix(lsat6))
missing <- y
for (r in i[i %% 7 == 0]) missing[r, (r %/% 7) %% 5 + 1] <- NA
fit_rows("LSAT6 with missing responses", missing, rep(1, 1000))
w <- (1 + i %% 4) / 4
fit_rows("LSAT6 with sampling weights", y, w * 1000 / sum(w))
