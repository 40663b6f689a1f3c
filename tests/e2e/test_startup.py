"""Start-up failures of the real program: no display, a failing random source,
closed standard descriptors. Each ends with status 101 and one failure report."""

import os
import re
import subprocess
import unittest

from harness import BINARY, FAILING_GETENTROPY, E2ETestCase

REPORT_HEADER = re.compile(r"^thread '([^']*)' \((\d+)\) failed at (.+):(\d+):(\d+):$", re.MULTILINE)
NOTE = "note: run with `OZC_BACKTRACE=1` environment variable to display a backtrace"
COULD_NOT_START = "could not start Ostrel Zul Console: "


def report_messages(stderr):
    """(thread name, message line) of every failure report in `stderr`."""
    lines = stderr.splitlines()
    found = []
    for index, line in enumerate(lines):
        match = REPORT_HEADER.match(line)
        if match:
            found.append((match.group(1), lines[index + 1] if index + 1 < len(lines) else ""))
    return found


class StartupFailureTest(E2ETestCase):
    start_sites = False

    def run_without_display(self, extra_env=None):
        app = self.start_app(display=False, extra_env=extra_env)
        return app.wait(30), app.stderr()

    def test_no_display_gives_one_report_and_status_101(self):
        status, stderr = self.run_without_display()
        self.assertEqual(status, 101, stderr)
        reports = report_messages(stderr)
        self.assertEqual(len(reports), 1, stderr)
        thread, message = reports[0]
        self.assertEqual(thread, "main")
        self.assertTrue(message.startswith(COULD_NOT_START), message)
        self.assertGreater(len(message), len(COULD_NOT_START))
        self.assertEqual(stderr.count(NOTE), 1)

    def test_arguments_and_environment_change_nothing(self):
        env = self.app_env(display=False)
        env.update({"OZC_CONSOLE_URL": "https://elsewhere.example/", "OZC_INVOKE_KEY": "x"})
        run = subprocess.run([BINARY, "--help", "https://elsewhere.example/"], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 101, run.stderr)
        reports = report_messages(run.stderr)
        self.assertEqual(len(reports), 1, run.stderr)
        self.assertTrue(reports[0][1].startswith(COULD_NOT_START))

    def test_backtrace_setting_replaces_the_note(self):
        status, stderr = self.run_without_display(extra_env={"OZC_BACKTRACE": "1"})
        self.assertEqual(status, 101)
        self.assertNotIn(NOTE, stderr)
        self.assertIn("stack backtrace:", stderr)

    def test_failing_random_source_stops_with_the_csprng_form(self):
        self.assertTrue(FAILING_GETENTROPY and os.path.exists(FAILING_GETENTROPY),
                        "OZC_FAILING_GETENTROPY does not name the stand-in library")
        app = self.start_app(display=True, extra_env={"LD_PRELOAD": FAILING_GETENTROPY})
        status = app.wait(30)
        stderr = app.stderr()
        self.assertEqual(status, 101, stderr)
        reports = report_messages(stderr)
        self.assertEqual(len(reports), 1, stderr)
        self.assertEqual(reports[0],
                         ("main", "unexpected error value: Csprng(Input/output error (os error 5))"))
        self.assertNotIn(COULD_NOT_START, stderr)

    def test_closed_standard_descriptors_change_no_status(self):
        for closed in ((2,), (0, 1, 2)):
            with self.subTest(closed=closed):
                process = subprocess.Popen(
                    [BINARY], env=self.app_env(display=False),
                    stdin=None, stdout=None, stderr=None,
                    preexec_fn=lambda: [os.close(fd) for fd in closed])
                self.assertEqual(process.wait(30), 101)

    def test_running_program_keeps_its_process_name(self):
        # Failures on the main thread name it 'main' (above); the process itself
        # keeps the program's name, cut by the kernel to 15 bytes.
        app = self.start_app(display=True)
        self.wait_for_window()
        comm = subprocess.run(["ps", "-o", "comm=", "-p", str(app.pid)],
                              capture_output=True, text=True, check=True).stdout.strip()
        self.assertEqual(comm, os.path.basename(BINARY)[:15])


if __name__ == "__main__":
    unittest.main()
