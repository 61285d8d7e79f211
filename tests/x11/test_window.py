"""The panel in a real window on a real X server, driven by real input events."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Board, Panel, Xvfb  # noqa: E402

PANEL = os.environ.get("TVK41_PANEL", "build/bin/tvk41-panel")

# Client coordinates of lamp i (bit i), as the design places them.
LAMP_TOPS = [10, 39, 69, 98, 128, 158, 187, 217]
LAMP_HEIGHTS = [31, 31, 31, 31, 31, 30, 31, 30]
LAMP_LEFT, LAMP_WIDTH = 10, 154
BUTTON_CENTRE = (226 + 189 // 2, 266 + 31 // 2)
CAPTION_WIDTH = 30  # "bit 0" in the window's 14-pixel sans face, near enough


def lamp_regions(bit):
    """Points on the glyph, on the caption and on the empty part of a lamp."""
    y = LAMP_TOPS[bit] + LAMP_HEIGHTS[bit] // 2
    group = 20 + 5 + CAPTION_WIDTH
    glyph_left = LAMP_LEFT + (LAMP_WIDTH - group) // 2
    return {"glyph": (glyph_left + 10, y), "caption": (glyph_left + 25 + CAPTION_WIDTH // 2, y),
            "empty": (LAMP_LEFT + 4, y)}


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.xvfb = Xvfb(dpi=120)
        self.board = Board()
        self.panel = Panel(PANEL, self.xvfb, self.board)

    def tearDown(self):
        self.panel.kill()
        self.board.close()
        self.xvfb.stop()

    def press_send_and_get(self):
        self.panel.click(*BUTTON_CENTRE)
        return self.board.receive(1)

    def test_window_has_its_caption_place_and_size(self):
        self.assertEqual(self.panel.geometry(), (235, 207, 539, 350))
        name = self.xvfb.run("xdotool", "getwindowname", self.panel.window).stdout.strip()
        self.assertEqual(name, "Example Program tvk41")

    def test_each_click_on_a_lamp_inverts_it_once(self):
        self.assertEqual(self.press_send_and_get(), b"\x00")
        expected = 0
        for bit in (0, 2, 7):
            for region, point in lamp_regions(bit).items():
                with self.subTest(bit=bit, region=region):
                    self.panel.click(*point)
                    expected ^= 1 << bit
                    self.assertEqual(self.press_send_and_get(), bytes([expected]))
        self.assertEqual(self.board.receive(1, timeout=0.2), b"")  # one byte per press, no more

    def test_tab_never_stops_at_a_lamp_or_the_meter(self):
        self.panel.click(*lamp_regions(1)["glyph"])  # bit 1 on
        for presses in (1, 2, 5, 11):
            with self.subTest(tabs=presses):
                self.panel.keys(*(["Tab"] * presses), "space")
                self.assertEqual(self.board.receive(1), b"\x02")

    def test_closing_the_window_ends_the_program_with_0(self):
        self.panel.close_window()
        self.assertEqual(self.panel.wait(), 0)
        self.assertEqual(self.panel.stderr(), "")


class DensityTest(unittest.TestCase):
    def test_on_a_192_dpi_screen_window_and_controls_grow_by_1_6(self):
        xvfb = Xvfb(dpi=192, size="1920x1200x24")
        board = Board()
        panel = None
        try:
            panel = Panel(PANEL, xvfb, board)
            self.assertEqual(panel.geometry(), (376, 331, 862, 560))
            # Bit 0's glyph has moved with it: a click there still lights the lamp.
            glyph = lamp_regions(0)["glyph"]
            panel.click(round(glyph[0] * 1.6), round(glyph[1] * 1.6))
            panel.click(round(BUTTON_CENTRE[0] * 1.6), round(BUTTON_CENTRE[1] * 1.6))
            self.assertEqual(board.receive(1), b"\x01")
        finally:
            if panel:
                panel.kill()
            board.close()
            xvfb.stop()


class XftDpiTest(unittest.TestCase):
    """A desktop's chosen density (Xft.dpi) scales the window once: Qt's own
    density scaling, which would come on top, stays off."""

    def window_with_xft_dpi(self, server_dpi, xft_dpi):
        xvfb = Xvfb(dpi=server_dpi, size="1920x1200x24")
        board = Board()
        panel = None
        try:
            xvfb.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                     "Xft.dpi:\t%d\n" % xft_dpi)
            panel = Panel(PANEL, xvfb, board)
            return panel.geometry()
        finally:
            if panel:
                panel.kill()
            board.close()
            xvfb.stop()

    def test_xft_dpi_120_keeps_the_design_size(self):
        self.assertEqual(self.window_with_xft_dpi(96, 120), (235, 207, 539, 350))

    def test_xft_dpi_192_scales_by_1_6_and_no_more(self):
        self.assertEqual(self.window_with_xft_dpi(96, 192), (376, 331, 862, 560))


class WindowManagerTest(unittest.TestCase):
    """With a window manager the stored size is the outer one, frame included."""

    def test_the_frame_is_539_by_350_at_235_207(self):
        xvfb = Xvfb(dpi=120)
        board = Board()
        wm = subprocess.Popen(["openbox"], env=xvfb.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        panel = None
        try:
            time.sleep(0.5)  # the window manager takes the screen
            panel = Panel(PANEL, xvfb, board)
            deadline = time.monotonic() + 10
            outer = None
            while time.monotonic() < deadline:
                extents = xvfb.run("xprop", "-id", panel.window, "_NET_FRAME_EXTENTS", check=False).stdout
                if "=" in extents:
                    left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
                    x, y, width, height = panel.geometry()
                    outer = (x - left, y - top, width + left + right, height + top + bottom)
                    if outer[2:] == (539, 350):
                        break
                time.sleep(0.05)
            self.assertIsNotNone(outer, "the window manager gave no frame")
            self.assertGreater(top, 0)
            self.assertEqual(outer, (235, 207, 539, 350))
        finally:
            if panel:
                panel.kill()
            wm.terminate()
            wm.wait()
            board.close()
            xvfb.stop()


class StartWithoutBoardTest(unittest.TestCase):
    def test_a_failed_open_is_reported_once_and_the_window_runs_on(self):
        xvfb = Xvfb(dpi=120)
        board = Board(point_com1_at="/nonexistent/ttyUSB3")
        panel = None
        try:
            panel = Panel(PANEL, xvfb, board)
            report = panel.find_window("tvk41-panel")
            self.assertEqual(len(panel.windows_named("tvk41-panel")), 1)
            self.assertEqual(panel.geometry(), (235, 207, 539, 350))
            # The report is modal: dismiss it, then "Send and Get" says the port is not open.
            panel.keys("Return", window=report)
            self.assertEqual(panel.windows_named("tvk41-panel"), [])
            panel.click(*BUTTON_CENTRE)
            panel.keys("Return", window=panel.find_window("tvk41-panel"))
            panel.close_window()
            self.assertEqual(panel.wait(), 0)
            lines = panel.stderr().splitlines()
            self.assertEqual(len(lines), 2, lines)
            self.assertTrue(lines[0].startswith("tvk41-panel: COM1 (/nonexistent/ttyUSB3): no such device"), lines)
            self.assertIn("COM1 (/nonexistent/ttyUSB3): the port is not open, so nothing was sent", lines[1])
        finally:
            if panel:
                panel.kill()
            board.close()
            xvfb.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
