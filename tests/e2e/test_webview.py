"""The web view's page scripts and policies, seen from the page: what every
main-frame document gets (and frames do not), navigation to another site,
new windows, responses the engine cannot show, attachments, addresses it
cannot load, downloads, media and printing; and the folders that keep the
console's session."""

import io
import json
import math
import os
import stat
import struct
import time
import unittest
import wave
import zlib

from harness import CONSOLE_ORIGIN, FOREIGN_ORIGIN, PAGE_NAMES, E2ETestCase


def fill(html):
    """Puts the program's page-visible names into a page ({{kPageObject}} ...)."""
    for name, value in PAGE_NAMES.items():
        html = html.replace("{{" + name + "}}", value)
    return html.replace("{{CONSOLE}}", CONSOLE_ORIGIN).replace("{{FOREIGN}}", FOREIGN_ORIGIN)


# Reports what the shell's scripts left in the page, read before any other page code.
INSPECT = """
<script>
'use strict';
(function () {
  const names = Object.getOwnPropertyNames(window);
  const object = window['{{kPageObject}}'];
  const result = {
    ipc: typeof window.ipc,
    marker: window['{{kMarker}}'] === true,
    object: typeof object,
    printNative: String(window.print).includes('[native code]'),
  };
  if (object) {
    // Creation order on window and on the page object is the order the scripts ran in.
    result.windowOrder = ['ipc', '{{kMarker}}', '{{kPageObject}}', '{{kListenersFunction}}',
                          '{{kEventPluginObject}}'].map((n) => names.indexOf(n));
    result.members = Object.getOwnPropertyNames(object);
    result.writable = result.members.filter((n) => {
      const d = Object.getOwnPropertyDescriptor(object, n);
      return d.writable || d.configurable;
    });
    const ipcDescriptor = Object.getOwnPropertyDescriptor(window, 'ipc');
    result.ipcReadOnly = !ipcDescriptor.writable && !ipcDescriptor.configurable && Object.isFrozen(window.ipc);
    result.metadata = object.metadata;
    result.path = object.plugins.path;
    result.eventPlugin = typeof window['{{kEventPluginObject}}'].unregisterListener;
    result.listenersFunction = typeof window['{{kListenersFunction}}'];
    const pattern = object['{{kPatternProperty}}'];
    result.pattern = JSON.stringify(pattern);
    result.patternChanges = [];
    for (const change of [() => { object['{{kPatternProperty}}'] = {pattern: 'isolation'}; },
                          () => { pattern.pattern = 'isolation'; },
                          () => { pattern.extra = 1; },
                          () => Object.defineProperty(object, '{{kPatternProperty}}', {value: 1})]) {
      try { change(); result.patternChanges.push('changed'); } catch (e) { result.patternChanges.push('refused'); }
    }
    result.patternAfter = JSON.stringify(object['{{kPatternProperty}}']);
    result.fileSrc = object.convertFileSrc('/tmp/a b.png');

    // The bridge reads fetch when it sends: catching one request shows the key it sends.
    const realFetch = window.fetch;
    let key = null;
    window.fetch = function (url, init) {
      window.fetch = realFetch;
      key = new Headers(init.headers).get('{{kInvokeKeyHeader}}');
      return realFetch.apply(this, arguments);
    };
    object.invoke('probe').catch(() => {});
    window.fetch = realFetch;
    result.key = key;
    result.keyInSendSource = key !== null && String(object.postMessage).includes(key);
  }
  window.inspected = result;
})();
</script>
"""

CONSOLE_PAGE = fill("""<!doctype html><html><head><title>Console</title>
<script src="/harness.js"></script>""" + INSPECT + """</head><body>
<a id="away" href="{{FOREIGN}}/">away</a>
<script>
// Once the frame has reported, follow the link to the other site.
window.addEventListener('message', (event) => {
  if (event.data === 'frame-reported') document.getElementById('away').click();
});
report('scripts', window.inspected).then(() => {
  const frame = document.createElement('iframe');
  frame.src = '/frame.html';
  document.body.appendChild(frame);
});
</script>
</body></html>""")

