#!/usr/bin/env python3
"""Generates the correction tables shipped in config/tpform/device01 and device02.

Each file (highF.bin for the low-temperature range, lowF.bin for the high-temperature range) is a
version-3 table with header: 256 header bytes, then a grid of 45 target temperatures x 88 distances
of Q14 transmittances (16384 = 1.0), 8176 bytes in all, little-endian.

The transmittance is a simple physical model, not calibration data of any real camera: the
atmosphere attenuates the long-wave band as exp(-k * d^p), and a hotter object, whose radiance moves
toward the shorter and more strongly absorbed wavelengths, sees a slightly larger k. So the values
fall with distance and, a little, with target temperature, and stay within 0..1.

Python 3 standard library only. Run from anywhere; writes into the repository.
"""

import math
import os
import struct

import irtemp_tables as axes

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOTE = b"Vexmor synthetic transmittance model; not calibration data of any camera."

# (directory, file): table_version, ems_enable, ems_version, hum_enable, hum_cor_version,
# k at 248.15 K, k growth toward hot objects, distance exponent.
TABLES = {
    ("device01", "highF.bin"): (0x119, 1, 3, 1, 3, 0.0105, 0.0030, 0.62),
    ("device01", "lowF.bin"): (0x119, 1, 3, 1, 3, 0.0095, 0.0045, 0.62),
    ("device02", "highF.bin"): (0x120, 1, 2, 1, 1, 0.0120, 0.0028, 0.60),
    ("device02", "lowF.bin"): (0x120, 1, 2, 1, 1, 0.0110, 0.0040, 0.60),
}


def transmittance(t_kelvin, dist, k0, k_hot, power):
    k = k0 + k_hot * (1.0 - math.exp(-(t_kelvin - 248.15) / 500.0))
    return math.exp(-k * dist ** power)


def build(params):
    version, ems_enable, ems_version, hum_enable, hum_version, k0, k_hot, power = params
    header = [0] * 128
    header[1] = version
    header[2] = header[3] = 0xFFFF
    header[4] = ems_enable
    header[5] = ems_version
    header[6] = hum_enable
    header[7] = hum_version
    header[10] = 0  # reflected temperature off
    header[11] = 1
    raw = bytearray(struct.pack("<128H", *header))
    raw[32:32 + len(NOTE)] = NOTE
    grid = []
    for t in axes.TARGET_TEMP_LIST_V3:
        row = []
        for d in axes.DIST_LIST_88:
            tau = transmittance(float(t), float(d), k0, k_hot, power)
            row.append(max(1, min(16384, int(round(tau * 16384)))))
        grid.extend(row)
    assert len(grid) == 45 * 88
    raw += struct.pack("<%dH" % len(grid), *grid)
    assert len(raw) == 8176
    return bytes(raw)


def main():
    for (device, name), params in TABLES.items():
        path = os.path.join(ROOT, "config", "tpform", device, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(build(params))


if __name__ == "__main__":
    main()
