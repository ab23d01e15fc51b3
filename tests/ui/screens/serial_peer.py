#!/usr/bin/python3
# The PC or chipset side of serial port 1 for the card screens' tests: opens
# a pseudo-terminal pair, prints the terminal side's path, then plays one
# part and prints what it saw, one "key=value" per line, its CRCs checked
# with crcmod's catalogue (never with the unit's own code).
#
#   serial_peer.py MODE SECONDS [STOPFILE]: at most SECONDS, and no longer
#   than the line stays quiet once STOPFILE exists.
#
#   serial_peer.py frame SECONDS     a framed program image (AA 55 02 ...)
#   serial_peer.py request SECONDS   the 9-byte user data request packets
#   serial_peer.py chipset-yes SECONDS     the loader download, "Y" per packet
#   serial_peer.py chipset-silent SECONDS  the same, never answering
#   serial_peer.py nmea SECONDS      counts "$GP" sentences
import os
import select
import sys
import time

import crcmod.predefined

crc8 = crcmod.predefined.mkCrcFun('crc-8-maxim')
crc16 = crcmod.predefined.mkCrcFun('crc-16')

mode = sys.argv[1]
limit = time.time() + float(sys.argv[2])
# Once this file exists the unit has done: what is still to come is there.
stop = sys.argv[3] if len(sys.argv) > 3 else None
master, terminal = os.openpty()
print(os.ttyname(terminal), flush=True)
buf = bytearray()


def fill(n):
    """Reads until buf holds n bytes; False at the time limit."""
    while len(buf) < n:
        left = limit - time.time()
        if left <= 0:
            return False
        r, _, _ = select.select([master], [], [], min(left, 0.2))
        if r:
            try:
                buf.extend(os.read(master, 65536))
            except OSError:
                time.sleep(0.05)
        elif stop and os.path.exists(stop):
            return False
    return True


def find(pattern, start=0):
    while True:
        at = buf.find(pattern, start)
        if at >= 0:
            return at
        if not fill(len(buf) + 1):
            return -1


def take(at, n):
    if not fill(at + n):
        return None
    out = bytes(buf[at:at + n])
    del buf[:at + n]
    return out


def skip_zeros():
    while True:
        if not fill(1):
            return False
        if buf[0] != 0:
            return True
        del buf[0]


if mode == 'frame':
    frames = 0
    while True:
        at = find(b'\xaa\x55\x02')
        if at < 0:
            break
        header = take(at, 9)
        if header is None:
            break
        size = header[3] << 16 | header[4] << 8 | header[5]
        body = take(0, size + 2)
        if body is None:
            print('truncated=1')
            break
        frames += 1
        print('type=%d' % header[6])
        print('product=%d' % header[7])
        print('size=%d' % size)
        print('crc8=%s' % ('ok' if crc8(header[:8]) == header[8] else 'bad'))
        crc = body[size] << 8 | body[size + 1]
        print('crc16=%s' % ('ok' if crc16(body[:size]) == crc else 'bad'))
        print('first=%d' % (body[0] if size else -1))
    print('frames=%d' % frames)
elif mode == 'request':
    count = 0
    while True:
        at = find(b'\xaa\x55\x07')
        if at < 0:
            break
        packet = take(at, 9)
        if packet is None:
            break
        count += 1
        print('zeros=%s' % ('ok' if packet[3:8] == b'\0' * 5 else 'bad'))
        print('crc8=%s' % ('ok' if crc8(packet[:8]) == packet[8] else 'bad'))
    print('requests=%d' % count)
elif mode.startswith('chipset'):
    answer = mode == 'chipset-yes'
    at = find(b'S\x00')
    head = take(at, 6) if at >= 0 else None
    if head is None:
        print('stage=none')
        sys.exit(0)
    loader = head[2] << 24 | head[3] << 16 | head[4] << 8 | head[5]
    body = take(0, loader + 4)
    print('loader=%d' % loader)
    print('loadertail=%s' % ('ok' if body and body[loader:] == b'\0' * 4 else 'bad'))
    skip_zeros()
    intro = take(0, 9)
    if intro is None or intro[:5] != b'$$$$?':
        print('intro=bad')
        sys.exit(0)
    image = intro[5] | intro[6] << 8 | intro[7] << 16 | intro[8] << 24
    print('image=%d' % image)
    got = 0
    packets = []
    while got < image:
        if not skip_zeros():
            break
        mark = take(0, 5)
        if mark != b'$$$$?':
            print('mark=bad')
            break
        n = min(image - got, 65536)
        data = take(0, n + 2)
        if data is None:
            break
        total = sum(data[:n]) & 0xFFFF
        packets.append(n)
        print('sum=%s' % ('ok' if data[n] | data[n + 1] << 8 == total else 'bad'))
        if not answer:
            break
        got += n
        os.write(master, b'Y')
    print('packets=%s' % ','.join(str(p) for p in packets))
    # Stay on the line until the unit is done with it.
    while time.time() < limit:
        time.sleep(0.2)
elif mode == 'nmea':
    count = 0
    while fill(len(buf) + 1):
        count = buf.count(b'$GP')
        if count >= 2:
            break
    print('sentences=%d' % count)
os.close(master)