FRAME_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script>""" + INSPECT + """
</head><body><script>
report('frame', window.inspected).then(() => parent.postMessage('frame-reported', '*'));
</script></body></html>""")

FOREIGN_PAGE = fill("""<!doctype html><html><head><title>Elsewhere</title>
<script src="/harness.js"></script>""" + INSPECT + """</head><body>
<script>report('scripts', window.inspected);</script></body></html>""")

# The "ipc" scheme made to fail, so the bridge falls back to window.ipc.postMessage
# after the page has replaced window.webkit.
CHANNEL_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>
const realFetch = window.fetch;
try { window.webkit = {messageHandlers: {}}; } catch (e) {}
window.fetch = function (url) {
  return String(url).startsWith('ipc:') ? Promise.reject(new TypeError('blocked')) : realFetch.apply(this, arguments);
};
window['{{kPageObject}}'].invoke('probe').then(
  (value) => report('channel', {outcome: 'resolved', value}),
  (value) => report('channel', {outcome: 'rejected', value}));
</script></body></html>""")

MEMBERS = ["plugins", "postMessage", "metadata", PAGE_NAMES["kPatternProperty"], "ipc", "convertFileSrc",
           "transformCallback", "unregisterCallback", "runCallback", "callbacks", "invoke"]


def files_written(home, names, content):
    """Files under `home` whose name holds one of `names`, or whose bytes hold `content`."""
    written = []
    for folder, _, files in os.walk(home):
        for name in files:
            path = os.path.join(folder, name)
            if any(part in name for part in names):
                written.append(path)
                continue
            try:
                with open(path, "rb") as f:
                    if content in f.read():
                        written.append(path)
            except OSError:
                pass
    return written


class PageScriptsTest(E2ETestCase):
    def assert_page_scripts(self, data):
        order = data["windowOrder"]
        self.assertNotIn(-1, order, order)
        self.assertEqual(order, sorted(order), "message channel, marker, page object, event init, plug-ins")
        self.assertEqual(data["members"], MEMBERS)
        self.assertEqual(data["writable"], ["plugins"])
        self.assertTrue(data["ipcReadOnly"])
        self.assertEqual(data["metadata"], {"currentWindow": {"label": "main"}, "currentWebview": {"label": "main"}})
        self.assertEqual(data["path"], {"sep": "/", "delimiter": ":"})
        self.assertEqual(data["eventPlugin"], "function")
        self.assertEqual(data["listenersFunction"], "function")
        self.assertFalse(data["printNative"])
        self.assertEqual(data["pattern"], '{"pattern":"brownfield"}')
        self.assertEqual(data["patternChanges"], ["refused"] * 4)
        self.assertEqual(data["patternAfter"], '{"pattern":"brownfield"}')
        self.assertEqual(data["fileSrc"], "asset://localhost/%2Ftmp%2Fa%20b.png")
        self.assertIsNotNone(data["key"], "the bridge sent the probe call with its key")
        self.assertEqual(len(data["key"]), 20)
        self.assertFalse(data["keyInSendSource"])

    def test_main_frame_documents_get_the_scripts_and_frames_get_none(self):
        self.console.page("/", CONSOLE_PAGE)
        self.console.page("/frame.html", FRAME_PAGE)
        self.foreign.page("/", FOREIGN_PAGE)
        self.start_app()

        console = self.reports.wait("scripts", lambda r: r["origin"] == CONSOLE_ORIGIN)["data"]
        self.assert_page_scripts(console)

        frame = self.reports.wait("frame")["data"]
        self.assertEqual(frame, {"ipc": "undefined", "marker": False, "object": "undefined", "printNative": True})

        # A link to another site navigates the main frame there; that page gets the same scripts and key.
        foreign = self.reports.wait("scripts", lambda r: r["origin"] == FOREIGN_ORIGIN)["data"]
        self.assert_page_scripts(foreign)
        self.assertEqual(foreign["key"], console["key"])
        # The window keeps its configured title, whatever the page's title.
        self.wait_for_window()

    def test_message_channel_survives_the_page_replacing_window_webkit(self):
        self.console.page("/", CHANNEL_PAGE)
        self.start_app()
        self.assertEqual(self.reports.wait("channel")["data"], {"outcome": "rejected", "value": "Command probe not found"})


