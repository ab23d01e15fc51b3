#!/usr/bin/env python3
"""Flattens gpsdecode's JSON reports (stdin) into lines a C++ test reads:
the last TPV report and the last SKY report with its satellites. A missing
value is written as nan; the time as seconds since 2000-01-01 UTC."""
import datetime
import json
import sys


def value(report, key):
    v = report.get(key)
    return "nan" if v is None else repr(float(v))


def seconds_since_2000(text):
    if not text:
        return "nan"
    t = datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ")
    return repr((t - datetime.datetime(2000, 1, 1)).total_seconds())


tpv, sky = None, None
for line in sys.stdin:
    try:
        report = json.loads(line)
    except ValueError:
        continue
    if report.get("class") == "TPV":
        tpv = report
    elif report.get("class") == "SKY" and report.get("satellites"):
        sky = report

if tpv is not None:
    print("TPV", " ".join(value(tpv, k) for k in ("mode", "status", "lat", "lon", "altMSL", "geoidSep", "speed", "track",
                                              "magvar", "dgpsAge", "dgpsSta")),
          seconds_since_2000(tpv.get("time")))
if sky is not None:
    print("SKY", " ".join(value(sky, k) for k in ("pdop", "hdop", "vdop")))
    for s in sky["satellites"]:
        print("SAT", " ".join(value(s, k) for k in ("PRN", "el", "az", "ss")), 1 if s.get("used") else 0)
