#!/usr/bin/env python3
"""Independent oracle of the environment temperature correction.

Written from the documented behaviour of the correction (forward and reverse, with the correction
table lookups, the emissivity compatibility and the humidity recalculation of tau), not from the
C++ code, so the golden vectors it writes can catch a fault in either. Single-precision steps are
modelled with struct round trips; everything else is Python's double arithmetic and math.pow, the
same IEEE operations the library performs.

Writes tests/sdk/irtemp/golden_correction.inc. Python 3 standard library only.
"""

import math
import os
import struct

import irtemp_tables as T

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "tests", "sdk", "irtemp", "golden_correction.inc")
TOL = 0.0001
Q14 = 6.103515625e-05


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def axis(values):
    return [float(v) for v in values]


DIST = axis(T.DIST_LIST)
DIST88 = axis(T.DIST_LIST_88)
TT1, TT2, TT3 = axis(T.TARGET_TEMP_LIST_V1), axis(T.TARGET_TEMP_LIST_V2), axis(T.TARGET_TEMP_LIST_V3)
EMS1, EMS2 = axis(T.ORG_EMS_LIST_V1), axis(T.ORG_EMS_LIST_V2)
ET1, ET2 = axis(T.EMS_TEMP_LIST_V1), axis(T.EMS_TEMP_LIST_V2)
EC1 = [[float(f"{v / 100:.2f}") for v in row] for row in T.ems_compat_table_v1()]
EC2 = [[f32(float(f"{v / 10000:.4f}")) for v in row] for row in T.ems_compat_table_v2()]


class Fail(Exception):
    pass


def kelvin(c):
    return f32(c + 273.15)


def floor_search(ax, v):
    for i, a in enumerate(ax):
        if v <= a - TOL:
            return max(i - 1, 0)
    return len(ax) - 1


def nearest_search(ax, v):
    i = len(ax)
    for j, a in enumerate(ax):
        if v <= a - TOL:
            i = j
            break
    if i >= len(ax):
        return len(ax) - 1
    if i == 0:
        return 0
    delta, delta1 = ax[i] - ax[i - 1], ax[i] - v
    if abs(delta1 - delta / 2) < 1e-5:
        return i
    return i if delta1 < delta / 2 else i - 1


def to_u16(v):
    return 0 if v <= 0 else 65535 if v >= 65535 else int(v)


def header(table):
    return table[2] == 0xFFFF and table[3] == 0xFFFF


def tau_lookup(table, target, dist):
    if header(table):
        v, grid = table[1], table[128:]
        temps, dists = (TT1, DIST) if v < 64 else (TT2, DIST88) if v <= 256 else (TT3, DIST88)
    else:
        grid, temps, dists = table, TT1, DIST
    n, m = len(temps), len(dists)
    t, d = kelvin(target), dist
    ti = 0 if t < temps[0] else n - 1 if t >= temps[-1] else floor_search(temps, t)
    di = 0 if d < dists[0] else m - 1 if d >= dists[-1] else floor_search(dists, d)
    k = ti * m + di
    g = grid
    if ti <= n - 2 and di <= m - 2:
        t0, t1, d0, d1 = temps[ti], temps[ti + 1], dists[di], dists[di + 1]
        v = (g[k] * (t1 - t) * (d1 - d) + g[k + 1] * (t1 - t) * (d - d0)
             + g[k + m] * (t - t0) * (d1 - d) + g[k + m + 1] * (t - t0) * (d - d0)) \
            / (abs(t1 - t0) * abs(d1 - d0)) + 0.5
    elif ti <= n - 2:
        t0, t1 = temps[ti], temps[ti + 1]
        span = abs(t1 - t0)
        v = g[k] * (t1 - t) / span + g[k + m] * (t - t0) / span
    elif di <= m - 2:
        d0, d1 = dists[di], dists[di + 1]
        span = abs(d1 - d0)
        v = g[k] * (d1 - d) / span + g[k + 1] * (d - d0) / span
    else:
        v = g[k]
    return to_u16(v)


def ems_row_v2(t):
    if t < ET2[0]:
        return 0
    if t > ET2[-1]:
        return 80
    return floor_search(ET2, t)