NEW_WINDOW_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script></head><body>
<a id="blank" href="{{FOREIGN}}/opened-by-link" target="_blank">new window</a>
<script>
const opened = window.open('{{FOREIGN}}/opened-by-script');
document.getElementById('blank').click();
setTimeout(() => report('after', {opened: opened === null ? null : typeof opened,
                                  path: location.pathname}), 1500);
</script></body></html>""")

DOWNLOAD_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script></head><body>
<a id="saved" href="/saved.csv" download>download attribute</a>
<a id="attachment" href="/attachment.bin">attachment</a>
<a id="unknown" href="/unknown.ozc">a type the engine does not know</a>
<script>
report('load', location.pathname);
// Each link in turn; the page reports after each one as long as it is still there.
(async () => {
  for (const id of ['saved', 'attachment', 'unknown']) {
    document.getElementById(id).click();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await report('still', {after: id, path: location.pathname});
  }
})();
</script></body></html>""")

AUDIO_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>
const audio = new Audio('/tone.wav');
audio.play().then(() => report('audio', {outcome: 'played', muted: audio.muted}),
                  (error) => report('audio', {outcome: error.name}));
</script></body></html>"""


def wav_tone(seconds=0.5, rate=8000):
    """An audible 440 Hz tone as a 16-bit mono WAV file."""
    samples = b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / rate)))
                       for i in range(int(seconds * rate)))
    out = io.BytesIO()
    with wave.open(out, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(rate)
        wav.writeframes(samples)
    return out.getvalue()


def png_1x1():
    """A PNG image of one transparent pixel."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0\0\0\0\0"))
            + chunk(b"IEND", b""))


class PoliciesTest(E2ETestCase):
    def test_new_windows_open_nothing(self):
        self.console.page("/", NEW_WINDOW_PAGE)
        self.foreign.page("/opened-by-link", "<p>opened</p>")
        self.foreign.page("/opened-by-script", "<p>opened</p>")
        app = self.start_app()
        self.wait_for_window()
        after = self.reports.wait("after")["data"]
        self.assertEqual(after, {"opened": None, "path": "/"})
        self.assertEqual(self.foreign.requests, [])
        # Still one window of the program's own.
        windows = self.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid), check=False).split()
        self.assertEqual(len(windows), 1, windows)

    def test_responses_the_engine_cannot_show_leave_the_page_and_write_nothing(self):
        body = b"\x00\x01secret-bytes" * 100
        self.console.page("/", DOWNLOAD_PAGE)
        self.console.page("/saved.csv", b"a,b\n1,2\n", content_type="text/csv")
        self.console.page("/attachment.bin", body, content_type="application/octet-stream",
                          headers={"Content-Disposition": 'attachment; filename="attachment.bin"'})
        self.console.page("/unknown.ozc", body, content_type="application/x-ozc-unknown")
        app = self.start_app()
        still = self.reports.wait("still", count=3, timeout=30)
        self.assertEqual([r["data"] for r in still], [{"after": "saved", "path": "/"},
                                                      {"after": "attachment", "path": "/"},
                                                      {"after": "unknown", "path": "/"}])
        self.assertEqual([r["data"] for r in self.reports.all("load")], ["/"], "the page never loaded again")
        self.assertIn(("GET", "/attachment.bin"), self.console.requests)
        self.assertIn(("GET", "/unknown.ozc"), self.console.requests)
        time.sleep(1)
        self.assertIsNone(app.process.poll(), "the program still runs")
        self.assertEqual(files_written(self.home, ("saved", "attachment", "unknown"), b"secret-bytes"), [])


