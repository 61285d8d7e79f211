"""A start-to-close run of the program built with AddressSanitizer, with leak
checking on: the board sends, the window closes, nothing is left allocated."""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "x11"))
from xsession import Board  # noqa: E402

PANEL = os.environ.get("TVK41_PANEL", "build-asan/bin/tvk41-panel")


class LeakTest(unittest.TestCase):
    def test_start_receive_send_and_close_leak_nothing(self):
        board = Board()
        runtime = tempfile.mkdtemp()
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=board.config.name,
                   XDG_RUNTIME_DIR=runtime, ASAN_OPTIONS="detect_leaks=1:exitcode=23")
        try:
            panel = subprocess.Popen([PANEL], env=env, stderr=subprocess.PIPE, text=True)
            time.sleep(1.5)
            os.write(board.master, bytes(range(256)))
            time.sleep(0.5)
            panel.send_signal(signal.SIGTERM)
            _, errors = panel.communicate(timeout=60)
            self.assertNotIn("LeakSanitizer", errors, errors[-4000:])
            self.assertEqual(panel.returncode, 0, errors[-4000:])
        finally:
            board.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
