#!/usr/bin/env python3
"""Geodesics on the unit's leg sphere (one nautical mile per arc minute),
by GeographicLib: one line "lat1 lon1 lat2 lon2" (degrees) in, one line
"distance_nm azimuth_rad" out, the azimuth in [0, 2 pi)."""
import math
import sys

from geographiclib.geodesic import Geodesic

SPHERE = Geodesic(6366707.0195, 0)

for line in sys.stdin:
    lat1, lon1, lat2, lon2 = (float(v) for v in line.split())
    g = SPHERE.Inverse(lat1, lon1, lat2, lon2)
    azimuth = math.radians(g["azi1"]) % (2 * math.pi)
    print("%.15g %.15g" % (g["s12"] / 1852.0, azimuth))
