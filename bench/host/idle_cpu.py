#!/usr/bin/env python3
"""CPU share of an idle emulator: the real program started headless (no
display) and with its window on a virtual X display, left alone, measured
over a window of seconds after it has settled. Prints the share of one core
and the context switches a second, in total and per thread, as the median of
the runs, and the goals (under 2 % of one core and under 80 switches a
second). Beside each run, over the same seconds, a plain C loop that sleeps
5 ms at a time is measured as the reference: an idle unit should cost well
under it.

    python3 bench/host/idle_cpu.py [--binary build/run/unitemu] [--runs 3] [--seconds 10]
"""

import argparse
import collections
import os
import shutil
import subprocess
import tempfile
import time

from unit_process import DEFAULT_BINARY, VirtualDisplay, find_binary, median, start_unit, usage

GOAL_PERCENT = 2.0
GOAL_SWITCHES = 80
SETTLE_SECONDS = 2

SLEEPER_SOURCE = r"""
#include <time.h>
int main(void) {
  const struct timespec step = {0, 5000000};
  for (;;) nanosleep(&step, 0);
}
"""


class Sleeper:
    """The reference: a C program that sleeps 5 ms at a time, for ever."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="sleeper_bench_")
        source = os.path.join(self.folder, "sleeper.c")
        binary = os.path.join(self.folder, "sleeper")
        with open(source, "w") as f:
            f.write(SLEEPER_SOURCE)
        subprocess.run(["cc", "-O2", "-o", binary, source], check=True)
        self.process = subprocess.Popen([binary])
        self.pid = self.process.pid

    def usage(self):
        """(cpu nanoseconds, context switches) so far"""
        return usage(f"/proc/{self.pid}")

    def close(self):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def measure(unit, seconds, sleeper):
    """({thread name: (cpu %, switches a second)}, total cpu %, total switches a second,
    (the sleeper's cpu %, its switches a second))"""
    before = unit.threads()
    sleeper_before = sleeper.usage()
    t0 = time.monotonic()
    time.sleep(seconds)
    after = unit.threads()
    sleeper_after = sleeper.usage()
    elapsed = time.monotonic() - t0
    reference = ((sleeper_after[0] - sleeper_before[0]) / 1e9 / elapsed * 100,
                 (sleeper_after[1] - sleeper_before[1]) / elapsed)
    per_name = collections.defaultdict(lambda: [0.0, 0.0])
    for tid, (name, cpu, switches) in after.items():
        _, cpu0, switches0 = before.get(tid, (name, 0, 0))
        per_name[name][0] += (cpu - cpu0) / 1e9 / elapsed * 100
        per_name[name][1] += (switches - switches0) / elapsed
    total_cpu = sum(v[0] for v in per_name.values())
    total_switches = sum(v[1] for v in per_name.values())
    return per_name, total_cpu, total_switches, reference


def run_mode(binary, model, display, runs, seconds):
    totals, switch_totals, sleeper_cpu, sleeper_switches = [], [], [], []
    threads = collections.defaultdict(lambda: ([], []))
    for run in range(runs):
        unit, _ = start_unit(binary, model, display)
        sleeper = Sleeper()
        time.sleep(SETTLE_SECONDS)
        try:
            per_name, total, switches, reference = measure(unit, seconds, sleeper)
        finally:
            sleeper.close()
        code = unit.stop()
        totals.append(total)
        switch_totals.append(switches)
        sleeper_cpu.append(reference[0])
        sleeper_switches.append(reference[1])
        for name, (cpu, sw) in per_name.items():
            threads[name][0].append(cpu)
            threads[name][1].append(sw)
        print(f"  run {run + 1}: {total:.2f} % of one core, {switches:.0f} switches/s, "
              f"exit code {code}; 5 ms sleeper: {reference[0]:.2f} %, "
              f"{reference[1]:.0f} switches/s")
    print(f"  {'thread':<16} {'cpu %':>7} {'switches/s':>11}")
    for name, (cpus, sws) in sorted(threads.items(), key=lambda kv: -median(kv[1][0])):
        print(f"  {name:<16} {median(cpus):7.2f} {median(sws):11.1f}")
    total = median(totals)
    switches = median(switch_totals)
    met = total < GOAL_PERCENT and switches < GOAL_SWITCHES and total < median(sleeper_cpu)
    print(f"  total: {total:.2f} % of one core, {switches:.0f} switches/s; 5 ms sleeper "
          f"{median(sleeper_cpu):.2f} %, {median(sleeper_switches):.0f} switches/s (goal under "
          f"{GOAL_PERCENT} %, under {GOAL_SWITCHES} switches/s and under the sleeper): "
          f"{'met' if met else 'NOT met'}")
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