def lerp(a, b, x0, x1, x):
    span = abs(x1 - x0)
    return a * (x1 - x) / span + b * (x - x0) / span


def ems_col_along_t(ti, c, t):
    if ti >= 80:
        return EC2[80][c]
    return lerp(EC2[ti][c], EC2[ti + 1][c], ET2[ti], ET2[ti + 1], t)


def ems_v2_inside(ti, t, e):
    ei = floor_search(EMS2, e)
    if ti <= 79 and ei <= 98:
        t0, t1, e0, e1 = ET2[ti], ET2[ti + 1], EMS2[ei], EMS2[ei + 1]
        v = (EC2[ti][ei] * (e1 - e) * (t1 - t) + EC2[ti][ei + 1] * (e - e0) * (t1 - t)
             + EC2[ti + 1][ei] * (e1 - e) * (t - t0) + EC2[ti + 1][ei + 1] * (e - e0) * (t - t0)) \
            / (abs(e1 - e0) * abs(t1 - t0))
        return f32(v)
    if ti <= 79:
        return f32(ems_col_along_t(ti, 99, t))
    if ei <= 98:
        return f32(lerp(EC2[80][ei], EC2[80][ei + 1], EMS2[ei], EMS2[ei + 1], e))
    return f32(EC2[80][99])


def compatible_ems(table, target, e):
    if not header(table):
        return e
    version = 1
    if table[1] != 0x101:
        if table[4] != 1:
            return e
        version = table[5]
    t = kelvin(target)
    if version == 1:
        if not (0.80 <= e <= 0.99):
            return e
        row = 0 if t < ET1[0] else 85 if t > ET1[-1] else nearest_search(ET1, t)
        return f32(EC1[row][nearest_search(EMS1, e)])
    if version == 2:
        if e > 0.998 or e < 0.8:
            return e
        return ems_v2_inside(ems_row_v2(t), t, e)
    if version == 3:
        ti = ems_row_v2(t)
        if e > 0.998:
            v = f32(ems_col_along_t(ti, 99, t))
            return f32(v + (1.0 - v) / 0.002 * (e - 0.998))
        if e < 0.8:
            v = f32(ems_col_along_t(ti, 0, t))
            return f32(v / 0.8 * e)
        return ems_v2_inside(ti, t, e)
    raise Fail("ems version")


def hum_version(table):
    if not header(table):
        return 1
    v = table[1]
    if v == 0x110:
        return 2
    if v in (0x104, 0x113, 0x116, 0x119):
        return 3
    if v <= 0x101:
        return 1
    return table[7] if table[6] == 1 else 0


def hum_tau(env, table, target, tau):
    version = hum_version(table)
    if version == 0:
        return tau
    dist, ems, hum, ta, tu = env
    p = f32(611.2 * math.exp(17.67 * ta / (ta + 243.5)) * hum)
    p = min(max(p, 800.0), 3000.0 if version == 1 else 4000.0)
    tk = target + 273.15
    if tk < 273.15 or tk >= 1273.1501:
        c = 0.0
    elif tk < 410.15:
        c = (math.pow(410.15 / tk, 4.0) - 1) * 0.01 - 0.04
    else:
        c = (math.pow(tk / 410.15, 4.0) - 1) * (-0.003) - 0.04
    coef = f32(c)
    if version == 2:
        coef = f32(coef * 0.6)
    elif version == 3:
        coef = f32(coef * 0.3)
    d = max(1.0, dist)
    if version != 1:
        d = min(d, 10.0)
    x = f32(int(p) / 1425.0)
    y = math.log(d) * 1.4427 * coef
    r = f32(math.pow(x, y))
    return to_u16(f32(r * tau))


def reflected(table):
    return header(table) and table[10] == 1


def forward_formula(table, ems, tau, ta, tu, temp):
    tin = kelvin(temp)
    et = f32(f32(float(tau) * ems) * Q14)
    if reflected(table):
        td = tau * Q14
        x = math.pow(tin, 4.0) - (1.0 - ems) * td * math.pow(tu + 273.15, 4.0) \
            - (1.0 - td) * math.pow(ta + 273.15, 4.0)
    else:
        x = math.pow(tin, 4.0) - (1.0 - et) * math.pow(ta + 273.15, 4.0)
    x = max(x, 0.0)
    return f32(f32(math.sqrt(math.sqrt(x / et))) - 273.15)


