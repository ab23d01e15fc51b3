# Reference tide and tidal-current predictions for the predictor's tests,
# from the NOS harmonic constants of xtide-data (public domain), as
# tcd-utils' restore_tide_db writes them out of the TCD file:
#
#   restore_tide_db /usr/share/xtide/harmonics-dwf-20191229-free.tcd DIR/restored
#   python3 tools/tides/tcd_reference.py DIR/restored.txt DIR
#   python3 tools/tides/tcd_reference.py DIR/restored.txt DIR/ACT4996_1 \
#       --station ACT4996_1 --units knots --days 2006-07-01
#
# Python's standard library only. The text holds the constituent speeds
# (degrees per hour), the equilibrium arguments V0+u at 1 January 00:00 UTC
# and the mid-year node factors of every year of its table, and the
# reference stations (name, meridian "+HH:MM" hours east, datum and units,
# one line "name amplitude epoch" or "x 0 0" per constituent); the .xml
# beside it holds the subordinate stations.
#
# A station is predicted with
#   h(t) = Z0 + sum f(Y) A cos(w t + (V0+u)(Y) - G),  G = kappa - w M,
# t in hours since 1 January 00:00 UTC of the year Y, M the meridian. For a
# current station (units knots) h is the signed current along its flood
# and ebb axis, positive while it floods.
#
# The station is also stated as a Ky5 library would hold it for a unit in
# zone Zb hours (its local standard time, the Ky5 time base): phase lag
# radians(G + w Zb), mean and amplitudes in the station's units, node
# factors and equilibrium arguments (radians) of each year, each quantised
# to 16.16 (rounded to the nearest 1/65536). The tests write their library
# from those numbers with our own Ky5 writer. The years written are 2005 ..
# 2010 unless --years names others. A year's factors serve the
# local standard days of that year, minutes counted from its local
# 1 January 00:00 (negative, or past the year's end, at the edges of a day).
#
# Written into DIR:
#   speeds.csv     name,speed_deg_per_hour                       (every constituent)
#   station.csv    key,value                                     (the station)
#   constants.csv  name,speed,amplitude,kappa_deg,lag_rad,amplitude_q16,lag_q16
#   years.csv      year,name,node_factor,argument_deg,node_factor_q16,argument_q16
# and for a tide station (units feet):
#   heights.csv    date,minute,height_q_ft,height_ft             (minutes -1 .. 1440 of each day)
#   events.csv     date,kind,minute,height_q_ft,height_ft,before_q_ft,after_q_ft
#   subordinate.csv key,value                                    (a subordinate of the station)
# or for a current station (units knots):
#   currents.csv   date,minute,value_q,value                     (minutes -1 .. 1440 of each day)
#   current_events.csv  date,kind,minute,value_q,value,before_q,after_q
# height_q (value_q) is the sum of the quantised values (with the data's own
# speeds), height (value) the sum of the values as published. Events are
# found by a brute-force scan of the quantised minute values of a local day.
# Tides: a high water is the first minute m with h(m) > h(m - 1) and
# h(m) >= h(m + 1), a low water alike with the inequalities turned.
# Currents, by sign and slope: a slack before ebb is the last minute before
# the value turns negative (v(m) >= 0 > v(m + 1)), a slack before flood the
# last before it turns positive (v(m) <= 0 < v(m + 1)); a maximum flood is a
# minute of positive value at the top of a rise (v(m) >= v(m - 1) and
# v(m) > v(m + 1)), a maximum ebb one of negative value at the bottom of a
# fall.
#
# The station is also stated as a vector chart's port holds it (the chart
# tide code's tests write the chart with our own writer from these): the
# constituent table of the 37 NOAA constituents in their usual order (M2,
# S2, N2, K1, M4, O1, ...), each with its speed (degrees per hour) and the
# V0+u (degrees, at 1 January 00:00 UTC) and node factor of every year
# written, and the station in the constituent form: zone minutes (Zb x 60),
# amplitudes in the station's units (a tide station's also in metres), the
# phase lag in degrees G + w Zb, the mean (a squared-speed current's is
# written as 0: the chart kernel adds its mean after the root, so the
# TCD's datum, which sits inside the square, cannot go there), and a
# current's flood and ebb directions (the TCD's max and min directions):
#   chart_table.csv      index,name,speed_deg_per_hour,year,argument_deg,node_factor
#   chart_station.csv    key,value
#   chart_constants.csv  index,name,amplitude,amplitude_m,phase_deg
#
# For the chart kernel's group-table ports (four constituent groups M2, S2,
# K1, O1, each folding in its satellites with fixed relative amplitudes and
# phase offsets), a tide station's run also writes:
#   group_years.csv   year,name,speed_deg_per_hour,node_factor,argument_deg
#                     (the groups' twenty constituents, years 2005 .. 2061)
#   group_values.csv  date,group,factor,phase_deg
#                     the groups at 00:00 UTC of dates in 2006, 2020 and 2037,
#                     recomputed from the TCD: f and u interpolated between
#                     mid-years, V advanced by speed x 24 a day; phase as the
#                     chart kernel stores it, 360 - angle (0 < phase <= 360)
#   group_port.csv    key,value: the station's M2, S2, K1, O1 (H in metres,
#                     g in degrees on UTC) and its mean in metres
#   group_heights.csv date,minute,height_m: the full harmonic sum, metres,
#                     every 6 minutes of 1 .. 3 July 2006 UTC
#
# The subordinate station of a tide station (Salem, NOS 8442645, by default)
# is read from the .xml beside the text: its reference's name, and for high
# (max) and low (min) water the time difference "timeadd" in signed whole
# minutes and the height factor "levelmultiply" (1 when absent); a
# "leveladd" is refused, as the tests apply none. A current station's
# subordinate (only when named with --subordinate) adds for its maximum
# flood (max) and ebb (min) the direction, and the slack offsets
# "floodbegins" and "ebbbegins"; it is written to subordinate.csv with
# the ratios also as the 8.8 values a Ky5 station record holds, and its
# events to subordinate_events.csv: each event of the reference's scan
# (over the day widened by the largest offset) moved by the offset of its
# kind, maxima times the 8.8 ratio of their kind, those that land in the
# local day kept:
#   subordinate_events.csv  date,kind,minute,value_q,direction
# (value_q the magnitude, 0 for slacks; direction 0 for slacks).
import argparse
import csv
import datetime
import math
import os
import re
import sys

