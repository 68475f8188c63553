# Writes the SPSS, Stata and SAS test files made with R's haven (2.5).
# Run from this folder: Rscript make_haven.R
library(haven)

utc <- function(text) as.POSIXct(text, tz = "UTC", format = "%Y-%m-%d %H:%M:%OS")

mixed <- function(missing) {
  data.frame(
    id = 1:4,
    score = c(0.1, -0, 1234567890123, NA),
    answer = missing,
    when = as.Date(c("2020-02-29", "1582-10-15", NA, "1960-01-01")),
    stamp = utc(c("2021-03-04 05:06:07", "2020-12-31 23:59:59.5", "1959-12-31 23:59:59.5", NA)),
    clock = hms::hms(c(3661, 86399.9, 90000, NA)),
    text = c("caf\u00e9  ", "", "  Zo\u00eb", "na\u00efve"),
    a_very_long_variable_name = c(1, 2, 3, 4),
    stringsAsFactors = FALSE)
}

# SPSS: 9 is a user-missing value (kept), NA the system-missing value.
spss <- mixed(labelled_spss(c(1, 9, 2, NA), na_values = 9))
write_sav(spss, "haven_mixed.sav")
write_sav(spss, "haven_mixed.zsav", compress = "zsav")
write_sav(spss, "haven_mixed_plain.sav", compress = "none")

# Stata and SAS: tagged missing values (.a, .z) and the plain one.
tagged <- mixed(c(1, tagged_na("a"), tagged_na("z"), NA))
# Releases 113 (versions 8 and 9), 114 (10, 11), 115, 117, 118 and 119.
for (version in c(8, 10, 12, 13, 14, 15)) {
  write_dta(tagged, sprintf("haven_mixed_v%d.dta", version), version = version)
}
# SAS: haven writes no special missing values, so the transport files get
# 1001 and 1002 where the script then puts .A and ._ : a missing value in a
# transport file is its letter's byte followed by seven zero bytes, 1001 and
# 1002 are 43 3E 90 00… and 43 3E A0 00… as IBM floats.
sas <- mixed(c(1, 1001, 1002, NA))
special <- function(path) {
  bytes <- readBin(path, "raw", file.size(path))
  swap <- function(bytes, from, to) {
    for (at in seq_len(length(bytes) - 7)) {
      if (all(bytes[at:(at + 7)] == from)) bytes[at:(at + 7)] <- to
    }
    bytes
  }
  zeros <- as.raw(rep(0, 5))
  bytes <- swap(bytes, c(as.raw(c(0x43, 0x3E, 0x90)), zeros), c(as.raw(0x41), zeros, as.raw(c(0, 0))))
  bytes <- swap(bytes, c(as.raw(c(0x43, 0x3E, 0xA0)), zeros), c(as.raw(0x5F), zeros, as.raw(c(0, 0))))
  writeBin(bytes, path)
}
# Version 5 transport files take names of up to 8 characters.
write_xpt(sas[, names(sas) != "a_very_long_variable_name"], "haven_mixed_v5.xpt", version = 5,
          name = "MIXED")
special("haven_mixed_v5.xpt")
write_xpt(sas, "haven_mixed_v8.xpt", version = 8, name = "MIXED")
special("haven_mixed_v8.xpt")
suppressWarnings(write_sas(mixed(c(1, 5, NA, NA)), "haven_mixed.sas7bdat"))

# No cases.
empty <- data.frame(id = integer(), name = character(), value = double())
write_sav(empty, "haven_empty.sav")
write_dta(empty, "haven_empty.dta")

# Many variables.
wide <- as.data.frame(matrix(seq_len(2 * 300), nrow = 2))
write_sav(wide, "haven_wide.sav")
write_dta(wide, "haven_wide.dta")

# An SPSS string of 300 bytes, stored in segments of 255.
long <- data.frame(long = c(paste0(strrep("x", 299), "y"), "short"), after = c(1, 2))
write_sav(long, "haven_long_string.sav")
