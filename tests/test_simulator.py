"""The board simulator: it points COM1 at its terminal, answers each output
byte with one sample at the line's pace, prints the byte as bits, and puts
the device map back when it is stopped."""
import os
import select
import signal
import subprocess
import sys
import tempfile
import time
import tty
import unittest

SIM = os.environ.get("TVK41_SIM", "build/bin/tvk41-sim")


class SimulatorTest(unittest.TestCase):
    def start(self, *args):
        self.config = tempfile.TemporaryDirectory()
        self.entry = os.path.join(self.config.name, "tvk41-panel", "dosdevices", "com1")
        env = dict(os.environ, XDG_CONFIG_HOME=self.config.name)
        self.sim = subprocess.Popen([SIM, *args], env=env, stdout=subprocess.PIPE, text=True)
        self.assertIn("tvk41-sim: board on", self.sim.stdout.readline())
        self.line = os.open(os.readlink(self.entry), os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.line)

    def tearDown(self):
        if self.sim.poll() is None:
            self.sim.kill()
        self.sim.wait()
        self.sim.stdout.close()
        os.close(self.line)
        self.config.cleanup()

    def read(self, count, timeout=2.0):
        data = b""
        deadline = time.monotonic() + timeout
        while len(data) < count and time.monotonic() < deadline:
            if select.select([self.line], [], [], 0.05)[0]:
                data += os.read(self.line, 64)
        return data

    def test_echo_answers_each_byte_and_prints_its_bits(self):
        self.start("--input", "echo")
        for value in (0x05, 0x80, 0xFF, 0x00):
            os.write(self.line, bytes([value]))
            self.assertEqual(self.read(1), bytes([value]))
            self.assertEqual(self.sim.stdout.readline().strip(), "received 0x%02X %s" % (value, format(value, "08b")))

    def test_answers_are_paced_at_the_line_rate(self):
        self.start("--input", "ramp")
        os.write(self.line, bytes(50))
        answers, first, last = b"", None, None
        deadline = time.monotonic() + 5
        while len(answers) < 50 and time.monotonic() < deadline:
            if select.select([self.line], [], [], 0.05)[0]:
                answers += os.read(self.line, 64)
                last = time.monotonic()
                first = first or last
        self.assertEqual(answers, bytes((5 * i) & 0xFF for i in range(50)))
        # 49 character times between the first answer and the last; unpaced,
        # they would arrive together. The margin covers the reader's own delay.
        self.assertGreaterEqual(last - first, 0.9 * 49 * 10 / 9600)

    def test_unprompted_samples_and_restoring_the_map(self):
        self.config_before = None
        self.start("--rate", "100")
        self.assertEqual(len(self.read(10, timeout=2)), 10)
        self.sim.send_signal(signal.SIGTERM)
        self.assertEqual(self.sim.wait(timeout=5), 0)
        self.assertFalse(os.path.lexists(self.entry))


if __name__ == "__main__":
    unittest.main(verbosity=2)
