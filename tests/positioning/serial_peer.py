#!/usr/bin/env python3
"""The far ends of the unit's serial lines in the SerialServer's tests.

Opens N pseudo-terminal pairs, prints "ports <path> ..." (the terminal sides,
which the unit opens as its serial devices), then follows one command a line
on standard input and answers each with one line:

  w <line> <hex>              write the bytes to the line at once   -> "ok"
  r <line> <count> <ms>       read until count bytes came or ms passed -> hex
  q                           end

Hex answers are "-" when nothing came. Terminal sides stay open here too, so
that a line stays up while the unit closes and reopens its side.
"""

import os
import select
import sys
import time
import tty


def read_line(master, count, ms):
    got = bytearray()
    deadline = time.monotonic() + ms / 1000.0
    while len(got) < count:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([master], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(master, count - len(got))
        except BlockingIOError:
            continue
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    return bytes(got)


def write_line(master, data):
    view = memoryview(data)
    while view:
        try:
            n = os.write(master, view)
        except BlockingIOError:
            select.select([], [master], [], 1.0)
            continue
        view = view[n:]


def main():
    lines = int(sys.argv[1])
    masters, terminals, paths = [], [], []
    for _ in range(lines):
        master, terminal = os.openpty()
        tty.setraw(terminal)
        os.set_blocking(master, False)
        masters.append(master)
        terminals.append(terminal)
        paths.append(os.ttyname(terminal))
    print("ports " + " ".join(paths), flush=True)
    for command in sys.stdin:
        words = command.split()
        if not words:
            continue
        if words[0] == "q":
            break
        if words[0] == "w":
            data = bytes.fromhex(words[2]) if len(words) > 2 else b""
            write_line(masters[int(words[1])], data)
            print("ok", flush=True)
        elif words[0] == "r":
            got = read_line(masters[int(words[1])], int(words[2]), int(words[3]))
            print(got.hex() if got else "-", flush=True)
        else:
            print("?", flush=True)


if __name__ == "__main__":
    main()