def reverse_formula(table, ems, tau, ta, tu, temp):
    t = temp + 273.15
    et = f32(f32(float(tau) * ems) * Q14)
    if reflected(table):
        td = tau * Q14
        s = et * math.pow(t, 4.0) + (1.0 - ems) * td * math.pow(tu + 273.15, 4.0) \
            + (1.0 - td) * math.pow(ta + 273.15, 4.0)
    else:
        s = et * math.pow(t, 4.0) + (1.0 - et) * math.pow(ta + 273.15, 4.0)
    if s < 0:
        raise Fail("no real solution")
    return f32(f32(math.sqrt(math.sqrt(s))) - 273.15)


def forward(env, table, temp):
    dist, ems, hum, ta, tu = env
    ems1 = compatible_ems(table, temp, ems)
    tau1 = tau_lookup(table, temp, dist)
    t1 = forward_formula(table, ems1, tau1, ta, tu, temp)
    tau2 = tau_lookup(table, t1, dist)
    tau3 = hum_tau(env, table, t1, tau2)
    return forward_formula(table, ems1, tau3, ta, tu, temp)


def reverse(env, table, temp):
    dist, ems, hum, ta, tu = env
    tau1 = tau_lookup(table, temp, dist)
    # The humidity step puts a distance above 1000 back to 1000 before it uses it.
    env = (min(dist, 1000.0), ems, hum, ta, tu)
    tau2 = hum_tau(env, table, temp, tau1)
    ems1 = compatible_ems(table, temp, ems)
    a1 = reverse_formula(table, ems1, tau2, ta, tu, temp)
    ems2 = compatible_ems(table, a1, ems)
    return reverse_formula(table, ems2, tau2, ta, tu, temp)


def load(path):
    with open(path, "rb") as f:
        raw = f.read()
    return list(struct.unpack("<%dH" % (len(raw) // 2), raw))


TABLES = [
    ("device01/highF.bin", load(os.path.join(ROOT, "config/tpform/device01/highF.bin"))),
    ("device01/lowF.bin", load(os.path.join(ROOT, "config/tpform/device01/lowF.bin"))),
    ("device02/highF.bin", load(os.path.join(ROOT, "config/tpform/device02/highF.bin"))),
    ("device02/lowF.bin", load(os.path.join(ROOT, "config/tpform/device02/lowF.bin"))),
    ("flat", [16384] * 3584),
]

ENVS = [
    (0.3, 0.98, 0.45, 25.0, 25.0),
    (1.5, 0.95, 0.8, 10.0, 25.0),
    (7.25, 0.85, 0.2, 35.0, 20.0),
    (30.0, 0.9, 0.65, -5.0, 25.0),
    (120.0, 0.97, 0.95, 40.0, 25.0),
    (0.3, 0.5, 0.45, 25.0, 25.0),
    (3.3, 0.999, 0.55, 0.0, 25.0),
    (800.0, 0.82, 0.3, 20.0, 25.0),
]
TEMPS = [-20.0, 0.0, 20.0, 36.5, 100.0, 250.0, 600.0]


def main():
    lines = ["// Generated by tools/correction_oracle.py. Do not edit by hand.\n",
             "// table, dist, ems, hum, ta, tu, temp, forward result, reverse result\n",
             "// clang-format off\n"]
    for name, table in TABLES:
        for env in ENVS:
            for temp in TEMPS:
                env32 = tuple(f32(v) for v in env)
                fwd = forward(env32, table, f32(temp))
                rev = reverse(env32, table, f32(temp))
                vals = ", ".join(repr(v) + "f" if "." in repr(v) or "e" in repr(v)
                                 else repr(v) + ".0f" for v in (*env32, f32(temp), fwd, rev))
                lines.append(f'{{"{name}", {vals}}},\n')
    lines.append("// clang-format on\n")
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write("".join(lines))


if __name__ == "__main__":
    main()
