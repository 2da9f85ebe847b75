#!/usr/bin/env python3
"""Built-in axes and emissivity-compatibility tables of the temperature library.

The values here are our own: the rows that the library's documented behaviour pins (the identity
rows around room temperature and the few telling rows) are taken as given, and every other row is a
blend of its pinned neighbours, rounded to the table's precision. They describe a plausible drift of
the effective emissivity with object temperature and are not measurements of any real material or
camera.

Run as a program to regenerate sdk/irtemp/src/irtemp_tables.cpp. The correction oracle imports this
module for the same axes and tables. Python 3 standard library only.
"""

import os
import sys
from decimal import Decimal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "sdk", "irtemp", "src", "irtemp_tables.cpp")


def _steps(start, stop, step):
    """Decimal values start, start+step, ..., stop (inclusive), as exact decimal strings."""
    start, stop, step = Decimal(start), Decimal(stop), Decimal(step)
    out = []
    v = start
    while v <= stop:
        out.append(v)
        v += step
    return out


def _dec_list(parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


DIST_LIST = _dec_list([
    _steps("0.25", "1.2", "0.05"), _steps("1.3", "2.0", "0.1"), _steps("2.2", "4.0", "0.2"),
    _steps("4.5", "8.0", "0.5"), _steps("9", "14", "1"), _steps("16", "30", "2"),
    [Decimal(v) for v in ("35", "40", "45", "50")]])
DIST_LIST_88 = DIST_LIST + _dec_list([
    [Decimal(v) for v in ("60", "70", "80", "90", "100")], _steps("120", "300", "20"),
    [Decimal(v) for v in ("350", "400", "450", "500", "600", "700", "800", "900", "1000")]])
AMBIENT_TEMP_LIST = _steps("-5", "55", "5") + [Decimal("55")]
TARGET_TEMP_LIST_V1 = _steps("248.15", "1623.15", "25")
TARGET_TEMP_LIST_V2 = _steps("248.15", "1273.15", "25")
TARGET_TEMP_LIST_V3 = _steps("248.15", "823.15", "25") + _steps("873.15", "1873.15", "50")
ORG_EMS_LIST_V1 = _steps("0.80", "0.99", "0.01")
ORG_EMS_LIST_V2 = _steps("0.800", "0.998", "0.002")
EMS_TEMP_LIST_V1 = _steps("223.15", "1073.15", "10")
EMS_TEMP_LIST_V2 = _steps("223.15", "823.15", "10") + _steps("873.15", "1823.15", "50")

AXES = {
    "dist_list": (DIST_LIST, 64),
    "dist_list_88": (DIST_LIST_88, 88),
    "ambient_temp_list": (AMBIENT_TEMP_LIST, 14),
    "target_temp_list_v1": (TARGET_TEMP_LIST_V1, 56),
    "target_temp_list_v2": (TARGET_TEMP_LIST_V2, 42),
    "target_temp_list_v3": (TARGET_TEMP_LIST_V3, 45),
    "org_ems_list_v1": (ORG_EMS_LIST_V1, 20),
    "org_ems_list_v2": (ORG_EMS_LIST_V2, 100),
    "ems_temp_list_v1": (EMS_TEMP_LIST_V1, 86),
    "ems_temp_list_v2": (EMS_TEMP_LIST_V2, 81),
}


def _hundredths(text):
    return [int(round(float(v) * 100)) for v in text.split()]


# Version 1: entries in hundredths (0.61 .. 0.99).
V1_ROW_223 = _hundredths("0.75 0.77 0.79 0.80 0.81 0.83 0.84 0.85 0.86 0.88 0.89 0.90 0.91 0.92 0.93 0.94 0.96 0.97 0.98 0.99")
V1_ROW_253 = _hundredths("0.79 0.81 0.82 0.83 0.84 0.85 0.86 0.87 0.88 0.89 0.90 0.91 0.92 0.93 0.94 0.95 0.96 0.97 0.98 0.99")
V1_ROW_1073 = _hundredths("0.61 0.63 0.65 0.66 0.68 0.70 0.72 0.74 0.76 0.78 0.80 0.81 0.83 0.85 0.87 0.90 0.92 0.94 0.96 0.98")
V1_IDENTITY = list(range(80, 100))


def _blend(row_a, row_b, f, scale):
    """Row a blended toward row b by f in [0, 1], rounded half up to integers of 1/scale."""
    out = []
    for a, b in zip(row_a, row_b):
        v = Decimal(a) + (Decimal(b) - Decimal(a)) * Decimal(f)
        out.append(int(v.to_integral_value(rounding="ROUND_HALF_UP")))
    return out


def ems_compat_table_v1():
    """86 rows x 20 columns of hundredths."""
    rows = []
    for t in EMS_TEMP_LIST_V1:
        t = float(t)
        if t < 253.0:
            rows.append(_blend(V1_ROW_223, V1_ROW_253, (t - 223.15) / 30.0, 1))
        elif t < 263.0:
            rows.append(list(V1_ROW_253))
        elif t < 324.0:
            rows.append(list(V1_IDENTITY))
        else:
            # The effective emissivity falls steadily as the object gets hotter.
            f = ((t - 323.15) / 750.0) ** 1.2
            rows.append(_blend(V1_IDENTITY, V1_ROW_1073, f, 1))
    return rows


def _v2_row(c0, c1, c50, c98, c99):
    """A row of 100 values in 1/10000 through its pinned columns, linear in between."""
    row = [0] * 100
    knots = [(0, c0), (1, c1), (50, c50), (98, c98), (99, c99)]
    for (i0, v0), (i1, v1) in zip(knots, knots[1:]):
        for i in range(i0, i1 + 1):
            v = Decimal(v0) + (Decimal(v1) - Decimal(v0)) * Decimal(i - i0) / Decimal(i1 - i0)
            row[i] = int(v.to_integral_value(rounding="ROUND_HALF_UP"))
    return row


V2_ROW_223 = _v2_row(7535, 7569, 8871, 9956, 9978)
V2_ROW_273 = _v2_row(7999, 8019, 9000, 9960, 9980)
V2_ROW_323 = _v2_row(7964, 7984, 8982, 9959, 9980)
V2_ROW_823 = _v2_row(6552, 6583, 8218, 9927, 9963)
V2_ROW_1823 = _v2_row(5368, 5406, 7485, 9892, 9946)


def ems_compat_table_v2():
    """81 rows x 100 columns in 1/10000."""
    rows = []
    for t in EMS_TEMP_LIST_V2:
        t = float(t)
        if t < 263.0:
            rows.append(_blend(V2_ROW_223, V2_ROW_273, (t - 223.15) / 50.0, 1))
        elif t < 314.0:
            rows.append(list(V2_ROW_273))
        elif t < 824.0:
            rows.append(_blend(V2_ROW_323, V2_ROW_823, (t - 323.15) / 500.0, 1))
        else:
            rows.append(_blend(V2_ROW_823, V2_ROW_1823, (t - 823.15) / 1000.0, 1))
    return rows


def check_tables(v1, v2):
    assert len(v1) == 86 and all(len(r) == 20 for r in v1)
    assert len(v2) == 81 and all(len(r) == 100 for r in v2)
    for i, row in enumerate(v1):
        assert all(61 <= v <= 99 for v in row), i
        assert all(a <= b for a, b in zip(row, row[1:])), i
        t = float(EMS_TEMP_LIST_V1[i])
        if 263.0 < t < 324.0:
            assert row == V1_IDENTITY, i
    assert v1[0] == V1_ROW_223 and v1[3] == V1_ROW_253 and v1[85] == V1_ROW_1073
    for i, row in enumerate(v2):
        assert all(5368 <= v <= 9980 for v in row), i
        assert all(a < b for a, b in zip(row, row[1:])), i
        t = float(EMS_TEMP_LIST_V2[i])
        if 263.0 < t < 314.0:
            assert all(abs(v - (8000 + 20 * c)) <= 20 for c, v in enumerate(row)), i
    for t, pinned in ((223.15, V2_ROW_223), (273.15, V2_ROW_273), (323.15, V2_ROW_323),
                      (823.15, V2_ROW_823), (1823.15, V2_ROW_1823)):
        i = [float(x) for x in EMS_TEMP_LIST_V2].index(t)
        assert [v2[i][c] for c in (0, 1, 50, 98, 99)] == [pinned[c] for c in (0, 1, 50, 98, 99)]
    # Both tables fall (or hold) with temperature above room temperature in every column.
    for rows, start in ((v1, 10), (v2, 10)):
        for r in range(start, len(rows) - 1):
            assert all(b <= a for a, b in zip(rows[r], rows[r + 1])), r


def _fmt_axis(name, values):
    body = ", ".join(str(v) for v in values)
    return f"extern const double {name}[{len(values)}] = {{{body}}};\n"


def _fmt_table(name, rows, scale, digits):
    lines = [f"extern const double {name}[{len(rows)}][{len(rows[0])}] = {{\n"]
    for row in rows:
        vals = ", ".join(f"{Decimal(v) / Decimal(scale):.{digits}f}" for v in row)
        lines.append(f"    {{{vals}}},\n")
    lines.append("};\n")
    return "".join(lines)


def main():
    v1 = ems_compat_table_v1()
    v2 = ems_compat_table_v2()
    check_tables(v1, v2)
    for name, (values, n) in AXES.items():
        assert len(values) == n, name
        assert all(a <= b for a, b in zip(values, values[1:])), name
    out = ["// Generated by tools/irtemp_tables.py: the built-in axes and emissivity-compatibility\n",
           "// tables of the temperature library. Do not edit by hand.\n",
           "// clang-format off\n", '#include "irtemp_tables.h"\n\n']
    for name, (values, _) in AXES.items():
        out.append(_fmt_axis(name, values))
    out.append("\n")
    out.append(_fmt_table("ems_compat_table_v1", v1, 100, 2))
    out.append("\n")
    out.append(_fmt_table("ems_compat_table_v2", v2, 10000, 4))
    out.append("// clang-format on\n")
    path = sys.argv[1] if len(sys.argv) > 1 else OUTPUT
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
