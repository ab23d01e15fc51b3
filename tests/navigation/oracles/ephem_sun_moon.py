# Sun and moon events from PyEphem, for the sun and moon tests.
# Reads lines "latitude longitude zone year month day" (degrees, east
# positive; zone in seconds east of UT) and writes one line each:
#   sunrise sunset moonrise moonset phase margin
# Event times are UT seconds since 2000-01-01 00:00, "nan" when there is none.
# The sun's events are the first rising and setting from local midnight;
# the moon's, those within the local date of the zone's whole hours, and
# phase is the first principal phase from that date's start (0 new moon,
# 1 first quarter, 2 full moon, 3 last quarter); margin is the hours from
# that start to the nearest principal phase before or after it.
# Observer: no refraction model (pressure 0) but the 34' horizon; the sun's
# upper limb.
import bisect
import datetime
import math
import sys

import ephem

EPOCH = datetime.datetime(2000, 1, 1)


def seconds(date):
    return (ephem.Date(date).datetime() - EPOCH).total_seconds()


def first_event(observer, body, rising, start, end, **kwargs):
    observer.date = start
    try:
        event = (observer.next_rising if rising else observer.next_setting)(body, **kwargs)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return math.nan
    return seconds(event) if event < end else math.nan


def principal_phases(first, last):
    """Every principal phase from before first to after last, in order."""
    phases = []
    for finder, index in ((ephem.next_new_moon, 0), (ephem.next_first_quarter_moon, 1),
                          (ephem.next_full_moon, 2), (ephem.next_last_quarter_moon, 3)):
        date = ephem.Date(first - 40)
        while date < last + 40:
            date = finder(date)
            phases.append((float(date), index))
    return sorted(phases)


def main():
    requests = []
    for line in sys.stdin:
        fields = line.split()
        if fields:
            requests.append((float(fields[0]), float(fields[1])) +
                            tuple(int(v) for v in fields[2:6]))
    if not requests:
        return
    starts = [ephem.Date(datetime.datetime(y, m, d)) for _, _, _, y, m, d in requests]
    phases = principal_phases(min(starts), max(starts))
    phase_times = [p[0] for p in phases]
    sun = ephem.Sun()
    moon = ephem.Moon()
    for lat, lon, zone, year, month, day in requests:
        observer = ephem.Observer()
        observer.lat, observer.lon = str(lat), str(lon)
        observer.elevation = 0
        observer.pressure = 0
        observer.horizon = '-0:34'
        midnight = datetime.datetime(year, month, day)
        sun_start = ephem.Date(midnight - datetime.timedelta(seconds=zone))
        whole_hours = int(zone / 3600)  # truncated toward zero
        moon_start = ephem.Date(midnight - datetime.timedelta(hours=whole_hours))
        out = [
            first_event(observer, sun, True, sun_start, sun_start + 1, use_center=False),
            first_event(observer, sun, False, sun_start, sun_start + 1, use_center=False),
            first_event(observer, moon, True, moon_start, moon_start + 1),
            first_event(observer, moon, False, moon_start, moon_start + 1),
        ]
        following = bisect.bisect_left(phase_times, float(moon_start))
        phase = phases[following][1]
        margin = min(phase_times[following] - moon_start,
                     moon_start - phase_times[following - 1]) * 24
        print(' '.join(repr(v) for v in out) + ' %d %r' % (phase, margin))


if __name__ == '__main__':
    main()
