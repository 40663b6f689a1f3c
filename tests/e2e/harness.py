"""End-to-end harness: a private Xvfb, a local test console on loopback (plus a
second loopback origin playing a foreign site), and the real program started
as a process and driven with xdotool and window-manager close requests.

The e2e build of the program has the test console's address compiled in:
http://127.0.0.1:$OZC_TEST_CONSOLE_PORT/. The foreign site listens on the next port.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BINARY = os.environ.get("OZC_E2E_BINARY", "")
SEND_CLOSE = os.environ.get("OZC_SEND_CLOSE", "")
FAILING_GETENTROPY = os.environ.get("OZC_FAILING_GETENTROPY", "")
CONSOLE_PORT = int(os.environ.get("OZC_TEST_CONSOLE_PORT", "47831"))
FOREIGN_PORT = CONSOLE_PORT + 1
CONSOLE_ORIGIN = f"http://127.0.0.1:{CONSOLE_PORT}"
FOREIGN_ORIGIN = f"http://127.0.0.1:{FOREIGN_PORT}"
WINDOW_TITLE = "Ostrel Zul Admin"
# Set for a program built with the sanitizers, which command two runs some tests against.
SANITIZED_PROGRAM = os.environ.get("OZC_E2E_SANITIZED") == "1"
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
# What a sanitized program writes when it finds a fault.
SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error: ")

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _read_page_names():
    """The page-visible names, read from their one definition in the C++ source."""
    with open(os.path.join(SOURCE_DIR, "src", "bridge", "page_names.h")) as f:
        source = f.read()
    return dict(re.findall(r'constexpr std::string_view (k\w+) = "([^"]*)";', source))


# kPageObject, kInvokeKeyHeader, kChannelFetchCommand, ... as the program has them.
PAGE_NAMES = _read_page_names()
PAGE_OBJECT = PAGE_NAMES["kPageObject"]

# Served as /harness.js on both origins: report(kind, data) posts to the page's own server.
REPORT_SCRIPT = """
window.report = function (kind, data) {
  return fetch('/report', {method: 'POST', headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({kind: kind, data: data === undefined ? null : data,
                          origin: location.origin, path: location.pathname})});
};
"""

DEFAULT_PAGE = """<!doctype html><html><head><title>Test console</title>
<script src="/harness.js"></script></head>
<body><h1>Test console</h1>
<script>window.addEventListener('load', () => report('load', {
  width: window.innerWidth, height: window.innerHeight}));</script>
</body></html>"""


class Reports:
    """What pages posted to /report, in arrival order, with a way to wait for one."""

    def __init__(self):
        self._items = []
        self._cond = threading.Condition()

    def add(self, item):
        with self._cond:
            item["received"] = time.monotonic()
            self._items.append(item)
            self._cond.notify_all()

    def all(self, kind=None):
        with self._cond:
            return [r for r in self._items if kind is None or r["kind"] == kind]

    def clear(self):
        with self._cond:
            self._items.clear()

    def wait(self, kind, predicate=None, timeout=20.0, count=1):
        """Waits until `count` reports of `kind` (matching `predicate`) have arrived."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                found = [r for r in self._items
                         if r["kind"] == kind and (predicate is None or predicate(r))]
                if len(found) >= count:
                    return found[count - 1] if count == 1 else found[:count]
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(
                        f"no report {kind!r} within {timeout}s; got {[r['kind'] for r in self._items]}")
                self._cond.wait(remaining)


