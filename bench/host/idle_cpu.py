#!/usr/bin/env python3
"""CPU share of an idle emulator: the real program started headless (no
display) and with its window on a virtual X display, left alone, measured
over a window of seconds after it has settled. Prints the share of one core
and the context switches a second, in total and per thread, as the median of
the runs, and the goal (under 2 % of one core).

    python3 bench/host/idle_cpu.py [--binary build/run/unitemu] [--runs 3] [--seconds 10]
"""

import argparse
import collections
import time

from unit_process import DEFAULT_BINARY, VirtualDisplay, find_binary, median, start_unit

GOAL_PERCENT = 2.0
SETTLE_SECONDS = 2


def measure(unit, seconds):
    """({thread name: (cpu %, switches a second)}, total cpu %, total switches a second)"""
    before = unit.threads()
    t0 = time.monotonic()
    time.sleep(seconds)
    after = unit.threads()
    elapsed = time.monotonic() - t0
    per_name = collections.defaultdict(lambda: [0.0, 0.0])
    for tid, (name, cpu, switches) in after.items():
        _, cpu0, switches0 = before.get(tid, (name, 0, 0))
        per_name[name][0] += (cpu - cpu0) / 1e9 / elapsed * 100
        per_name[name][1] += (switches - switches0) / elapsed
    total_cpu = sum(v[0] for v in per_name.values())
    total_switches = sum(v[1] for v in per_name.values())
    return per_name, total_cpu, total_switches


def run_mode(binary, model, display, runs, seconds):
    totals, switch_totals = [], []
    threads = collections.defaultdict(lambda: ([], []))
    for run in range(runs):
        unit, _ = start_unit(binary, model, display)
        time.sleep(SETTLE_SECONDS)
        per_name, total, switches = measure(unit, seconds)
        code = unit.stop()
        totals.append(total)
        switch_totals.append(switches)
        for name, (cpu, sw) in per_name.items():
            threads[name][0].append(cpu)
            threads[name][1].append(sw)
        print(f"  run {run + 1}: {total:.2f} % of one core, {switches:.0f} switches/s, "
              f"exit code {code}")
    print(f"  {'thread':<16} {'cpu %':>7} {'switches/s':>11}")
    for name, (cpus, sws) in sorted(threads.items(), key=lambda kv: -median(kv[1][0])):
        print(f"  {name:<16} {median(cpus):7.2f} {median(sws):11.1f}")
    total = median(totals)
    print(f"  total: {total:.2f} % of one core, {median(switch_totals):.0f} switches/s "
          f"(goal under {GOAL_PERCENT} %): {'met' if total < GOAL_PERCENT else 'NOT met'}")
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=DEFAULT_BINARY)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--model", default="Coast350")
    parser.add_argument("--mode", choices=("both", "headless", "window"), default="both")
    args = parser.parse_args()
    binary = find_binary(args.binary)

    if args.mode in ("both", "headless"):
        print(f"headless, {args.seconds:.0f} s idle:")
        run_mode(binary, args.model, None, args.runs, args.seconds)
    if args.mode in ("both", "window"):
        display = VirtualDisplay()
        try:
            print(f"window on a virtual display, {args.seconds:.0f} s idle:")
            run_mode(binary, args.model, display, args.runs, args.seconds)
        finally:
            display.close()


if __name__ == "__main__":
    main()
