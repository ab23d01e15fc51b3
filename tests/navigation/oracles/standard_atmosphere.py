# Air data in the standard atmosphere, for the flight computer tests, worked
# in SI units from the sea-level temperature, the lapse rate and the
# sea-level pressure alone.
# Reads lines "indicated_altitude_ft setting_inHg total_air_temperature_C
# calibrated_airspeed_kt" and writes one line each:
#   pressure_altitude_ft density_altitude_ft true_airspeed_kt
# The altimeter reads the pressure altitude of the static pressure less that
# of its setting (the setting moves its scale).
import math
import sys

T0 = 288.15            # K
LAPSE = 0.0065         # K/m
P0 = 29.92             # inHg
G0 = 9.80665           # m/s2
R_GAS = 8.314462618    # J/(mol K)
MOLAR_MASS = 0.0289644 # kg/mol
GAMMA = 1.4
FOOT = 0.3048
KNOT = 1852.0 / 3600.0

R_AIR = R_GAS / MOLAR_MASS
EXPONENT = G0 / (R_AIR * LAPSE)          # p/P0 = (T/T0)^EXPONENT
A0 = math.sqrt(GAMMA * R_AIR * T0)       # m/s


def pressure_at(altitude_m):
    return P0 * (1 - LAPSE * altitude_m / T0) ** EXPONENT


def pressure_altitude(p):
    return T0 / LAPSE * (1 - (p / P0) ** (1 / EXPONENT))


def density_altitude(sigma):
    return T0 / LAPSE * (1 - sigma ** (1 / (EXPONENT - 1)))


def air_data(indicated_ft, setting, tat_c, cas_kt):
    static = pressure_at(indicated_ft * FOOT + pressure_altitude(setting))
    pa = pressure_altitude(static)
    qc = P0 * ((1 + (GAMMA - 1) / 2 * (cas_kt * KNOT / A0) ** 2) ** (GAMMA / (GAMMA - 1)) - 1)
    mach = math.sqrt(2 / (GAMMA - 1) * ((qc / static + 1) ** ((GAMMA - 1) / GAMMA) - 1))
    ts = (tat_c + 273.15) / (1 + (GAMMA - 1) / 2 * mach ** 2)
    sigma = (static / P0) * (T0 / ts)
    da = density_altitude(sigma)
    tas = mach * math.sqrt(GAMMA * R_AIR * ts) / KNOT
    return pa / FOOT, da / FOOT, tas


for line in sys.stdin:
    fields = [float(v) for v in line.split()]
    if len(fields) == 4:
        print('%.6f %.6f %.6f' % air_data(*fields))
