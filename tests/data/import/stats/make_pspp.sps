* Writes the SPSS test files made with GNU PSPP (1.6): a system file in windows-1252,
* the same compressed, and a portable file. Run from this folder: pspp make_pspp.sps
* 8 and 9 are user-missing values of code; "." is the system-missing value.
SET LOCALE='windows-1252'.
DATA LIST LIST /id (F2.0) score (F8.2) name (A12) born (DATE11) clock (TIME8) code (F2.0) respondent_age (F3.0).
BEGIN DATA.
1 1.25 "Müller  " 29-FEB-2020 01:02:03 1 30
2 .    "Crème"    .           .        9 41
3 -0.5 ""         01-JAN-1960 23:59:59 8 .
END DATA.
MISSING VALUES code (8, 9).
SAVE OUTFILE='pspp_1252.sav'.
SAVE OUTFILE='pspp_1252.zsav' /ZCOMPRESSED.
EXPORT OUTFILE='pspp_portable.por'.
* Signs and letters outside the portable character set, which one reader
* shows as signs of the set: the reading must put back each in one pass.
DATA LIST LIST /note (A20).
BEGIN DATA.
"±5 für è°"
"ü±"
END DATA.
SAVE OUTFILE='pspp_signs.sav'.
EXPORT OUTFILE='pspp_signs.por'.
