"""Faults the panel meets on a lab bench, tried on the real program: the board
vanishing mid-stream, the port held by another program, a device the user may
not open. Each gives one clear report and leaves the panel usable."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Board, Panel, Xvfb  # noqa: E402

PANEL = os.environ.get("TVK41_PANEL", "build/bin/tvk41-panel")
BUTTON_CENTRE = (320, 281)
BIT0_GLYPH = (66, 25)


def cpu_ns(pid):
    """Time the process has spent on a CPU, in nanoseconds, all threads."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total


def pixel(xvfb, x, y):
    out = xvfb.run("import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-").stdout
    return out.splitlines()[-1].split()[2]  # "#RRGGBB"


def wait_for(predicate, timeout=5.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.02)
    return False


class VanishingBoardTest(unittest.TestCase):
    def test_a_board_that_vanishes_mid_stream_is_reported_once(self):
        xvfb = Xvfb(dpi=120)
        board = Board()
        panel = Panel(PANEL, xvfb, board)
        try:
            os.write(board.master, bytes(range(256)) * 2)
            board.close()  # the cable is pulled while the board sends
            self.assertTrue(wait_for(lambda: "disconnected" in panel.stderr()), panel.stderr())
            report = panel.find_window("tvk41-panel")
            lines = panel.stderr().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith("tvk41-panel: COM1 (%s): the device was disconnected" % board.device))

            before = cpu_ns(panel.process.pid)
            time.sleep(2)
            used_ms = (cpu_ns(panel.process.pid) - before) / 1e6
            print("CPU after the hang-up: %.2f ms in 2 s" % used_ms, file=sys.stderr)
            self.assertLess(used_ms, 10)
            self.assertEqual(len(panel.windows_named("tvk41-panel")), 1)  # no stacked reports

            panel.keys("Return", window=report)
            left, top, _, _ = panel.geometry()
            self.assertEqual(pixel(xvfb, left + BIT0_GLYPH[0], top + BIT0_GLYPH[1]), "#008000")
            panel.click(*BIT0_GLYPH)  # the window still answers a click
            self.assertTrue(wait_for(lambda: pixel(xvfb, left + BIT0_GLYPH[0], top + BIT0_GLYPH[1]) == "#00FF00"))
            panel.click(*BUTTON_CENTRE)
            self.assertTrue(wait_for(lambda: "not open" in panel.stderr()))
            self.assertIn("COM1 (%s): the port is not open, so nothing was sent" % board.device, panel.stderr())
            panel.keys("Return", window=panel.find_window("tvk41-panel"))
            panel.close_window()
            self.assertEqual(panel.wait(), 0)
        finally:
            panel.kill()
            xvfb.stop()


class OffscreenPanel:
    """The panel without a display; SIGTERM closes its window the ordinary way."""

    def __init__(self, config_home, user_prefix=()):
        self.runtime = tempfile.mkdtemp()
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config_home, XDG_RUNTIME_DIR=self.runtime)
        if user_prefix:
            os.chown(self.runtime, 65534, 65534)
        self.stderr_file = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([*user_prefix, os.path.abspath(PANEL)], env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr_file)

    def stderr(self):
        self.stderr_file.seek(0)
        return self.stderr_file.read()

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        code = self.process.wait(timeout=10)
        shutil.rmtree(self.runtime, ignore_errors=True)
        return code

    def __del__(self):
        self.stderr_file.close()


class PortProblemsTest(unittest.TestCase):
    def reports(self, panel, settle=1.0):
        time.sleep(settle)
        return [line for line in panel.stderr().splitlines() if line.startswith("tvk41-panel: ")]

    def test_a_port_held_by_another_program_is_reported_as_busy(self):
        board = Board()
        first = OffscreenPanel(board.config.name)
        try:
            time.sleep(0.5)  # the first panel opens the port
            second = OffscreenPanel(board.config.name)
            reports = self.reports(second)
            self.assertEqual(len(reports), 1, reports)
            self.assertIn("COM1 (%s): device busy; another program is using it" % board.device, reports[0])
            self.assertIsNone(second.process.poll())  # the window runs on with the port closed
            self.assertEqual(second.close(), 0)
            self.assertEqual(self.reports(first, 0), [])
            # The first panel still has the line.
            os.write(board.master, b"\x01")
            self.assertEqual(first.close(), 0)
        finally:
            board.close()

    def test_a_device_the_user_may_not_open_gets_the_dialout_hint(self):
        board = Board()
        try:
            if os.geteuid() == 0:
                # As root every device opens: try as an unprivileged user.
                for path in (board.config.name, os.path.join(board.config.name, "tvk41-panel"),
                             os.path.join(board.config.name, "tvk41-panel", "dosdevices")):
                    os.chmod(path, 0o755)
                os.chmod(board.device, 0o600)
                prefix = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")
            else:
                os.chmod(board.device, 0)
                prefix = ()
            panel = OffscreenPanel(board.config.name, prefix)
            reports = self.reports(panel)
            self.assertEqual(len(reports), 1, reports)
            self.assertIn("COM1 (%s): permission denied; add your user to the dialout group" % board.device, reports[0])
            self.assertEqual(panel.close(), 0)
        finally:
            board.close()

    def test_sigterm_closes_the_window_and_releases_the_port(self):
        board = Board()
        try:
            panel = OffscreenPanel(board.config.name)
            time.sleep(0.5)
            self.assertEqual(panel.close(), 0)
            self.assertEqual(self.reports(panel, 0), [])
            # Released: the device opens exclusively again.
            again = OffscreenPanel(board.config.name)
            self.assertEqual(self.reports(again), [])
            self.assertEqual(again.close(), 0)
        finally:
            board.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
