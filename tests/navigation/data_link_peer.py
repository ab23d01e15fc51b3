#!/usr/bin/python3
"""The PC program at the far end of the unit's data link, for its tests.

Opens a pseudo-terminal pair, prints the terminal side's path (which the unit
opens as port 1), then runs every exchange of the link's protocol and checks
every frame the unit sends with crcmod's CRC-8/MAXIM and CRC-16/ARC. Prints
one "ok <step>" line per finished step; ends with exit status 0 when all
passed, else prints "fail <why>" and ends with 1.
"""

import os
import select
import sys
import time
import tty

import crcmod.predefined

CRC8 = crcmod.predefined.mkCrcFun("crc-8-maxim")
CRC16 = crcmod.predefined.mkCrcFun("crc-16")
assert CRC8(b"123456789") == 0xA1 and CRC16(b"123456789") == 0xBB3D

USER_TO_UNIT = bytes((i * 7 + 3) & 0xFF for i in range(300))
USER_FROM_UNIT = bytes((i * 13 + 1) & 0xFF for i in range(500))


class Failed(Exception):
    pass


def frame(command, length, p1, p2):
    head = bytes([0xAA, 0x55, command, (length >> 16) & 0xFF, (length >> 8) & 0xFF, length & 0xFF, p1, p2])
    return head + bytes([CRC8(head)])


def with_crc16(payload):
    crc = CRC16(payload)
    return payload + bytes([crc >> 8, crc & 0xFF])


def block(number, fill):
    return with_crc16(bytes([number >> 8, number & 0xFF]) + bytes([fill]) * 1024)


class Link:
    def __init__(self, master):
        self.master = master
        self.pending = bytearray()

    def send(self, data):
        view = memoryview(data)
        while view:
            try:
                n = os.write(self.master, view)
            except BlockingIOError:
                select.select([], [self.master], [], 1.0)
                continue
            view = view[n:]

    def fill(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([self.master], [], [], left)
        if ready:
            try:
                chunk = os.read(self.master, 4096)
            except (BlockingIOError, OSError):
                return True
            self.pending += chunk
        return True

    def take(self, n, deadline):
        while len(self.pending) < n:
            if not self.fill(deadline):
                return None
        out = bytes(self.pending[:n])
        del self.pending[:n]
        return out

    def next_frame(self, seconds):
        """The next frame the unit sends: (command, payload), checked. Zero
        bytes between frames (a rate change puts them on the line) are
        skipped; anything else there is an error."""
        deadline = time.monotonic() + seconds
        while True:
            while self.pending[:1] == b"\x00":
                del self.pending[:1]
            if not self.pending and not self.fill(deadline):
                return None
            if not self.pending or self.pending[0] == 0:
                continue
            head = self.take(9, deadline)
            if head is None:
                return None
            if head[0] != 0xAA or head[1] != 0x55:
                raise Failed("stray bytes from the unit: " + head.hex())
            if CRC8(head[:8]) != head[8]:
                raise Failed("bad CRC-8 in " + head.hex())
            length = head[3] << 16 | head[4] << 8 | head[5]
            body = self.take(length + 2, deadline)
            if body is None:
                raise Failed("short payload after " + head.hex())
            if CRC16(body[:-2]) != (body[-2] << 8 | body[-1]):
                raise Failed("bad CRC-16 after " + head.hex())
            return head, body[:-2]

    def drain(self, seconds):
        deadline = time.monotonic() + seconds
        while self.fill(deadline):
            pass
        self.pending.clear()


def expect_ack(head_body):
    if head_body is None:
        raise Failed("no acknowledgement")
    head, body = head_body
    if head != frame(4, 1, 0xBA, 0xBE) or body != b"\x01":
        raise Failed("wrong acknowledgement " + head.hex() + body.hex())


def link_check(link):
    # The unit may still be opening its side: ask until it answers.
    for _ in range(50):
        link.send(b"\x13\xAA\x55\x04" + frame(4, 0, 0xBA, 0xBE))
        got = link.next_frame(0.2)
        if got is not None:
            expect_ack(got)
            link.drain(0.3)
            return
    raise Failed("the unit never answered the link check")


def run(link):
    link_check(link)
    print("ok link check", flush=True)

    link.send(frame(5, 3, 0, 0) + with_crc16(bytes([0x00, 0xE1, 0x00])))  # 57600
    time.sleep(0.2)
    link.send(frame(4, 0, 0xBA, 0xBE))
    expect_ack(link.next_frame(3))
    print("ok baud 57600", flush=True)

    link.send(frame(8, len(USER_TO_UNIT), 0, 0) + with_crc16(USER_TO_UNIT))
    time.sleep(0.3)
    link.send(frame(7, 0, 0, 0))
    got = link.next_frame(5)
    if got is None:
        raise Failed("no user data from the unit")
    head, body = got
    if head != frame(7, len(USER_FROM_UNIT), 0, 0) or body != USER_FROM_UNIT:
        raise Failed("wrong user data frame " + head.hex())
    print("ok user data", flush=True)

    # Five blocks at index 3 (57600): block 2 first goes out with a wrong
    # number, then with a bad CRC; the unit's status frame says where to
    # resume.
    link.send(frame(9, 3 << 16 | 5, 2, 63))
    time.sleep(0.2)
    bad = bytearray(block(2, 0x22))
    bad[600] ^= 0x40
    link.send(block(0, 0x00) + block(1, 0x11) + block(9, 0x99) + bytes(bad))
    status = link.next_frame(6)
    if status is None:
        raise Failed("no status frame")
    head, body = status
    if head != frame(9, 2, 0, 0) or body != b"\x00\x02":
        raise Failed("wrong status frame " + head.hex() + body.hex())
    link.send(block(2, 0x22) + block(3, 0x33) + block(4, 0x44))
    time.sleep(0.5)
    print("ok update", flush=True)

    link.drain(0.3)
    link.send(frame(4, 0, 0xBA, 0xBE))
    expect_ack(link.next_frame(3))
    print("ok after update", flush=True)


def main():
    master, terminal = os.openpty()
    tty.setraw(master)
    tty.setraw(terminal)
    os.set_blocking(master, False)
    print(os.ttyname(terminal), flush=True)
    link = Link(master)
    try:
        run(link)
    except Failed as e:
        print("fail " + str(e), flush=True)
        return 1
    print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
