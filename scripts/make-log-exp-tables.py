#!/usr/bin/env python3
# Writes core/expr/LogExpTables.cpp: the tables of the evaluator's own LN, LOG and EXP (ExprArithmetic.h),
# every value correctly rounded from 120-bit arithmetic (mpmath). Run it again only to change the tables.
import sys
import math
from mpmath import mp, mpf, log, exp, log10

mp.prec = 120
STEPS = 128  # grid of the logarithm's significands and of the exponential's fraction


def to_double(v):
    return float(v)  # mpmath rounds to nearest


def split(v, unit=None):
    # v as high + low doubles; with `unit`, the high part a multiple of it
    hi = to_double(v) if unit is None else float(round(v / unit)) * unit
    lo = to_double(v - mpf(hi))
    return hi, lo


def round_bits(v, bits):
    # v rounded to `bits` significant bits
    m, e = math.frexp(float(v))
    return mpf(math.ldexp(round(m * 2**bits), e - bits))


def hexd(v):
    return float(v).hex()


out = []
out.append('#include "core/expr/ExprArithmetic.h"')
out.append('')
out.append('// Written by scripts/make-log-exp-tables.py.')
out.append('namespace tyrne {')
out.append('')
out.append('const TLogStep kLogSteps[%d] = {' % (STEPS + 1))
for j in range(STEPS + 1):
    f = 1 + mpf(j) / STEPS
    inv = mpf(1) if j in (0, STEPS) else round_bits(1 / f, 9)
    if j == STEPS:
        inv = mpf(1) / 2
    k = f * inv - 1  # exact: 8 by 9 bits
    assert to_double(k) == k
    # High parts on the grid of 2^-49, like the high parts of log(2) and log10(2): a whole multiple of
    # those plus one of these is exact.
    lnhi, lnlo = split(-log(inv), 2.0**-49)
    lghi, lglo = split(-log10(inv), 2.0**-49)
    out.append('    {%s, %s, %s, %s, %s, %s, %s},' % (hexd(f), hexd(inv), hexd(k), hexd(lnhi), hexd(lnlo), hexd(lghi), hexd(lglo)))
out.append('};')
out.append('')
out.append('const TExpStep kExpSteps[%d] = {' % STEPS)
for j in range(STEPS):
    hi, lo = split(mpf(2) ** (mpf(j) / STEPS))
    out.append('    {%s, %s},' % (hexd(hi), hexd(lo)))
out.append('};')
out.append('')
out.append('}  // namespace tyrne')
sys.stdout.write('\n'.join(out) + '\n')

# The constants of ExprArithmetic.h, for checking them there.
ln2 = log(2)
ln2hi = round_bits(ln2, 48)
lg2 = log10(2)
lg2hi = round_bits(lg2, 48)
c1 = round_bits(ln2 / STEPS, 47)
sys.stderr.write('ln2 hi %s lo %s\n' % (hexd(ln2hi), hexd(ln2 - ln2hi)))
sys.stderr.write('lg2 hi %s lo %s\n' % (hexd(lg2hi), hexd(lg2 - lg2hi)))
lge = log10(exp(1))
sys.stderr.write('log10(e) hi %s lo %s\n' % tuple(hexd(v) for v in split(lge)))
sys.stderr.write('128/ln2 %s\n' % hexd(STEPS / ln2))
sys.stderr.write('ln2/128 hi %s lo %s\n' % (hexd(c1), hexd(ln2 / STEPS - c1)))
for k in range(2, 10):
    sys.stderr.write('log1p c%d %s  decimal %s\n' % (k, hexd(mpf((-1) ** (k + 1)) / k), hexd(mpf((-1) ** (k + 1)) / k * lge)))
fact = 1
for k in range(2, 8):
    fact *= k
    sys.stderr.write('exp c%d %s\n' % (k, hexd(mpf(1) / fact)))
