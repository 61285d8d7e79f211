"""Plumbing for tests that need a real X server: a private Xvfb at 120 dots
per inch, a board on a raw pseudo-terminal, the panel as a real process, and
real input events through XTest (xdotool)."""
import ctypes
import os
import subprocess
import tempfile
import time
import tty


class Xvfb:
    def __init__(self, dpi=120, size="1280x1024x24"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-dpi", str(dpi), "-nolisten", "tcp",
             "-noreset"], pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    def env(self):
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True, check=check, timeout=20)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class Board:
    """The board's end of a raw pseudo-terminal pair, and a private device
    map whose COM1 leads to the terminal."""

    def __init__(self, point_com1_at=None):
        self.master, slave = os.openpty()
        tty.setraw(self.master)
        tty.setraw(slave)
        self.device = os.ttyname(slave)
        os.close(slave)
        os.set_blocking(self.master, False)
        self.config = tempfile.TemporaryDirectory()
        mapdir = os.path.join(self.config.name, "tvk41-panel", "dosdevices")
        os.makedirs(mapdir)
        os.symlink(point_com1_at or self.device, os.path.join(mapdir, "com1"))

    def receive(self, count, timeout=3.0):
        data = b""
        deadline = time.monotonic() + timeout
        while len(data) < count and time.monotonic() < deadline:
            try:
                data += os.read(self.master, 4096)
            except (BlockingIOError, OSError):
                time.sleep(0.01)
        return data

    def close(self):
        os.close(self.master)
        self.config.cleanup()


class Panel:
    def __init__(self, binary, xvfb, board):
        self.xvfb = xvfb
        env = xvfb.env()
        env["XDG_CONFIG_HOME"] = board.config.name
        env.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp())
        self._stderr = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=self._stderr, text=True)
        self.window = self.find_window("Example Program tvk41")

    def find_window(self, name, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xvfb.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name, check=False)
            if found.returncode == 0 and found.stdout.split():
                return found.stdout.split()[0]
            time.sleep(0.05)
        raise AssertionError("no window named %r appeared" % name)

    def windows_named(self, name):
        found = self.xvfb.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name, check=False)
        return found.stdout.split()

    def geometry(self, window=None):
        info = self.xvfb.run("xwininfo", "-id", window or self.window).stdout
        values = {}
        for line in info.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    values[key] = int(line.split(":")[1])
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])

    def click(self, x, y):
        """A real left click at client coordinates of the main window."""
        left, top, _, _ = self.geometry()
        self.xvfb.run("xdotool", "mousemove", str(left + x), str(top + y), "click", "1")
        time.sleep(0.05)

    def keys(self, *names, window=None):
        """Real key presses, to the given window (the main one by default)."""
        self.xvfb.run("xdotool", "windowfocus", "--sync", window or self.window)
        self.xvfb.run("xdotool", "key", *names)
        time.sleep(0.05)

    def close_window(self, window=None):
        send_delete_window(self.xvfb.display, int(window or self.window))

    def stderr(self):
        self._stderr.seek(0)
        return self._stderr.read()

    def wait(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._stderr.close()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display, window):
    """Asks a window to close, as a window manager's close button does."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    event = _Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)
