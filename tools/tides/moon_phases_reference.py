# Reference moon phases for the chart tide code's tests, from PyEphem
# (python3-ephem): for random moments of 1970 .. 2069, the principal phase
# (new moon, first quarter, full moon, last quarter) that follows each
# moment and the one that precedes it, in universal time.
#
#   python3 tools/tides/moon_phases_reference.py OUT.csv [--count N] [--seed S]
#
# Written: moment,next_type,next_seconds,previous_type,previous_seconds
# (seconds since 1970-01-01 00:00 UT, types 0 new, 1 first quarter, 2 full,
# 3 last quarter). Moments within 6 minutes of a phase are not written: the
# tests allow that much between ephem's times and the unit's formulas, and
# there the two may pick different sides.
import argparse
import csv
import random
import sys

import ephem

EPOCH = ephem.Date('1970/1/1 00:00:00')
FIRST = ephem.Date('1970/1/2 00:00:00')
LAST = ephem.Date('2069/12/30 00:00:00')
NEAR_SECONDS = 6 * 60

NEXT = (ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
        ephem.next_last_quarter_moon)
PREVIOUS = (ephem.previous_new_moon, ephem.previous_first_quarter_moon,
            ephem.previous_full_moon, ephem.previous_last_quarter_moon)


def seconds(date):
    return int(round((float(date) - float(EPOCH)) * 86400))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('out')
    parser.add_argument('--count', type=int, default=2000)
    parser.add_argument('--seed', type=int, default=20261217)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    written = 0
    with open(args.out, 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['moment', 'next_type', 'next_seconds', 'previous_type', 'previous_seconds'])
        while written < args.count:
            moment = seconds(FIRST) + rng.randrange(seconds(LAST) - seconds(FIRST))
            date = ephem.Date(float(EPOCH) + moment / 86400.0)
            nexts = [seconds(find(date)) for find in NEXT]
            previouses = [seconds(find(date)) for find in PREVIOUS]
            next_seconds = min(nexts)
            previous_seconds = max(previouses)
            if next_seconds - moment <= NEAR_SECONDS or moment - previous_seconds <= NEAR_SECONDS:
                continue
            w.writerow([moment, nexts.index(next_seconds), next_seconds,
                        previouses.index(previous_seconds), previous_seconds])
            written += 1
    print('%d moments written to %s' % (written, args.out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
