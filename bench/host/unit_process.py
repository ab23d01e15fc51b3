"""Starting the real emulator for the host benchmarks: a virtual X display,
the program under a model's name in a folder of its own, and what /proc
tells about it while it runs."""

import ctypes
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_BINARY = os.path.join(ROOT, "build", "run", "unitemu")

# Xlib event numbers and masks used here.
_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def find_binary(path):
    if not os.access(path, os.X_OK):
        raise SystemExit(
            f"{path} is not built; build it optimised first:\n"
            "  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "
            "-DUNIT_SANITIZE=OFF -DUNIT_TESTS=OFF -DUNIT_BENCHMARKS=OFF\n"
            "  cmake --build build/run --target unitemu")
    return os.path.abspath(path)


class VirtualDisplay:
    """Xvfb on a free display number, without a window manager."""

    def __init__(self, width=1280, height=1024):
        if shutil.which("Xvfb") is None:
            raise SystemExit("Xvfb is missing (scripts/deps.sh installs it)")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.close()
            raise SystemExit("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


class MapWatcher:
    """Tells when a top-level window is mapped on a display (no window
    manager: the program's windows are the root's children)."""

    def __init__(self, display_name):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise SystemExit(f"cannot open display {display_name}")
        root = self.x.XDefaultRootWindow(self.display)
        self.x.XSelectInput(self.display, root, _SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.display)
        self.fd = self.x.XConnectionNumber(self.display)

    def wait_for_map(self, timeout):
        """The monotonic time of the next map of a top-level window, or None."""
        event = (ctypes.c_long * 24)()
        deadline = time.monotonic() + timeout
        while True:
            while self.x.XPending(self.display) > 0:
                self.x.XNextEvent(self.display, event)
                if event[0] & 0xFFFFFFFF == _MAP_NOTIFY:
                    return time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)

    def close(self):
        self.x.XCloseDisplay(self.display)


def usage(proc_path):
    """(cpu nanoseconds, context switches) so far of the process or thread at
    proc_path (/proc/<pid> or /proc/<pid>/task/<tid>)"""
    with open(f"{proc_path}/schedstat") as f:
        cpu_ns = int(f.read().split()[0])
    switches = 0
    with open(f"{proc_path}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                switches += int(line.split()[1])
    return cpu_ns, switches


class Unit:
    """The emulator started under a model's name from a fresh folder, its
    standard error kept in a file there."""

    def __init__(self, binary, model="Coast350", display=None, extra_env=None):
        self.folder = tempfile.mkdtemp(prefix="unit_bench_")
        link = os.path.join(self.folder, model)
        os.symlink(binary, link)
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"):
            env.pop(name, None)
        if display:
            env["DISPLAY"] = display
        env.update(extra_env or {})
        self.error_path = os.path.join(self.folder, "stderr.txt")
        with open(self.error_path, "wb") as err:
            self.started = time.monotonic()
            self.process = subprocess.Popen([link], env=env, stdout=subprocess.DEVNULL,
                                            stderr=err, cwd=self.folder)
        self.pid = self.process.pid

    def stderr(self):
        with open(self.error_path, "r", errors="replace") as f:
            return f.read()

    def resident_kib(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def threads(self):
        """{thread id: (name, cpu nanoseconds, context switches)}"""
        result = {}
        base = f"/proc/{self.pid}/task"
        for tid in os.listdir(base):
            try:
                with open(f"{base}/{tid}/comm") as f:
                    name = f.read().strip()
                cpu_ns, switches = usage(f"{base}/{tid}")
            except (FileNotFoundError, ProcessLookupError):
                continue
            result[tid] = (name, cpu_ns, switches)
        return result

    def stop(self):
        """Ends the program with SIGTERM; its exit code (None when it had to be killed)."""
        code = None
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                code = self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        else:
            code = self.process.returncode
        shutil.rmtree(self.folder, ignore_errors=True)
        return code


def start_unit(binary, model, display=None):
    """Starts the unit; on a display, waits until its window is mapped.
    Returns the unit and the monotonic time of the map (None headless)."""
    watcher = MapWatcher(display.name) if display else None
    unit = Unit(binary, model, display=display.name if display else None)
    if watcher is None:
        return unit, None
    mapped = watcher.wait_for_map(timeout=20)
    watcher.close()
    if mapped is None:
        print(unit.stderr(), file=sys.stderr)
        unit.stop()
        raise SystemExit("no window was mapped within 20 s")
    return unit, mapped


def median(values):
    return statistics.median(values) if values else float("nan")