# What the packaged data holds (xtide-data 20191229): checked, so that a
# different data file is noticed instead of silently predicting otherwise.
EXPECTED_CONSTITUENTS = 176
EXPECTED_REFERENCE_STATIONS = 2020
EXPECTED_SUBORDINATE_STATIONS = 3387
EXPECTED_FIRST_YEAR = 1700
EXPECTED_YEARS = 401

DEFAULT_STATION = '8443970'  # Boston, Boston Harbor, Massachusetts
DEFAULT_ZONE = -5.0
DEFAULT_YEARS = (2005, 2010)
DEFAULT_DAYS = ('2006-07-01', '2006-12-31', '2007-01-01', '2008-02-29', '2009-01-01')
DEFAULT_SUBORDINATE = '8442645'  # Salem, Salem Harbor, Massachusetts
# The chart table's constituents, in NOAA's order (the TCD's names).
CHART_CONSTITUENTS = ('M2', 'S2', 'N2', 'K1', 'M4', 'O1', 'M6', 'MK3', 'S4', 'MN4', 'NU2', 'S6',
                      'MU2', '2N2', 'OO1', 'LDA2', 'S1', 'M1', 'J1', 'MM', 'SSA', 'SA', 'MSF',
                      'MF', 'RHO1', 'Q1', 'T2', 'R2', '2Q1', 'P1', '2SM2', 'M3', 'L2', '2MK3',
                      'K2', 'M8', 'MS4')
FEET = 0.3048


class Tcd:
    def __init__(self):
        self.names = []
        self.speeds = []
        self.first_year = 0
        self.arguments = {}  # name -> [degrees per year]
        self.factors = {}    # name -> [factor per year]
        self.stations = []


def content_lines(lines, i):
    """The index of the next line that is not a comment or blank."""
    while i < len(lines) and (not lines[i].strip() or lines[i].lstrip().startswith('#')):
        i += 1
    return i


def read_year_table(lines, i, names):
    """A table of values per constituent and year: the count of years, then
    each name and its values over as many lines as they take, then *END*."""
    i = content_lines(lines, i)
    years = int(lines[i])
    i += 1
    table = {}
    for name in names:
        if lines[i].strip() != name:
            raise SystemExit('year table: %r where %r was expected' % (lines[i], name))
        i += 1
        values = []
        while len(values) < years:
            values.extend(float(v) for v in lines[i].split())
            i += 1
        table[name] = values
    if lines[i].strip() != '*END*':
        raise SystemExit('year table without its *END*')
    return table, i + 1


