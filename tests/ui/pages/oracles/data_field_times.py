# The texts of the data fields' times of day and durations, computed with
# the standard library alone, for random second counts since 2000-01-01.
# Prints one line per count:
#   T|seconds|12-hour time of day|24-hour time of day
#   D|seconds|trip time|travel time (with a destination and a fix)
# Usage: python3 data_field_times.py [seed]
import datetime
import random
import sys

BASE = datetime.datetime(2000, 1, 1)
# A travel time this long or longer is not believed.
LONGEST_TRAVEL = 360000


def time_of_day(seconds, twelve):
    t = BASE + datetime.timedelta(seconds=seconds)
    if twelve:
        hour = t.hour % 12 or 12
        return '%d:%02d:%02d %s' % (hour, t.minute, t.second, 'AM' if t.hour < 12 else 'PM')
    return '%d:%02d:%02d' % (t.hour, t.minute, t.second)


def duration(seconds):
    hours, rest = divmod(seconds, 3600)
    minutes, secs = divmod(rest, 60)
    if hours > 99:
        return '99:99:99'
    text = '%d:%02d:%02d' % (hours, minutes, secs)
    return text[2:] if text.startswith('0:') else text


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
    edges = [0, 59, 60, 3599, 3600, 43199, 43200, 86399, 86400, 359999, 360000, 363600]
    times = edges + [rng.randrange(0, 2 ** 31) for _ in range(300)]
    durations = edges + [rng.randrange(0, 400000) for _ in range(300)]
    for s in times:
        print('T|%d|%s|%s' % (s, time_of_day(s, True), time_of_day(s, False)))
    for s in durations:
        travel = '99:99:99' if s >= LONGEST_TRAVEL else duration(s)
        print('D|%d|%s|%s' % (s, duration(s), travel))


if __name__ == '__main__':
    main()
