# Golden values of the fleet fit: R's survreg on the tables of this folder.
# Each table (shipment month, units shipped, returns by calendar month from
# the first shipment's month; the last column is the data end) becomes age
# groups here, independently of the program: a return in calendar month p of
# a unit shipped in month s failed in ((p - s) U, (p - s + 1) U] hours (a
# first-month return is left-censored, left = NA); the units not returned are
# censored at min(T - s + 1, W) U. sets.csv gives each table's warranty W
# (months) and usage U (hours a month). The mid, young and wearout tables
# come from the program's simulator (fleet_coverage --table NAME --seed N).
#
#   Rscript tests/data/fleet_golden/fleet_golden.R   (writes golden.csv here)
library(survival)

args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
sets <- read.csv(file.path(here, "sets.csv"), stringsAsFactors = FALSE)

groups <- function(table, W, U) {
    T <- ncol(table) - 3 # month offsets 0 .. T
    left <- c(); right <- c(); count <- c()
    for (i in seq_len(nrow(table))) {
        s <- table$shipment[i]
        returned <- 0
        for (p in s:T) {
            k <- table[i, 3 + p]
            if (k > 0) {
                left <- c(left, if (p == s) NA else (p - s) * U)
                right <- c(right, (p - s + 1) * U)
                count <- c(count, k)
                returned <- returned + k
            }
        }
        alive <- table$shipped[i] - returned
        if (alive > 0) {
            left <- c(left, min(T - s + 1, W) * U)
            right <- c(right, NA)
            count <- c(count, alive)
        }
    }
    data.frame(left = left, right = right, count = count)
}

# ln L written out, as a check of the loglik survreg reports
loglik <- function(g, A, B) {
    S <- function(x) exp(-(x / B)^A)
    ret <- !is.na(g$right)
    l <- ifelse(is.na(g$left), 0, g$left)
    sum(g$count[ret] * log(S(l[ret]) - S(g$right[ret]))) + sum(g$count[!ret] * log(S(g$left[!ret])))
}

rows <- list()
for (k in seq_len(nrow(sets))) {
    name <- sets$set[k]
    table <- read.csv(file.path(here, paste0(name, ".csv")))
    g <- groups(table, sets$warranty[k], sets$usage[k])
    fit <- survreg(Surv(left, right, type = "interval2") ~ 1, data = g, weights = count, dist = "weibull",
                   control = survreg.control(rel.tolerance = 1e-11, maxiter = 500))
    stopifnot(fit$iter < 500)
    A <- 1 / fit$scale
    B <- exp(unname(coef(fit)[1]))
    stopifnot(abs(loglik(g, A, B) - fit$loglik[2]) < 1e-8 * abs(fit$loglik[2]))
    rows[[k]] <- data.frame(set = name, shape = sprintf("%.12g", A), scale = sprintf("%.12g", B),
                            loglik = sprintf("%.12g", fit$loglik[2]))
}
write.csv(do.call(rbind, rows), file.path(here, "golden.csv"), row.names = FALSE, quote = FALSE)
