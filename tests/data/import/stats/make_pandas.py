"""Writes the Stata test files made with pandas (1.5): 4-byte floats, and
texts in windows-1252 for releases 114 and 117, which declare no encoding.
pandas encodes those texts as latin-1, so U+0080 is written as byte 0x80,
which windows-1252 reads as the euro sign. Run from this folder with Debian's
python3-pandas: /usr/bin/python3 make_pandas.py
"""
import numpy as np
import pandas as pd

frame = pd.DataFrame({
    "ratio": np.array([0.1, -0.0, 16777216.0, 1.17549435e-38, 0.3333333, np.nan], dtype=np.float32),
    "amount": [0.1, 2.5, -7.0, 1e15, 123.456, np.nan],
    "text": ["Crème brûlée  ", "\u0080 5", "", "naïve", "x", "  "],
})
for version in (114, 117):
    frame.to_stata(f"pandas_float_v{version}.dta", version=version, write_index=False)