def parse_tcd_text(path):
    with open(path, encoding='latin-1') as f:
        lines = f.read().splitlines()
    tcd = Tcd()
    i = content_lines(lines, 0)
    count = int(lines[i])
    i += 1
    for _ in range(count):
        i = content_lines(lines, i)
        name, speed = lines[i].split()
        tcd.names.append(name)
        tcd.speeds.append(float(speed))
        i += 1
    i = content_lines(lines, i)
    tcd.first_year = int(lines[i])
    i += 1
    tcd.arguments, i = read_year_table(lines, i, tcd.names)
    tcd.factors, i = read_year_table(lines, i, tcd.names)
    # The stations: comment lines (the hot comments carry the station id),
    # then name, meridian and time zone, datum and units, and one line per
    # constituent.
    comments = []
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        if line.lstrip().startswith('#'):
            comments.append(line)
            i += 1
            continue
        station = {'name': line.strip(), 'comments': comments}
        comments = []
        meridian = lines[i + 1].split()[0]
        sign = -1.0 if meridian.startswith('-') else 1.0
        hours, minutes = meridian.lstrip('+-').split(':')
        station['meridian'] = sign * (int(hours) + int(minutes) / 60.0)
        datum = lines[i + 2].split()
        station['datum'] = float(datum[0])
        station['units'] = datum[1] if len(datum) > 1 else ''
        constants = []
        for k in range(count):
            fields = lines[i + 3 + k].split()
            if fields[0] == 'x':
                constants.append((0.0, 0.0))
            else:
                if fields[0] != tcd.names[k]:
                    raise SystemExit('%s: constituent %r where %r was expected' %
                                     (station['name'], fields[0], tcd.names[k]))
                constants.append((float(fields[1]), float(fields[2])))
        station['constants'] = constants
        station['id'] = ''
        for c in station['comments']:
            text = c.lstrip('#').strip()
            if text.startswith('station_id:'):
                station['id'] = text.split(':', 1)[1].strip()
        tcd.stations.append(station)
        i += 3 + count
    return tcd


def count_subordinate_stations(xml_path):
    if not os.path.exists(xml_path):
        return None
    # Not well-formed XML (station names hold a bare "&"): counted by tag.
    with open(xml_path, encoding='latin-1') as f:
        return f.read().count('<subordinatestation')


def read_subordinate(xml_path, station_id):
    """The offsets of a subordinate station of the .xml, by its id."""
    if not os.path.exists(xml_path):
        raise SystemExit('no %s for the subordinate station' % xml_path)
    with open(xml_path, encoding='latin-1') as f:
        text = f.read()
    blocks = [b for b in text.split('<subordinatestation')[1:]
              if re.search(r'\bstation_id="%s"' % re.escape(station_id), b)]
    if len(blocks) != 1:
        raise SystemExit('subordinate station %s: %d matches' % (station_id, len(blocks)))
    block = blocks[0].split('</subordinatestation>')[0]
    if 'leveladd' in block:
        raise SystemExit('subordinate station %s adds to its levels' % station_id)

    def attribute(name):
        found = re.search(r'\b%s="([^"]*)"' % name, block)
        if not found:
            raise SystemExit('subordinate station %s has no %s' % (station_id, name))
        return found.group(1)

    def offsets(tag):
        found = re.search(r'<%s>(.*?)</%s>' % (tag, tag), block, re.S)
        if not found:
            raise SystemExit('subordinate station %s has no %s offsets' % (station_id, tag))
        part = found.group(1)
        minutes = 0
        add = re.search(r'<timeadd value="([+-]?)(\d+):(\d+)"', part)
        if add:
            minutes = int(add.group(2)) * 60 + int(add.group(3))
            if add.group(1) == '-':
                minutes = -minutes
        ratio = 1.0
        multiply = re.search(r'<levelmultiply value="([^"]*)"', part)
        if multiply:
            ratio = float(multiply.group(1))
        return minutes, ratio

    def direction(tag):
        found = re.search(r'<%s>.*?<direction value="(\d+)"' % tag, block, re.S)
        return int(found.group(1)) if found else None

    def slack(tag):
        found = re.search(r'<%s value="([+-]?)(\d+):(\d+)"' % tag, block)
        if not found:
            return None
        minutes = int(found.group(2)) * 60 + int(found.group(3))
        return -minutes if found.group(1) == '-' else minutes

    high = offsets('max')
    low = offsets('min')
    return {'name': attribute('name'), 'id': station_id, 'reference': attribute('reference'),
            'hw_minutes': high[0], 'hw_ratio': high[1], 'lw_minutes': low[0],
            'lw_ratio': low[1], 'max_direction': direction('max'),
            'min_direction': direction('min'), 'flood_begins_minutes': slack('floodbegins'),
            'ebb_begins_minutes': slack('ebbbegins')}


