# Writes the simulated engine inputs two_factors.brv (8 items) and
# three_factors.brv (9 items): items in groups that load mainly on one
# factor each, so that a rotation has a clear structure to find.
#   Rscript tests/data/engine/reference/simulate_factors.R tests/data/engine
folder <- commandArgs(trailingOnly = TRUE)[1]

write_input <- function(path, title, loadings, intercepts, rows, seed) {
    set.seed(seed)
    items <- nrow(loadings)
    factors <- ncol(loadings)
    theta <- matrix(rnorm(rows * factors), rows, factors)
    latent <- matrix(intercepts, rows, items, byrow = TRUE) + theta %*% t(loadings) +
        matrix(rnorm(rows * items), rows, items)
    y <- (latent > 0) * 1L
    # Eight labels to a line.
    padded <- formatC(paste0("Q", seq_len(items)), width = -9)
    labels <- sapply(split(padded, (seq_len(items) - 1) %/% 8), paste0, collapse = "")
    names <- paste0(c(formatC(paste0("F", seq_len(factors)), width = -9), "Const    "),
                    collapse = "")
    lines <- c(title, sprintf("%d %d 10 1 1 2 5 25 0 0.0 T 0", factors, items), labels, names,
               sprintf("(%dI1,F3.1)", items), formatC(as.character(rows), width = -10),
               paste0(apply(y, 1, paste0, collapse = ""), "1.0"))
    con <- file(path, "wb")
    writeBin(charToRaw(paste0(lines, "\r\n", collapse = "")), con)
    close(con)
}

two <- matrix(c(1.2, 1.0, 0.9, 1.1, 0.2, 0.0, 0.1, -0.1,
                0.1, 0.2, -0.1, 0.0, 1.1, 0.9, 1.3, 1.0), 8, 2)
write_input(file.path(folder, "two_factors.brv"), "Two factors (simulated)", two,
            c(0.3, -0.2, 0.5, 0.0, -0.4, 0.2, 0.1, -0.1), 800, 2023)
three <- matrix(c(1.2, 1.0, 0.9, 0.1, 0.2, 0.0, 0.1, -0.1, 0.2,
                  0.1, 0.2, 0.0, 1.1, 0.9, 1.2, 0.0, 0.2, 0.1,
                  0.0, 0.1, 0.2, 0.0, -0.1, 0.1, 1.0, 1.2, 0.9), 9, 3)
write_input(file.path(folder, "three_factors.brv"), "Three factors (simulated)", three,
            c(0.3, -0.2, 0.5, 0.0, -0.4, 0.2, 0.1, -0.1, 0.4), 1000, 2024)
