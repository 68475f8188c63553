# lavaan's marginal maximum likelihood for the benchmark's responses:
#   Rscript lavaan_mml.R RESPONSES.csv FACTORS POINTS
# fits FACTORS orthogonal factors (item j loads on the first j factors, as in
# the engine) with POINTS quadrature points per factor, and prints the
# seconds the fit took and its log-likelihood's counterpart, lavaan's fmin.
suppressMessages(library(lavaan))
args <- commandArgs(trailingOnly = TRUE)
d <- read.csv(args[1])
factors <- as.integer(args[2])
points <- as.integer(args[3])
items <- names(d)
for (v in items) d[[v]] <- ordered(d[[v]])
lines <- character()
for (f in seq_len(factors)) {
    terms <- ifelse(seq_along(items) < f, paste0("0*", items), items)
    lines <- c(lines, paste0("f", f, " =~ ", paste(terms, collapse = " + ")))
}
for (f in seq_len(factors)) for (g in seq_len(factors)) if (f < g) {
    lines <- c(lines, paste0("f", f, " ~~ 0*f", g))
}
start <- Sys.time()
fit <- suppressWarnings(cfa(paste(lines, collapse = "\n"), data = d, ordered = items,
                            estimator = "MML", std.lv = TRUE, integration.ngh = points))
seconds <- as.numeric(difftime(Sys.time(), start, units = "secs"))
cat(sprintf("seconds %.1f converged %s\n", seconds, lavInspect(fit, "converged")))
