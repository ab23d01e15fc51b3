#!/usr/bin/env python3
"""The UTC estimate Initialize GPS gives the receiver, by Python's datetime.

Each input line: year month day hours minutes seconds longitude-degrees
(the local date and time as entered; the day may lie past the month's end,
counting on from its first day). Each output line: the GPS week and time of
week of the UTC estimate (GPS time = UTC + 13 s, weeks from 1980-01-06),
the UTC estimate and the local date-time as ISO texts."""
import sys
from datetime import datetime, timedelta

GPS_EPOCH = datetime(1980, 1, 6)
GPS_UTC_SECONDS = 13


def round_half_away(x):
    return int(x + 0.5) if x >= 0 else -int(-x + 0.5)


for line in sys.stdin:
    if not line.strip():
        continue
    y, mo, d, h, mi, s, lon = line.split()
    local = datetime(int(y), int(mo), 1, int(h), int(mi), int(s)) + timedelta(days=int(d) - 1)
    # A day of 86400 s per 360 degrees of longitude, east ahead of UTC.
    utc = local - timedelta(seconds=round_half_away(float(lon) / 360.0 * 86400.0))
    gps = utc + timedelta(seconds=GPS_UTC_SECONDS) - GPS_EPOCH
    week, day = divmod(gps.days, 7)
    print(week, day * 86400 + gps.seconds, utc.strftime('%Y-%m-%dT%H:%M:%S'),
          local.strftime('%Y-%m-%dT%H:%M:%S'))
