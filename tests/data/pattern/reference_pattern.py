#!/usr/bin/env python3
"""A second, independent implementation of the pattern program's arithmetic.

Used to produce and cross-check the expected-output fixtures in this folder:
    python3 reference_pattern.py INPUT > EXPECTED.OUT
It reads only well-formed inputs (explicit decimal points or the implied
five decimals, no continuation subtleties beyond the ten-field rows) and
writes the output bytes, CR LF included, to standard output.
"""
import math
import sys


def gam1(y):
    b = [-0.5771916508674622, 0.9882059097290039, -0.8970569372177124, 0.9182068705558777,
         -0.7567040920257568, 0.48219940066337585, -0.19352781772613525, 0.03586834296584129]
    acc = b[7]
    for c in reversed(b[:7]):
        acc = c + y * acc
    return 1.0 + y * acc


def gammas(x):
    z = x
    if z < 1:
        return gam1(z) / z
    if z == 1:
        return 1.0
    prod = 1.0
    while True:
        z -= 1
        if z < 1:
            return gam1(z) * prod
        if z == 1:
            return prod
        prod *= z


def hrecur(xt, nn):
    p1, p, dp1, dp = 1.0, xt, 0.0, 1.0
    for j in range(2, nn + 1):
        fj2 = (float(j) - 1.0) / 2.0
        q = xt * p - fj2 * p1
        dq = xt * dp + p - fj2 * dp1
        p1, p, dp1, dp = p, q, dp, dq
    return p, dp, p1


def hroot(xt, nn, eps):
    it = 0
    while True:
        it += 1
        pn, dp, pn1 = hrecur(xt, nn)
        d = pn / dp
        xt -= d
        if abs(d) <= eps or it >= 10:
            return xt, dp, pn1


def hermit(nn, eps):
    fn = float(nn)
    x = [0.0] * (nn + 1)
    a = [0.0] * (nn + 1)
    cc = gammas(fn) * 1.7724539041519165 / 2.0 ** (nn - 1)
    s = (2 * fn + 1) ** 0.16666999459266663
    xt = 0.0
    for i in range(1, (nn + 1) // 2 + 1):
        if i == 1:
            xt = s * s * s - 1.8557499647140503 / s
        elif i == 2:
            xt = xt - 1.1399999856948853 * fn ** 0.4259999990463257 / xt
        elif i == 3:
            xt = 1.8600000143051147 * xt - 0.8600000143051147 * x[1]
        elif i == 4:
            xt = 1.909999966621399 * xt - 0.9100000262260437 * x[2]
        else:
            xt = 2.0 * xt - x[i - 2]
        xt, dpn, pn1 = hroot(xt, nn, eps)
        x[i] = xt
        a[i] = cc / dpn / pn1
        ni = nn - i + 1
        x[ni] = -xt
        a[ni] = a[i]
    r2 = math.sqrt(2.0)
    rp = 1.0 / math.sqrt(3.141592654)
    return [-r2 * v for v in x[1:]], [rp * v for v in a[1:]]


def phi(z):
    if z < -8.0:
        return 1.0e-10
    if z > 8.0:
        return 0.999999999
    d = math.exp(-(z * z) / 2.0) / 2.506628275
    t = 1.0 / (1.0 + 0.2316418 * abs(z))
    p = ((((1.330274429 * t - 1.821255978) * t + 1.781477937) * t - 0.356563782) * t
         + 0.31938153) * t
    p = p * d
    return p if z <= 0 else 1.0 - p


def field(text):
    t = text.replace(" ", "")
    if not t:
        return 0.0
    t = t.replace("D", "E").replace("d", "E").replace("e", "E")
    mant, _, exp = t.partition("E")
    if "." in mant:
        return float(t)
    return float(mant + "E" + str(int(exp or "0") - 5))


def main():
    lines = open(sys.argv[1], "rb").read().decode("latin-1").replace("\r", "").split("\n")
    pos = 0

    def counts(n):
        nonlocal pos
        vals = []
        while len(vals) < n:
            vals += [int(v) for v in lines[pos].replace(",", " ").split()]
            pos += 1
        return vals

    def row(n):
        nonlocal pos
        vals = []
        for li in range(max(1, (n + 9) // 10)):
            line = lines[pos]
            pos += 1
            for fi in range(min(10, n - li * 10)):
                vals.append(field(line[10 + fi * 10:20 + fi * 10]))
        return vals

    nitem, nfac, ncov = counts(3)
    coef = [row(nitem) for _ in range(nfac + ncov)]
    nprof = counts(1)[0]
    xval = [row(nprof) for _ in range(ncov)]
    npat = counts(1)[0]
    pats = []
    for _ in range(npat):
        line = lines[pos].ljust(nitem)
        pos += 1
        pats.append([0 if c == " " else int(c) for c in line[:nitem]])

    nq = {1: 15, 2: 7, 3: 5}.get(nfac, 3)
    xq, wq = hermit(nq, 1.0e-8)
    grid = []
    idx = [0] * nfac
    for _ in range(nq ** nfac):
        grid.append(list(idx))
        for f in reversed(range(nfac)):
            idx[f] += 1
            if idx[f] < nq:
                break
            idx[f] = 0
    wgrid = []
    for g in grid:
        w = 1.0
        for f in range(nfac):
            w = wq[g[f]] * w
        wgrid.append(w)
    s = 0.0
    for w in wgrid:
        s += w
    wgrid = [w / s for w in wgrid]

    prob = [[0.0] * nprof for _ in range(npat)]
    for k in range(nprof):
        for p in range(npat):
            total = 0.0
            for q, g in enumerate(grid):
                logl = 0.0
                for j in range(nitem):
                    z = 0.0
                    for c in range(ncov):
                        z = z + xval[c][k] * coef[nfac + c][j]
                    for f in range(nfac):
                        z = z + xq[g[f]] * coef[f][j]
                    if z < -8.0:
                        pr = 1.0e-11
                    elif z > 8.0:
                        pr = 0.999999999
                    else:
                        pr = phi(z)
                    if pats[p][j] == 0:
                        pr = 1.0 - pr
                    logl = logl + math.log(pr)
                total = total + wgrid[q] * math.exp(logl)
            prob[p][k] = total
    for k in range(nprof):
        s = 0.0
        for p in range(npat):
            s = s + prob[p][k]
        for p in range(npat):
            prob[p][k] = prob[p][k] / s

    out = []
    for p in range(npat):
        line = " " + "".join(str(d) for d in pats[p]) + " & "
        for k in range(nprof):
            line += "%10.7f & " % prob[p][k]
        out.append(line + "\r\n")
    sys.stdout.buffer.write("".join(out).encode("latin-1"))


if __name__ == "__main__":
    main()