def q8(value):
    """The 8.8 fixed value nearest to value, as the stored int16."""
    raw = math.floor(value * 256.0 + 0.5)
    if not -2**15 <= raw < 2**15:
        raise SystemExit('%r does not fit 8.8' % value)
    return raw


def q16(value):
    """The 16.16 fixed value nearest to value, as the stored int32."""
    raw = math.floor(value * 65536.0 + 0.5)
    if not -2**31 <= raw < 2**31:
        raise SystemExit('%r does not fit 16.16' % value)
    return raw


def minutes_since_new_year(day):
    return (day - datetime.date(day.year, 1, 1)).days * 1440


def hot_comment(station, key):
    for c in station['comments']:
        text = c.lstrip('#').strip()
        if text.startswith(key + ':'):
            return text.split(':', 1)[1].strip()
    return None


def write_chart_station(tcd, station, zone, years, path):
    """The station as a chart port in the constituent form, and the chart's
    constituent table of the years written."""
    index = {name: k for k, name in enumerate(tcd.names)}
    missing = [name for name in CHART_CONSTITUENTS if name not in index]
    if missing:
        raise SystemExit('constituents not in the TCD: %s' % ' '.join(missing))
    with open(path('chart_table.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['index', 'name', 'speed_deg_per_hour', 'year', 'argument_deg', 'node_factor'])
        for i, name in enumerate(CHART_CONSTITUENTS, 1):
            k = index[name]
            for year in range(years[0], years[1] + 1):
                j = year - tcd.first_year
                w.writerow([i, name, repr(tcd.speeds[k]), year, repr(tcd.arguments[name][j]),
                            repr(tcd.factors[name][j])])
    squared = station['units'] == 'knots^2'
    tide = station['units'] == 'feet'
    with open(path('chart_station.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['key', 'value'])
        w.writerow(['zone_minutes', int(round(zone * 60))])
        w.writerow(['units', station['units']])
        w.writerow(['mean', repr(0.0 if squared else station['datum'])])
        w.writerow(['mean_m', repr(station['datum'] * FEET if tide else 0.0)])
        for key, name in (('flood_direction', 'max_direction'), ('ebb_direction', 'min_direction')):
            value = hot_comment(station, name)
            if value is not None:
                w.writerow([key, value])
    with open(path('chart_constants.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['index', 'name', 'amplitude', 'amplitude_m', 'phase_deg'])
        for i, name in enumerate(CHART_CONSTITUENTS, 1):
            k = index[name]
            amplitude, kappa = station['constants'][k]
            speed = tcd.speeds[k]
            phase = (kappa - speed * station['meridian']) + speed * zone if amplitude else 0.0
            w.writerow([i, name, repr(amplitude), repr(amplitude * FEET if tide else amplitude),
                        repr(phase)])


# The chart groups: (group, TCD name, relative amplitude, phase offset in
# degrees).
GROUP_MEMBERS = (
    (0, 'M2', 1.0, 0.0), (0, '2N2', 0.02534, 30.0), (0, 'MU2', 0.03057, 30.0),
    (0, 'N2', 0.19146, 15.0), (0, 'NU2', 0.03636, 15.0), (0, 'LDA2', 0.00738, -15.0),
    (0, 'L2', 0.02827, -15.0),
    (1, 'S2', 1.0, 0.0), (1, 'T2', 0.05861, 0.0), (1, 'K2', 0.27215, 0.0),
    (2, 'K1', 1.0, 0.0), (2, 'PI1', 0.01939, 0.0), (2, 'P1', 0.33093, 0.0),
    (2, 'PHI1', 0.01424, 0.0), (2, 'J1', 0.05591, 0.0),
    (3, 'O1', 1.0, 0.0), (3, '2Q1', 0.02534, 0.0), (3, 'SIG1', 0.03056, 0.0),
    (3, 'Q1', 0.19146, 0.0), (3, 'RHO1', 0.03637, 0.0))
GROUP_NAMES = ('M2', 'S2', 'K1', 'O1')
GROUP_YEARS = (2005, 2061)
GROUP_DATES = ('2006-01-01', '2006-04-15', '2006-07-01', '2006-10-20', '2006-12-31',
               '2020-01-01', '2020-02-29', '2020-07-01', '2020-12-31',
               '2037-01-01', '2037-06-15', '2037-07-01', '2037-11-30')
GROUP_HEIGHT_DAYS = ('2006-07-01', '2006-07-02', '2006-07-03')


def write_group_reference(tcd, station, path):
    """The chart kernel's group-table checks (see the head of this file)."""
    index = {name: k for k, name in enumerate(tcd.names)}

    def year_of(name, year):
        j = year - tcd.first_year
        return tcd.factors[name][j], tcd.arguments[name][j]

    with open(path('group_years.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['year', 'name', 'speed_deg_per_hour', 'node_factor', 'argument_deg'])
        for year in range(GROUP_YEARS[0], GROUP_YEARS[1] + 1):
            for _, name, _, _ in GROUP_MEMBERS:
                factor, argument = year_of(name, year)
                w.writerow([year, name, repr(tcd.speeds[index[name]]), repr(factor),
                            repr(argument)])

    def hours_since_new_year(moment, year):
        start = datetime.datetime(year, 1, 1)
        return (moment - start).total_seconds() / 3600.0

    def mid_year(year):
        start = datetime.datetime(year, 1, 1)
        return start + (datetime.datetime(year + 1, 1, 1) - start) / 2

    def member_at(name, moment):
        """f and V+u of the constituent at the moment (UTC), f and u taken
        linearly between the mid-years around it."""
        speed = tcd.speeds[index[name]]
        y0 = moment.year if moment >= mid_year(moment.year) else moment.year - 1
        share = ((moment - mid_year(y0)).total_seconds() /
                 (mid_year(y0 + 1) - mid_year(y0)).total_seconds())
        f0, a0 = year_of(name, y0)
        f1, a1 = year_of(name, y0 + 1)
        w0 = a0 + speed * hours_since_new_year(moment, y0)
        w1 = a1 + speed * hours_since_new_year(moment, y0 + 1)
        step = (w1 - w0 + 180.0) % 360.0 - 180.0
        return f0 + (f1 - f0) * share, w0 + step * share

    with open(path('group_values.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['date', 'group', 'factor', 'phase_deg'])
        for text in GROUP_DATES:
            moment = datetime.datetime.fromisoformat(text)
            x = [0.0] * 4
            y = [0.0] * 4
            for group, name, amplitude, offset in GROUP_MEMBERS:
                factor, argument = member_at(name, moment)
                theta = math.radians(argument + offset)
                x[group] += amplitude * factor * math.sin(theta)
                y[group] += amplitude * factor * math.cos(theta)
            for group, name in enumerate(GROUP_NAMES):
                phi = math.degrees(math.atan2(x[group], y[group]))
                w.writerow([text, name, repr(math.hypot(x[group], y[group])),
                            repr(-phi if phi < 0 else 360.0 - phi)])

    with open(path('group_port.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['key', 'value'])
        w.writerow(['mean_m', repr(station['datum'] * FEET)])
        for name in GROUP_NAMES:
            amplitude, kappa = station['constants'][index[name]]
            g = (kappa - tcd.speeds[index[name]] * station['meridian']) % 360.0
            w.writerow([name + '_H_m', repr(amplitude * FEET)])
            w.writerow([name + '_g_deg', repr(g)])

    terms = [(tcd.speeds[k], amplitude, kappa - tcd.speeds[k] * station['meridian'], name)
             for k, (name, (amplitude, kappa)) in enumerate(zip(tcd.names, station['constants']))
             if amplitude != 0.0]
    with open(path('group_heights.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['date', 'minute', 'height_m'])
        for text in GROUP_HEIGHT_DAYS:
            day = datetime.datetime.fromisoformat(text)
            for minute in range(0, 1440, 6):
                hours = hours_since_new_year(day, day.year) + minute / 60.0
                h = station['datum']
                for speed, amplitude, g, name in terms:
                    factor, argument = year_of(name, day.year)
                    h += factor * amplitude * math.cos(math.radians(speed * hours + argument - g))
                w.writerow([text, minute, repr(h * FEET)])


def write_chart_values(tcd, station, zone, days, scan, path):
    """The chart port's sum (its 37 constituents) at each minute -1 .. 1440
    of the local standard days, each year's f and V0+u taken from
    1 January 00:00 UTC, as the chart kernel changes year there; minutes
    within an hour of that instant are marked, since the kernel blends the
    two years there. Tide stations in metres, currents in the station's
    units (a squared-speed current's sum without its datum). The events are
    the brute-force scan of these values."""
    index = {name: k for k, name in enumerate(tcd.names)}
    squared = station['units'] == 'knots^2'
    unit = FEET if station['units'] == 'feet' else 1.0
    mean = 0.0 if squared else station['datum'] * unit
    terms = []
    for name in CHART_CONSTITUENTS:
        k = index[name]
        amplitude, kappa = station['constants'][k]
        if amplitude:
            terms.append((name, tcd.speeds[k], amplitude * unit,
                          kappa - tcd.speeds[k] * station['meridian']))
    epoch = datetime.datetime(1970, 1, 1)

    def value(utc):
        year = utc.year
        new_year = datetime.datetime(year, 1, 1)
        hours = (utc - new_year).total_seconds() / 3600.0
        j = year - tcd.first_year
        total = mean
        for name, speed, amplitude, g in terms:
            total += tcd.factors[name][j] * amplitude * math.cos(
                math.radians(speed * hours + tcd.arguments[name][j] - g))
        nearest = min(abs((utc - datetime.datetime(y, 1, 1)).total_seconds())
                      for y in (year, year + 1))
        return total, 1 if nearest <= 3600 else 0

    with open(path('chart_values.csv'), 'w', newline='') as vf, \
            open(path('chart_events.csv'), 'w', newline='') as ef:
        vw = csv.writer(vf)
        ew = csv.writer(ef)
        vw.writerow(['date', 'minute', 'seconds', 'value', 'near_new_year'])
        ew.writerow(['date', 'kind', 'minute', 'value'])
        for text in days:
            day = datetime.date.fromisoformat(text)
            midnight = datetime.datetime(day.year, day.month, day.day) - \
                datetime.timedelta(hours=zone)
            rows = []
            for m in range(-1, 1441):
                utc = midnight + datetime.timedelta(minutes=m)
                v, near = value(utc)
                rows.append((m, v, v))
                vw.writerow([text, m, int((utc - epoch).total_seconds()), repr(v), near])
            for kind, i in scan(rows):
                ew.writerow([text, kind, rows[i][0], repr(rows[i][1])])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('restored', help="restore_tide_db's .txt output")
    parser.add_argument('out', help='folder for the CSV files')
    parser.add_argument('--station', default=DEFAULT_STATION, help='NOS station id')
    parser.add_argument('--zone', type=float, default=DEFAULT_ZONE,
                        help='the Ky5 station\'s zone, hours east')
    parser.add_argument('--units', default='feet', choices=('feet', 'knots', 'knots^2'),
                        help="the station's units: feet for a tide station, knots (or knots^2, "
                             "a squared-speed station) for a current")
    parser.add_argument('--days', nargs='*', default=list(DEFAULT_DAYS))
    parser.add_argument('--years', nargs=2, type=int, default=list(DEFAULT_YEARS),
                        metavar=('FIRST', 'LAST'),
                        help='the years of factors written (default %d %d); the days lie in '
                        'them' % DEFAULT_YEARS)
    parser.add_argument('--subordinate', default=None,
                        help='NOS id of a subordinate station of the station (a tide '
                        'station\'s default: %s)' % DEFAULT_SUBORDINATE)
    args = parser.parse_args()

    tcd = parse_tcd_text(args.restored)
    if len(tcd.names) != EXPECTED_CONSTITUENTS:
        raise SystemExit('%d constituents' % len(tcd.names))
    if tcd.first_year != EXPECTED_FIRST_YEAR:
        raise SystemExit('first year %d' % tcd.first_year)
    for table in (tcd.arguments, tcd.factors):
        if any(len(values) != EXPECTED_YEARS for values in table.values()):
            raise SystemExit('a year table that does not hold %d years' % EXPECTED_YEARS)
    if len(tcd.stations) != EXPECTED_REFERENCE_STATIONS:
        raise SystemExit('%d reference stations' % len(tcd.stations))
    subordinates = count_subordinate_stations(os.path.splitext(args.restored)[0] + '.xml')
    if subordinates is not None and subordinates != EXPECTED_SUBORDINATE_STATIONS:
        raise SystemExit('%d subordinate stations' % subordinates)
    matches = [s for s in tcd.stations if s['id'] == args.station and s['units'] == args.units]
    if len(matches) != 1:
        raise SystemExit('station %s: %d matches' % (args.station, len(matches)))
    station = matches[0]
    zone = args.zone
    years = tuple(args.years)
    if years[0] > years[1]:
        raise SystemExit('years %d .. %d' % years)
    os.makedirs(args.out, exist_ok=True)

    def path(name):
        return os.path.join(args.out, name)

    with open(path('speeds.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['name', 'speed_deg_per_hour'])
        for name, speed in zip(tcd.names, tcd.speeds):
            w.writerow([name, repr(speed)])

    # The station's terms: G = kappa - w M, the Ky5 lag radians(G + w Zb).
    terms = []
    for k, (amplitude, kappa) in enumerate(station['constants']):
        if amplitude == 0.0:
            continue
        speed = tcd.speeds[k]
        g = kappa - speed * station['meridian']
        lag = math.radians(g + speed * zone)
        terms.append({'k': k, 'name': tcd.names[k], 'speed': speed, 'amplitude': amplitude,
                      'kappa': kappa, 'g': g, 'lag': lag, 'amplitude_q': q16(amplitude),
                      'lag_q': q16(lag)})
    mean = station['datum']
    mean_q = q16(mean)

    with open(path('station.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['key', 'value'])
        w.writerow(['name', station['name']])
        w.writerow(['id', station['id']])
        w.writerow(['meridian_hours', repr(station['meridian'])])
        w.writerow(['zone_hours', repr(zone)])
        w.writerow(['units', station['units']])
        w.writerow(['mean', repr(mean)])
        w.writerow(['mean_q16', mean_q])
        w.writerow(['first_year', years[0]])
        w.writerow(['last_year', years[1]])

    subordinate = None
    subordinate_id = args.subordinate or (DEFAULT_SUBORDINATE if args.units == 'feet' and
                                          args.station == DEFAULT_STATION else None)
    if subordinate_id:
        subordinate = read_subordinate(os.path.splitext(args.restored)[0] + '.xml',
                                       subordinate_id)
        if subordinate['reference'] != station['name']:
            raise SystemExit('%s is a subordinate of %s' % (subordinate['name'],
                                                            subordinate['reference']))
        keys = ['name', 'id', 'reference', 'hw_minutes', 'hw_ratio', 'lw_minutes', 'lw_ratio']
        if args.units == 'knots':
            for key in ('max_direction', 'min_direction', 'flood_begins_minutes',
                        'ebb_begins_minutes'):
                if subordinate[key] is None:
                    raise SystemExit('subordinate station %s has no %s' % (subordinate_id, key))
            subordinate['hw_ratio_q8'] = q8(subordinate['hw_ratio'])
            subordinate['lw_ratio_q8'] = q8(subordinate['lw_ratio'])
            keys += ['hw_ratio_q8', 'lw_ratio_q8', 'max_direction', 'min_direction',
                     'flood_begins_minutes', 'ebb_begins_minutes']
        with open(path('subordinate.csv'), 'w', newline='') as f:
            w = csv.writer(f)
            w.writerow(['key', 'value'])
            for key in keys:
                w.writerow([key, subordinate[key]])

    with open(path('constants.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['name', 'speed', 'amplitude', 'kappa_deg', 'lag_rad', 'amplitude_q16',
                    'lag_q16'])
        for t in terms:
            w.writerow([t['name'], repr(t['speed']), repr(t['amplitude']), repr(t['kappa']),
                        repr(t['lag']), t['amplitude_q'], t['lag_q']])

    def year_values(year):
        j = year - tcd.first_year
        if not 0 <= j < len(tcd.arguments[tcd.names[0]]):
            raise SystemExit('year %d is outside the data' % year)
        return [(tcd.factors[name][j], tcd.arguments[name][j]) for name in tcd.names]

    with open(path('years.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['year', 'name', 'node_factor', 'argument_deg', 'node_factor_q16',
                    'argument_q16'])
        for year in range(years[0], years[1] + 1):
            for name, (factor, argument) in zip(tcd.names, year_values(year)):
                w.writerow([year, name, repr(factor), repr(argument), q16(factor),
                            q16(math.radians(argument))])

    write_chart_station(tcd, station, zone, years, path)
    if station['units'] == 'feet':
        write_group_reference(tcd, station, path)

    def heights(year, minutes):
        """Both sums at the local standard minutes since 1 January of year."""
        values = year_values(year)
        out = []
        for m in minutes:
            local_hours = m / 60.0
            utc_hours = local_hours - zone
            exact = mean
            quantised = mean_q / 65536.0
            for t in terms:
                factor, argument = values[t['k']]
                exact += factor * t['amplitude'] * math.cos(
                    math.radians(t['speed'] * utc_hours + argument - t['g']))
                quantised += (q16(factor) / 65536.0) * (t['amplitude_q'] / 65536.0) * math.cos(
                    math.radians(t['speed']) * local_hours + q16(math.radians(argument)) / 65536.0
                    - t['lag_q'] / 65536.0)
            out.append((m, quantised, exact))
        return out

    def local_days():
        for text in args.days:
            day = datetime.date.fromisoformat(text)
            if not years[0] <= day.year <= years[1]:
                raise SystemExit('%s is outside the years written' % text)
            start = minutes_since_new_year(day)
            yield text, start, heights(day.year, range(start - 1, start + 1441))

    def tide_events(rows):
        for i in range(1, len(rows) - 1):
            before, here, after = rows[i - 1][1], rows[i][1], rows[i + 1][1]
            if here > before and here >= after:
                yield 'HW', i
            elif here < before and here <= after:
                yield 'LW', i

    def current_events(rows):
        for i in range(1, len(rows) - 1):
            before, here, after = rows[i - 1][1], rows[i][1], rows[i + 1][1]
            if here > 0 and here >= before and here > after:
                yield 'MaxFlood', i
            elif here < 0 and here <= before and here < after:
                yield 'MaxEbb', i
            if here >= 0 > after:
                yield 'SlackBeforeEbb', i
            elif here <= 0 < after:
                yield 'SlackBeforeFlood', i

    tide = args.units == 'feet'
    names = (('heights.csv', 'events.csv', 'height_q_ft', 'height_ft', 'before_q_ft', 'after_q_ft')
             if tide else ('currents.csv', 'current_events.csv', 'value_q', 'value', 'before_q',
                           'after_q'))
    scan = tide_events if tide else current_events
    with open(path(names[0]), 'w', newline='') as hf, open(path(names[1]), 'w', newline='') as ef:
        hw = csv.writer(hf)
        ew = csv.writer(ef)
        hw.writerow(['date', 'minute', names[2], names[3]])
        ew.writerow(['date', 'kind', 'minute', names[2], names[3], names[4], names[5]])
        for text, start, rows in local_days():
            for m, hq, h in rows:
                hw.writerow([text, m - start, repr(hq), repr(h)])
            for kind, i in scan(rows):
                ew.writerow([text, kind, rows[i][0] - start, repr(rows[i][1]), repr(rows[i][2]),
                             repr(rows[i - 1][1]), repr(rows[i + 1][1])])
    if subordinate and not tide:
        # The reference's events over the day widened by the largest
        # offset, each moved by the offset of its kind.
        moves = {'MaxFlood': (subordinate['hw_minutes'], subordinate['hw_ratio_q8'] / 256.0),
                 'MaxEbb': (subordinate['lw_minutes'], subordinate['lw_ratio_q8'] / 256.0),
                 'SlackBeforeFlood': (subordinate['flood_begins_minutes'], 0.0),
                 'SlackBeforeEbb': (subordinate['ebb_begins_minutes'], 0.0)}
        directions = {'MaxFlood': subordinate['max_direction'],
                      'MaxEbb': subordinate['min_direction']}
        widen = max(abs(m) for m, _ in moves.values())
        with open(path('subordinate_events.csv'), 'w', newline='') as f:
            w = csv.writer(f)
            w.writerow(['date', 'kind', 'minute', 'value_q', 'direction'])
            for text in args.days:
                day = datetime.date.fromisoformat(text)
                start = minutes_since_new_year(day)
                rows = heights(day.year, range(start - widen - 1, start + 1441 + widen))
                found = []
                for kind, i in current_events(rows):
                    minute = rows[i][0] - start + moves[kind][0]
                    if 0 <= minute < 1440:
                        found.append((minute, kind, abs(rows[i][1]) * moves[kind][1],
                                      directions.get(kind, 0)))
                for minute, kind, value, bearing in sorted(found):
                    w.writerow([text, kind, minute, repr(value), bearing])

    # The chart's table starts in 2005: a day of that year too.
    write_chart_values(tcd, station, zone,
                       args.days + (['2005-03-15'] if tide and years[0] == 2005 else []), scan,
                       path)

    print('%s (%s): %d terms, zone %+g h, days %s' %
          (station['name'], station['id'], len(terms), zone, ' '.join(args.days)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
