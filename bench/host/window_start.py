#!/usr/bin/env python3
"""Start-up of the emulator window: the real program started on a virtual X
display (no window manager), timed from its start to its window being
mapped; its resident memory and thread count 2 s later. Prints the median of
the runs and the goal (under 300 ms, under 30 MB).

    python3 bench/host/window_start.py [--binary build/run/unitemu] [--runs 5]
"""

import argparse
import time

from unit_process import DEFAULT_BINARY, VirtualDisplay, find_binary, median, start_unit

START_GOAL_MS = 300
RESIDENT_GOAL_MB = 30


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=DEFAULT_BINARY)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--model", default="Coast350")
    args = parser.parse_args()
    binary = find_binary(args.binary)

    display = VirtualDisplay()
    starts, residents, threads = [], [], []
    try:
        for run in range(args.runs):
            unit, mapped = start_unit(binary, args.model, display)
            time.sleep(2)
            starts.append((mapped - unit.started) * 1000)
            residents.append(unit.resident_kib() / 1024)
            threads.append(len(unit.threads()))
            code = unit.stop()
            print(f"run {run + 1}: start to window {starts[-1]:.0f} ms, "
                  f"resident {residents[-1]:.1f} MB, {threads[-1]} threads, exit code {code}")
    finally:
        display.close()

    start, resident = median(starts), median(residents)
    print(f"start to window: median {start:.0f} ms (goal under {START_GOAL_MS} ms): "
          f"{'met' if start < START_GOAL_MS else 'NOT met'}")
    print(f"resident after 2 s: median {resident:.1f} MB (goal under {RESIDENT_GOAL_MB} MB): "
          f"{'met' if resident < RESIDENT_GOAL_MB else 'NOT met'}")
    print(f"threads: median {median(threads):.0f}")


if __name__ == "__main__":
    main()
