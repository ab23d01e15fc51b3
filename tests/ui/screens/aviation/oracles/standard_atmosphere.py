# The standard atmosphere of the E6B tests, written from its definition:
# sea level 288.15 K and 29.92 inHg, a lapse of 0.0065 K/m, dry air, and the
# compressible pitot relation for the true airspeed, the temperature read
# being the total air temperature.
# Each input line: indicated altitude (ft), altimeter setting (inHg),
# temperature (deg C), calibrated airspeed (kt). Each output line: pressure
# altitude (ft), density altitude (ft), true airspeed (kt).
import math
import sys

T0 = 288.15          # K
P0 = 29.92           # inHg
LAPSE = 0.0065       # K/m
G0 = 9.80665         # m/s^2
R = 287.05287        # J/(kg K)
GAMMA = 1.4
FT = 0.3048          # m
KT = 1852.0 / 3600.0  # m/s

N = R * LAPSE / G0   # the pressure exponent, about 0.190263
A0 = math.sqrt(GAMMA * R * T0) / KT  # the speed of sound at sea level, kt


def air_data(altitude_ft, baro, temperature_c, cas):
    scale_ft = T0 / LAPSE / FT
    pa = altitude_ft + scale_ft * (1.0 - (baro / P0) ** N)
    t_std = T0 - LAPSE * pa * FT
    p = P0 * (t_std / T0) ** (1.0 / N)
    qc = P0 * ((1.0 + 0.2 * (cas / A0) ** 2) ** 3.5 - 1.0)
    mach = math.sqrt(5.0 * ((qc / p + 1.0) ** (1.0 / 3.5) - 1.0))
    t_static = (temperature_c + 273.15) / (1.0 + 0.2 * mach * mach)
    sigma = (p / P0) / (t_static / T0)
    da = scale_ft * (1.0 - sigma ** (N / (1.0 - N)))
    tas = mach * math.sqrt(GAMMA * R * t_static) / KT
    return pa, da, tas


for line in sys.stdin:
    if not line.strip():
        continue
    a, b, t, c = (float(v) for v in line.split())
    print('%.6f %.6f %.6f' % air_data(a, b, t, c))