class Site:
    """A small HTTP server on loopback serving pages set by the test."""

    def __init__(self, port, reports):
        self.pages = {}  # path -> (content type, body bytes, extra headers, status, delay in seconds)
        self.requests = []  # (method, path) in arrival order
        self.reports = reports
        site = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _send(self, status, content_type, body, headers=None):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                for name, value in (headers or {}).items():
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                site.requests.append(("GET", self.path))
                if path == "/harness.js":
                    return self._send(200, "application/javascript", REPORT_SCRIPT.encode())
                page = site.pages.get(path)
                if page is None and path == "/":
                    page = ("text/html; charset=utf-8", DEFAULT_PAGE.encode(), {}, 200, 0)
                if page is None:
                    return self._send(404, "text/plain", b"not found")
                content_type, body, headers, status, delay = page
                if delay:
                    time.sleep(delay)
                self._send(status, content_type, body, headers)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                site.requests.append(("POST", self.path))
                if self.path == "/report":
                    try:
                        site.reports.add(json.loads(body))
                    except ValueError:
                        site.reports.add({"kind": "bad-report", "data": body.decode("latin-1")})
                    return self._send(204, "text/plain", b"")
                self._send(404, "text/plain", b"not found")

        class Server(ThreadingHTTPServer):
            allow_reuse_address = True
            daemon_threads = True

            def handle_error(self, request, client_address):
                # The program dropping a response it does not want (an ignored download) is no fault.
                if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
                    return
                super().handle_error(request, client_address)

        self.server = Server(("127.0.0.1", port), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def page(self, path, html, content_type="text/html; charset=utf-8", headers=None, status=200, delay=0.0):
        body = html.encode() if isinstance(html, str) else html
        self.pages[path] = (content_type, body, headers or {}, status, delay)

    def redirect(self, path, location, delay=0.0):
        self.page(path, "", content_type="text/plain", headers={"Location": location}, status=302, delay=delay)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Xvfb:
    """A private X server on a free display number."""

    def __init__(self, size="1920x1080x24"):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


class App:
    """The real program as a process under the test's display and home folder."""

    def __init__(self, env, binary=BINARY, extra_env=None, stdin=None, unread_stderr_pipe=False):
        self.stderr_path = tempfile.mktemp(prefix="ozc-stderr-")
        self._stderr = open(self.stderr_path, "wb")
        # A pipe whose reading end stays open and unread, as under a launcher that never drains it.
        self.unread_stderr_pipe = unread_stderr_pipe
        self._unread_pipe = os.pipe() if unread_stderr_pipe else None
        stderr = self._unread_pipe[1] if self._unread_pipe else self._stderr
        full_env = dict(env)
        full_env.update(extra_env or {})
        self.process = subprocess.Popen([binary], env=full_env, stdin=stdin or subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=stderr)
        if self._unread_pipe:
            os.close(self._unread_pipe[1])
        self.pid = self.process.pid

    def wait(self, timeout=15.0):
        """Waits for the process to end and gives its exit status."""
        return self.process.wait(timeout)

    def stderr(self):
        self._stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def kill(self):
        # WebKit's helper processes end on their own; make sure none is left
        # behind. They are found before the program goes, while they are still its children.
        helpers = descendants(self.pid)
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        for pid in helpers:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def pss_kib(self, helpers=True):
        """Proportional set size of the program and (unless `helpers` is false) its helper processes, in KiB."""
        total = 0
        for pid in [self.pid] + (descendants(self.pid) if helpers else []):
            try:
                with open(f"/proc/{pid}/smaps_rollup") as f:
                    for line in f:
                        if line.startswith("Pss:"):
                            total += int(line.split()[1])
            except OSError:
                continue
        return total

    def close(self):
        self.kill()
        if self._unread_pipe:
            os.close(self._unread_pipe[0])
        self._stderr.close()
        try:
            os.unlink(self.stderr_path)
        except FileNotFoundError:
            pass


def descendants(pid):
    """Process ids whose parent chain leads to `pid`."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except (OSError, IndexError):
            continue
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


class E2ETestCase(unittest.TestCase):
    """Gives each test a display, the two loopback sites, a fresh home folder and helpers."""

    start_sites = True

    def setUp(self):
        if not BINARY or not os.path.exists(BINARY):
            self.fail("OZC_E2E_BINARY does not name the e2e build of the program")
        self.xvfb = Xvfb()
        self.addCleanup(self.xvfb.close)
        self.home = tempfile.mkdtemp(prefix="ozc-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.reports = Reports()
        if self.start_sites:
            self.console = Site(CONSOLE_PORT, self.reports)
            self.addCleanup(self.console.close)
            self.foreign = Site(FOREIGN_PORT, self.reports)
            self.addCleanup(self.foreign.close)
        self.apps = []
        self.addCleanup(self._close_apps)

    def _close_apps(self):
        reports = []
        for app in self.apps:
            if not app.unread_stderr_pipe:
                reports += [line for line in app.stderr().splitlines() if SANITIZER_REPORT.search(line)]
            app.close()
        self.assertEqual(reports, [], "the sanitized program found a fault")

    def assert_cost_below(self, cost, limit, msg=None):
        """Checks a bound on memory or time. A sanitized program's costs are mostly the
        sanitizers' own (shadow memory, a quarantine of freed blocks, slower code): there
        only what goes wrong counts."""
        if not SANITIZED_PROGRAM:
            self.assertLess(cost, limit, msg)

    def app_env(self, display=True):
        runtime_dir = os.path.join(self.home, "run")
        os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_RUNTIME_DIR": runtime_dir,
            # No session bus: the application runs alone, as on a bare X server.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime_dir, "no-bus"),
            "NO_AT_BRIDGE": "1",
            "LANG": "C.UTF-8",
        }
        if display:
            env["DISPLAY"] = self.xvfb.display
        # A sanitized build of the program gets the sanitizers' settings of the run.
        for name in SANITIZER_OPTIONS:
            if name in os.environ:
                env[name] = os.environ[name]
        return env

    def start_app(self, display=True, extra_env=None, binary=BINARY, stdin=None, unread_stderr_pipe=False):
        app = App(self.app_env(display), binary=binary, extra_env=extra_env, stdin=stdin,
                  unread_stderr_pipe=unread_stderr_pipe)
        self.apps.append(app)
        return app

    # X helpers -----------------------------------------------------------

    def x(self, *args, check=True, timeout=20):
        env = dict(os.environ, DISPLAY=self.xvfb.display)
        result = subprocess.run(list(args), env=env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{args} failed: {result.stderr}")
        return result.stdout

    def wait_for_window(self, name=WINDOW_TITLE, timeout=20.0):
        """Gives the id of the first visible window whose title is exactly `name`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self.x("xdotool", "search", "--onlyvisible", "--name", f"^{name}$", check=False)
            ids = [int(line) for line in out.split()]
            if ids:
                return ids[0]
            time.sleep(0.1)
        raise AssertionError(f"no window named {name!r} within {timeout}s")

    def window_geometry(self, window_id):
        """(x, y, width, height) of a window as the X server has it (xwininfo)."""
        out = self.x("xwininfo", "-id", str(window_id))
        values = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    values[key] = int(line.split(":")[1])
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
                values["Width"], values["Height"])

    def send_close(self, window_id):
        """Sends the close request a window manager sends (WM_DELETE_WINDOW)."""
        self.x(SEND_CLOSE, str(window_id))

    def key(self, window_id, keys):
        """Focuses the window and types a key combination, e.g. "ctrl+w"."""
        self.x("xdotool", "windowfocus", "--sync", str(window_id))
        self.x("xdotool", "key", "--clearmodifiers", keys)

    def screenshot(self, path):
        self.x("import", "-window", "root", path)
        return path

    def web_processes(self, app):
        # The kernel cuts process names to 15 characters ("WebKitWebProces").
        return [pid for pid in descendants(app.pid)
                if "WebKitWebProcess".startswith(process_name(pid) or "-")]

    def load_console(self, app, timeout=30.0):
        """Waits for the console page's first load report."""
        return self.reports.wait("load", timeout=timeout)
