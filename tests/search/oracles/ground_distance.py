#!/usr/bin/env python3
"""Ground distances on the sphere of the unit's Mercator projection (radius
6356752.3142 m), by GeographicLib: one line "lat1 lon1 lat2 lon2" (degrees)
in, one line "distance_m" out."""
import sys

from geographiclib.geodesic import Geodesic

SPHERE = Geodesic(6356752.3142, 0)

for line in sys.stdin:
    lat1, lon1, lat2, lon2 = (float(v) for v in line.split())
    print("%.15g" % SPHERE.Inverse(lat1, lon1, lat2, lon2)["s12"])
