# The wind triangle of the E6B tests, by plain vector arithmetic: the wind
# is the ground vector less the air vector; it is reported as the direction
# it blows from, and its component against the heading.
# Each input line: heading (deg), true airspeed, ground speed, track (deg).
# Each output line: wind speed, direction it comes from (deg, 0..360), head
# wind (positive against the aircraft).
import math
import sys

for line in sys.stdin:
    if not line.strip():
        continue
    heading, tas, gs, track = (float(v) for v in line.split())
    h, t = math.radians(heading), math.radians(track)
    # North and east components of the wind's velocity.
    wn = gs * math.cos(t) - tas * math.cos(h)
    we = gs * math.sin(t) - tas * math.sin(h)
    speed = math.hypot(wn, we)
    from_deg = math.degrees(math.atan2(-we, -wn)) % 360.0 if speed > 0 else 270.0
    head = -(wn * math.cos(h) + we * math.sin(h))
    print('%.6f %.6f %.6f' % (speed, from_deg, head))