class MediaTest(E2ETestCase):
    def test_audible_media_plays_at_load_without_a_gesture(self):
        self.console.page("/", AUDIO_PAGE)
        self.console.page("/tone.wav", wav_tone(), content_type="audio/wav")
        self.start_app()
        self.assertEqual(self.reports.wait("audio", timeout=30)["data"], {"outcome": "played", "muted": False})


PRINT_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>
const result = window.print();
const isPromise = result instanceof Promise;
result.then((value) => report('print', {isPromise, outcome: 'resolved', value}),
            (error) => report('print', {isPromise, outcome: 'rejected',
                                        value: typeof error === 'string' ? error : String(error)}));
</script></body></html>""")


class PrintTest(E2ETestCase):
    def test_print_is_refused(self):
        self.console.page("/", PRINT_PAGE)
        app = self.start_app()
        result = self.reports.wait("print")["data"]
        self.assertEqual(result, {"isPromise": True, "outcome": "rejected",
                                  "value": "Command plugin:webview|print not allowed by ACL"})
        # No print dialog: the program's window is its only one.
        time.sleep(1)
        windows = self.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid), check=False).split()
        self.assertEqual(len(windows), 1, windows)


# One link over the whole page, so a real click anywhere in the window follows
# it. Three seconds after each click the page, if it is still there, reports
# and points the link at the next address.
LINK_WALK_PAGE = """<!doctype html><html><head><script src="/harness.js"></script>
<style>body { margin: 0 } a { position: fixed; inset: 0; }</style></head>
<body><a id="link">next</a><script>
const documentId = Math.random().toString(36).slice(2);
const link = document.getElementById('link');
let targets = [];
link.addEventListener('click', () => {
  const clicked = targets.shift();
  setTimeout(async () => {
    await report('still', {clicked, documentId, path: location.pathname});
    link.href = targets[0] || '#';
  }, 3000);
});
fetch('/targets.json').then((r) => r.json()).then((list) => {
  targets = list;
  link.href = targets[0];
  report('ready', documentId);
});
</script></body></html>"""

# Types the engine can show, each marked by the server as an attachment.
ATTACHMENTS = {
    "/files/report.csv": ("text/csv", b"name,secret\nadmin,attachment-bytes\n"),
    "/files/report.txt": ("text/plain; charset=utf-8", b"attachment-bytes as text"),
    "/files/report.json": ("application/json", b'{"secret": "attachment-bytes"}'),
    "/files/report.png": ("image/png", png_1x1() + b"attachment-bytes"),
}


class LinksThatLeaveTheConsoleInPlaceTest(E2ETestCase):
    def files_outside_website_data(self):
        """Every file under the home folder but the cache folder and the program's website data."""
        website_data = os.path.join(self.home, "data", "ostrel-zul-console")
        cache = os.path.join(self.home, "cache")
        found = set()
        for folder, dirs, files in os.walk(self.home):
            dirs[:] = [d for d in dirs if os.path.join(folder, d) not in (website_data, cache)]
            found.update(os.path.join(folder, name) for name in files)
        return found

    def test_attachments_and_links_the_web_view_cannot_load_leave_the_console(self):
        for path, (content_type, body) in ATTACHMENTS.items():
            name = path.rsplit("/", 1)[1]
            self.console.page(path, body, content_type=content_type,
                              headers={"Content-Disposition": f'attachment; filename="{name}"'})
        targets = list(ATTACHMENTS) + ["mailto:ops@ostrel.example", "tel:+15550100"]
        self.console.page("/targets.json", json.dumps(targets), content_type="application/json")
        self.console.page("/", LINK_WALK_PAGE)
        app = self.start_app()
        window = self.wait_for_window()
        document_id = self.reports.wait("ready")["data"]
        before = self.files_outside_website_data()

        x, y, width, height = self.window_geometry(window)
        # Once: a synced move to where the pointer already is waits in vain for it to move.
        self.x("xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        for target in targets:
            self.x("xdotool", "click", "1")
            # A console that was replaced never reports again.
            still = self.reports.wait("still", lambda r, t=target: r["data"]["clicked"] == t, timeout=20)
            self.assertEqual(still["data"], {"clicked": target, "documentId": document_id, "path": "/"})

        self.assertEqual(len(self.reports.all("ready")), 1, "the console never loaded again")
        for path in ATTACHMENTS:
            self.assertIn(("GET", path), self.console.requests)
        self.assertIsNone(app.process.poll(), "the program still runs")
        self.assertEqual(self.files_outside_website_data() - before, set())
        self.assertEqual(files_written(self.home, ("report",), b"attachment-bytes"), [])


# Leaves a cookie, site storage and a cache entry behind.
SESSION_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>
document.cookie = 'session=secret; Max-Age=86400; Path=/';
localStorage.setItem('stored', 'secret');
caches.open('kept').then((cache) => cache.put('/cached', new Response('secret')))
  .catch(() => {}).then(() => report('session'));
</script></body></html>"""


class PrivateFoldersTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.folders = [os.path.join(self.home, "data", "ostrel-zul-console"),
                        os.path.join(self.home, "cache", "ostrel-zul-console")]

    def start_under_umask_022(self):
        previous = os.umask(0o022)
        try:
            return self.start_app()
        finally:
            os.umask(previous)

    def run_console_once(self):
        self.console.page("/", SESSION_PAGE)
        app = self.start_under_umask_022()
        window = self.wait_for_window()
        self.reports.wait("session", timeout=30)
        time.sleep(1.5)  # the network process writes its cookie store
        self.send_close(window)
        self.assertEqual(app.wait(15), 0)
        app.kill()  # and its helper processes, so that nothing writes any more

    def assert_private(self):
        for folder in self.folders:
            self.assertEqual(stat.S_IMODE(os.lstat(folder).st_mode), 0o700, folder)
        readable = []
        for folder in self.folders:
            for parent, dirs, files in os.walk(folder):
                for name in dirs + files:
                    path = os.path.join(parent, name)
                    mode = os.lstat(path).st_mode
                    if not stat.S_ISLNK(mode) and mode & stat.S_IROTH:
                        readable.append((path, oct(stat.S_IMODE(mode))))
        self.assertEqual(readable, [])
        self.assertTrue(os.path.exists(os.path.join(self.folders[0], "cookies.sqlite")))

    def test_session_folders_are_made_private(self):
        self.run_console_once()
        self.assert_private()

    def test_open_session_folders_of_an_earlier_run_are_closed(self):
        for folder in self.folders:
            os.makedirs(os.path.join(folder, "earlier"), mode=0o755)
            with open(os.path.join(folder, "earlier", "left.txt"), "w") as f:
                f.write("written by an earlier version")
            os.chmod(os.path.join(folder, "earlier", "left.txt"), 0o644)
            os.chmod(os.path.join(folder, "earlier"), 0o755)
            os.chmod(folder, 0o755)
        self.run_console_once()
        self.assert_private()

    @unittest.skipUnless(os.geteuid() == 0, "needs root to give a folder to another user")
    def test_a_session_folder_of_another_user_stops_the_start(self):
        os.makedirs(self.folders[1], mode=0o700)
        os.chown(self.folders[1], 65534, 65534)
        app = self.start_under_umask_022()
        self.assertEqual(app.wait(30), 101)
        self.assertIn(f"the folder {self.folders[1]} belongs to another user (uid 65534)", app.stderr())
        self.assertEqual(os.listdir(self.folders[1]), [])


if __name__ == "__main__":
    unittest.main()
