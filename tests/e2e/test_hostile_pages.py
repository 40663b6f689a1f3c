"""Hostile pages against the real program: bodies the engine cannot read,
markup in an app-asset address, floods of wrong-key calls, a navigation that
is still pending, and message texts that are not what they seem. After each,
the program is still up and ordinary calls get their usual answers."""

import os
import re
import subprocess
import tempfile
import time
import unittest

from harness import CONSOLE_ORIGIN, FOREIGN_ORIGIN, PAGE_NAMES, E2ETestCase
from test_gate import fill

# What the program answers for a body it cannot read (the engine's blob-backed bodies).
UNREADABLE_BODY = "the request body could not be read"

COMMON_SCRIPT = """
<script src="/harness.js"></script>
<script>
const page = window['{{kPageObject}}'];
function settle(promise) {
  return promise.then((value) => ({fulfilled: value}),
                      (reason) => ({rejected: reason instanceof Error ? 'Error: ' + reason.message : reason}));
}
// Resolves once the test has put a page at `path` on this page's own server.
async function waitForGo(path) {
  while (!(await fetch(path, {cache: 'no-store'})).ok)
    await new Promise((resolve) => setTimeout(resolve, 50));
}
function whenChildSays(text) {
  return new Promise((resolve) => window.addEventListener('message', (event) => {
    if (event.data === text) resolve();
  }));
}
function wrongKeyHeaders() {
  return {'Content-Type': 'application/json', '{{kCallbackHeader}}': '1', '{{kErrorHeader}}': '2',
          '{{kInvokeKeyHeader}}': 'Wrong-Key-Sent-By-Test'};
}
function blobBodies() {
  const form = new FormData();
  form.append('field', 'text');
  form.append('file', new Blob(['x']));
  return {blob: new Blob(['x']), jsonBlob: new Blob(['{}'], {type: 'application/json'}),
          file: new File(['x'], 'a.txt'), formWithBlob: form};
}
</script>
"""

# A frame of another site that sends every blob-backed body without a key
# (and once with a wrong one), then tells its parent.
BLOB_FRAME = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
window.addEventListener('load', async () => {
  const answers = {};
  for (const [name, body] of Object.entries(blobBodies())) {
    await fetch('ipc://localhost/do_something', {method: 'POST', mode: 'no-cors', body}).catch(() => {});
    const headers = {'{{kCallbackHeader}}': '1', '{{kErrorHeader}}': '2'};
    answers[name] = await fetch('ipc://localhost/do_something', {method: 'POST', headers, body})
      .then((response) => response.text(), () => 'failed');
    // Never answered: not awaited.
    fetch('ipc://localhost/do_something', {method: 'POST', headers: wrongKeyHeaders(), body});
  }
  await report('frame-answers', answers);
  parent.postMessage('frame-done', '*');
});
</script></body></html>""")

# A console page's script that reads the key off the bridge's own request, as
# any page holding the key could: `bridgeHeaders` then holds the bridge's headers.
READ_KEY_OFF_BRIDGE = """const pageFetch = window.fetch;
let bridgeHeaders = null;
window.fetch = function (url, init) {
  if (String(url).startsWith('ipc:') && init && init.headers) bridgeHeaders = new Headers(init.headers);
  return pageFetch.apply(this, arguments);
};
"""


# The console page, which holds the key: it reads it off the bridge's own
# request, as any page holding it could, and sends the same bodies with it.
BLOB_CONSOLE = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """
<script>
""" + READ_KEY_OFF_BRIDGE + """async function keyedSends() {
  await settle(page.invoke('do_something'));
  const answers = {};
  for (const [name, body] of Object.entries(blobBodies())) {
    for (const type of ['application/octet-stream', 'application/json', null]) {
      const headers = new Headers(bridgeHeaders);
      if (type) headers.set('Content-Type', type); else headers.delete('Content-Type');
      answers[name + ' ' + type] = await pageFetch('ipc://localhost/do_something', {method: 'POST', headers, body})
        .then(async (response) => ({status: response.status, text: await response.text()}), () => 'failed');
    }
  }
  return answers;
}
const frameDone = whenChildSays('frame-done');
window.addEventListener('load', async () => {
  await frameDone;
  const keyed = await keyedSends();
  report('console-answers', {keyed, after: await settle(page.invoke('do_something'))});
});
</script></head><body>
<iframe src="{{FOREIGN}}/blobs.html"></iframe>
</body></html>""")

# Two app-asset addresses with different markup in their paths, side by side;
# then, once the test has looked, the main frame goes to a foreign page.
INJECT_CONSOLE = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """
<style>body { margin: 0; } iframe { position: absolute; top: 200px; width: 300px; height: 100px; border: 0; }</style>
</head><body>
<iframe id="one" style="left: 0" src="ozc://localhost/%3Cb%3Eone%3C/b%3E"></iframe>
<iframe id="two" style="left: 320px" src="ozc://localhost/%3Ci%20style=%22color:red%22%3Esecond%3C/i%3E"></iframe>
<script>
// A frame whose load fails may never fire "load": the look is what counts.
const framesLoaded = Promise.race([new Promise((resolve) => setTimeout(resolve, 3000)), Promise.all(['one', 'two'].map(
  (id) => new Promise((resolve) => document.getElementById(id).addEventListener('load', resolve))))]);
window.addEventListener('load', async () => {
  await framesLoaded;
  await new Promise((resolve) => setTimeout(resolve, 300));
  await report('frames', {innerWidth: window.innerWidth, innerHeight: window.innerHeight});
  await waitForGo('/go');
  location.href = '{{FOREIGN}}/inject.html';
});
</script></body></html>""")

INJECT_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script></head><body><script>
window.addEventListener('load', async () => {
  await report('inject');
  location.href = 'ozc://localhost/%3Cscript%20src=%22{{FOREIGN}}/evil.js%22%3E%3C/script%3E';
});
</script></body></html>""")

# Posts wrong-key calls on the message channel from a frame of another site.
MESSAGE_FLOOD_FRAME = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
window.addEventListener('load', async () => {
  const message = JSON.stringify({cmd: 'do_something', callback: 1, error: 2, payload: {},
                                  '{{kInvokeKeyField}}': 'Wrong-Key-Sent-By-Test'});
  for (let i = 0; i < 5000; i++) window.webkit.messageHandlers.ipc.postMessage(message);
  await report('posted');
  parent.postMessage('posted', '*');
});
</script></body></html>""")

# Sends wrong-key requests on the scheme from a frame of another site, with at
# most `inFlight` not yet settled; it only gets on while the program lets go
# of what it holds.
SCHEME_FLOOD_FRAME = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
function flood(total, inFlight) {
  return new Promise((resolve) => {
    let sent = 0, settled = 0;
    function settledOne() { settled++; pump(); }
    function pump() {
      while (sent < total && sent - settled < inFlight) {
        sent++;
        fetch('ipc://localhost/do_something', {method: 'POST', headers: wrongKeyHeaders(), body: '{}'})
          .then(settledOne, settledOne);
      }
      if (sent === total) resolve(settled);
    }
    pump();
  });
}
window.addEventListener('load', async () => {
  await report('ready');
  await waitForGo('/go');
  const started = performance.now();
  const settled = await flood(20000, 1000);
  await report('flooded', {settled, ms: performance.now() - started});
  parent.postMessage('flooded', '*');
});
</script></body></html>""")

def flood_console(child_says):
    return fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body>
<iframe src="{{FOREIGN}}/flood.html"></iframe>
<script>
whenChildSays('""" + child_says + """').then(async () => {
  const started = performance.now();
  const answer = await settle(page.invoke('do_something'));
  report('answer', {answer, ms: performance.now() - started});
});
</script></body></html>""")

# A foreign main-frame page whose policy blocks the scheme, so the bridge
# posts its calls on the message channel; it navigates to its own address,
# which redirects to a slow console page, and keeps calling while that loads.
PENDING_FOREIGN = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
// The engine holds back a page's fetches while its frame loads another page; a beacon goes out.
function beacon(kind, data) {
  navigator.sendBeacon('/report', JSON.stringify({kind, data, origin: location.origin, path: location.pathname}));
}
window.addEventListener('load', async () => {
  beacon('before', await settle(page.invoke('do_something')));
  location.href = '/redirect';
  for (let i = 0; i < 15; i++) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    beacon('pending', await settle(page.invoke('do_something')));
  }
});
</script></body></html>""")

SLOW_CONSOLE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>window.addEventListener('load', () => report('slow-loaded'));</script></body></html>"""

MESSAGE_TEXT_CONSOLE = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
const lines = [];
console.error = function () { lines.push(Array.from(arguments).map(String).join(' ')); };
window.addEventListener('load', async () => {
  const call = JSON.stringify({cmd: 'do_something', callback: 1, error: 2, payload: {},
                               '{{kInvokeKeyField}}': 'Wrong-Key-Sent-By-Test'});
  // An unpaired surrogate is no text UTF-8 can hold: that message is ignored.
  for (const text of [call + '\\u0000x', '\\u20ac', '[1]\\ud800', 'x']) {
    const before = lines.length;
    window.ipc.postMessage(text);
    const deadline = performance.now() + 1000;
    while (lines.length === before && performance.now() < deadline)
      await new Promise((resolve) => setTimeout(resolve, 20));
    if (lines.length === before) lines.push(null);
  }
  report('lines', lines);
});
</script></body></html>""")


# The console page holding the key sends FormData bodies of a 20 MiB field and a
# Blob, each of which the engine faults on, 16 per load, over three loads.
LEAKING_FAULTS_CONSOLE = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """
<script>
""" + READ_KEY_OFF_BRIDGE + """window.addEventListener('load', async () => {
  const before = await settle(page.invoke('do_something'));
  const load = Number(sessionStorage.getItem('load') || 0) + 1;
  sessionStorage.setItem('load', load);
  if (load === 1) {
    await report('ready');
    await waitForGo('/go');
  }
  const field = 'x'.repeat(20 * 1024 * 1024);
  const answers = [];
  for (let i = 0; i < 16; i++) {
    const form = new FormData();
    form.append('field', field);
    form.append('file', new Blob(['x']));
    const headers = new Headers(bridgeHeaders);
    headers.set('Content-Type', 'application/octet-stream');
    answers.push(await pageFetch('ipc://localhost/do_something', {method: 'POST', headers, body: form})
      .then(async (response) => response.status + ' ' + await response.text(), () => 'failed'));
  }
  await report('sent', {load, before, answers});
  if (load < 3) location.reload();
});
</script></head><body></body></html>""")


def not_found(command):
    return {"rejected": f"Command {command} not found"}


class HostilePagesTest(E2ETestCase):
    def test_blob_backed_bodies_are_refused_without_ending_the_program(self):
        self.console.page("/", BLOB_CONSOLE)
        self.foreign.page("/blobs.html", BLOB_FRAME)
        app = self.start_app()

        missing_key = f"missing {PAGE_NAMES['kInvokeKeyHeader']} header"
        frame = self.reports.wait("frame-answers", timeout=30)["data"]
        self.assertEqual(frame, {name: missing_key for name in ("blob", "jsonBlob", "file", "formWithBlob")})

        console = self.reports.wait("console-answers", timeout=30)["data"]
        for case, answer in console["keyed"].items():
            with self.subTest(case):
                if case == "formWithBlob null":
                    # The engine's own multipart type: refused before the body is touched.
                    self.assertEqual(answer["status"], 500)
                    self.assertRegex(answer["text"],
                                     r"^content type multipart/form-data; boundary=\S+ is not implemented$")
                else:
                    self.assertEqual(answer, {"status": 500, "text": UNREADABLE_BODY})
        self.assertEqual(len(console["keyed"]), 12)
        self.assertEqual(console["after"], not_found("do_something"))
        self.assertIsNone(app.process.poll())

    def looks(self, folder, regions, until, timeout=10.0):
        """Screenshots until `until` holds for the (signature, colour count) of each region, or time is up."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot(os.path.join(folder, "screen.png"))
            looks = [tuple(self.magick(shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format", "%# %k",
                                       "info:").split()) for x, y, w, h in regions]
            if until(looks) or time.monotonic() > deadline:
                return looks
            time.sleep(0.2)

    def magick(self, *args):
        return subprocess.run(["convert", *args], capture_output=True, text=True, check=True).stdout

    def test_markup_in_an_app_asset_address_is_never_shown_as_a_page(self):
        self.console.page("/", INJECT_CONSOLE)
        self.foreign.page("/inject.html", INJECT_PAGE)
        self.foreign.page("/evil.js", "report('evil');", content_type="application/javascript")
        self.start_app()
        window = self.wait_for_window()
        frames = self.reports.wait("frames", timeout=30)["data"]
        x, y, width, height = self.window_geometry(window)
        # The web view fills the window below the menu bar.
        top = y + height - frames["innerHeight"]

        with tempfile.TemporaryDirectory() as folder:
            drawn = lambda looks: all(int(colours) > 2 for _, colours in looks)
            one, two = self.looks(folder, [(x, top + 200, 300, 100), (x + 320, top + 200, 300, 100)], drawn)
            # The main frame goes to an address with a script element in it.
            self.console.page("/go", "go")
            self.reports.wait("inject", timeout=20)
            [main] = self.looks(folder, [(x, top, 300, 100)], lambda looks: drawn(looks) and looks == [one])
        time.sleep(0.5)
        self.assertNotIn(("GET", "/evil.js"), self.foreign.requests)
        self.assertEqual(self.reports.all("evil"), [])
        # Every one of them shows the same fixed text, whatever markup its address holds.
        self.assertTrue(drawn([one, two]), "the frames stay blank")
        self.assertEqual(one, two)
        self.assertEqual(main, one)

    def test_wrong_key_messages_do_not_stall_the_window_on_an_unread_stderr_pipe(self):
        self.console.page("/", flood_console("posted"))
        self.foreign.page("/flood.html", MESSAGE_FLOOD_FRAME)
        app = self.start_app(unread_stderr_pipe=True)
        window = self.wait_for_window()

        self.reports.wait("posted", timeout=30)
        answer = self.reports.wait("answer", timeout=10)["data"]
        self.assertEqual(answer["answer"], not_found("do_something"))
        self.assert_cost_below(answer["ms"], 2000)

        self.send_close(window)
        self.assertEqual(app.wait(5), 0)

    def test_held_wrong_key_requests_are_bounded(self):
        self.console.page("/", flood_console("flooded"))
        self.foreign.page("/flood.html", SCHEME_FLOOD_FRAME)
        app = self.start_app()
        self.reports.wait("ready", timeout=30)
        time.sleep(1.0)
        before = app.pss_kib()

        self.foreign.page("/go", "go")
        flooded = self.reports.wait("flooded", timeout=120)["data"]
        after = app.pss_kib()
        self.assert_cost_below(after - before, 100 * 1024, (before, after, flooded))
        # All but the few still held were let go, each with a plain network error.
        self.assertGreaterEqual(flooded["settled"], 20000 - 1000)
        answer = self.reports.wait("answer", timeout=10)["data"]
        self.assertEqual(answer["answer"], not_found("do_something"))
        # One line for each of 20,000 would be a flood: a few per second and counts of the rest.
        lines = app.stderr().splitlines()
        self.assertLess(len(lines), 4 * (flooded["ms"] / 1000 + 2), lines[:10])
        self.assertTrue(any(re.fullmatch(r"ozc: \d+ more wrong-key lines were dropped", line) for line in lines), lines)

    def test_message_way_keeps_the_committed_pages_origin_while_a_load_is_pending(self):
        self.console.page("/", f"<script>location.href = '{FOREIGN_ORIGIN}/start.html';</script>")
        self.foreign.page("/start.html", PENDING_FOREIGN, headers={"Content-Security-Policy": "connect-src 'self'"})
        self.foreign.redirect("/redirect", f"{CONSOLE_ORIGIN}/slow.html")
        self.console.page("/slow.html", SLOW_CONSOLE, delay=2.5)
        self.start_app()

        refused = {"rejected": "Command do_something not allowed by ACL"}
        self.assertEqual(self.reports.wait("before", timeout=30)["data"], refused)
        self.reports.wait("slow-loaded", timeout=30)
        pending = [r["data"] for r in self.reports.all("pending") if r["origin"] == FOREIGN_ORIGIN]
        self.assertGreaterEqual(len(pending), 5)
        self.assertEqual(pending, [refused] * len(pending))

    def test_message_text_is_read_whole_and_every_failure_reaches_the_console(self):
        self.console.page("/", MESSAGE_TEXT_CONSOLE)
        self.start_app()

        lines = self.reports.wait("lines", timeout=30)["data"]
        self.assertEqual(len(lines), 4, lines)
        nul, euro, surrogate, x = lines
        # The text after the NUL is what fails to parse.
        self.assertIn("parse error", nul)
        self.assertIn("NUL", nul)
        self.assertIn("parse error", euro)
        self.assertIn("\ufffd", euro)
        self.assertIsNone(surrogate)
        self.assertIn("parse error", x)

    def test_bodies_the_engine_faults_on_leak_a_bounded_amount_over_the_whole_run(self):
        self.console.page("/", LEAKING_FAULTS_CONSOLE)
        app = self.start_app()
        window = self.wait_for_window()
        self.reports.wait("ready", timeout=30)
        time.sleep(1.0)
        before = app.pss_kib(helpers=False)

        self.console.page("/go", "go")
        sent = self.reports.wait("sent", timeout=300, count=3)
        after = app.pss_kib(helpers=False)
        self.assertEqual([report["data"]["load"] for report in sent], [1, 2, 3])
        for report in sent:
            self.assertEqual(report["data"]["answers"], [f"500 {UNREADABLE_BODY}"] * 16)
        self.assert_cost_below(after - before, 600 * 1024, (before, after))
        # Past the run's budget every body is refused unread, and a load does not renew it.
        self.assertEqual(sent[0]["data"]["before"], not_found("do_something"))
        self.assertEqual([report["data"]["before"] for report in sent[1:]], [{"rejected": UNREADABLE_BODY}] * 2)

        self.send_close(window)
        self.assertEqual(app.wait(15), 0)



# A frame of another site posts, without a key, a 1.2 MB message of 400,000
# empty objects: once on load, and again when the test puts up /again.
OBJECTS_FRAME = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
const message = '[' + '{},'.repeat(399999) + '{}]';
window.addEventListener('load', async () => {
  window.webkit.messageHandlers.ipc.postMessage(message);
  await report('posted');
  parent.postMessage('posted', '*');
  await waitForGo('/again');
  window.webkit.messageHandlers.ipc.postMessage(message);
  await report('posted-again');
});
</script></body></html>""")


class LongMessageTest(E2ETestCase):
    def test_a_long_keyless_message_holds_up_neither_calls_nor_closing(self):
        self.console.page("/", flood_console("posted"))
        self.foreign.page("/flood.html", OBJECTS_FRAME)
        app = self.start_app()
        window = self.wait_for_window()

        self.reports.wait("posted", timeout=30)
        answer = self.reports.wait("answer", timeout=15)["data"]
        self.assertEqual(answer["answer"], not_found("do_something"))
        self.assert_cost_below(answer["ms"], 3000)

        self.foreign.page("/again", "go")
        self.reports.wait("posted-again", timeout=10)
        started = time.monotonic()
        self.send_close(window)
        self.assertEqual(app.wait(5), 0)
        self.assert_cost_below(time.monotonic() - started, 3)



# Size and memory bounds of the bridge: oversized message texts and bodies,
# and the bodies of held wrong-key requests.

MIB = 1024 * 1024

# Posts two 100 MiB wrong-key calls on the message channel from a frame of
# another site once the test says go.
BIG_MESSAGES_FRAME = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
window.addEventListener('load', async () => {
  await report('ready');
  await waitForGo('/go');
  const message = JSON.stringify({cmd: 'do_something', callback: 1, error: 2, payload: 'x'.repeat(100 * 1048576),
                                  '{{kInvokeKeyField}}': 'Wrong-Key-Sent-By-Test'});
  for (let i = 0; i < 2; i++) window.webkit.messageHandlers.ipc.postMessage(message);
  parent.postMessage('posted', '*');
});
</script></body></html>""")

BIG_MESSAGES_CONSOLE = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """
<script>
const lines = [];
console.error = function () { lines.push(Array.from(arguments).map(String).join(' ')); };
</script></head><body>
<iframe src="{{FOREIGN}}/big-messages.html"></iframe>
<script>
whenChildSays('posted').then(async () => {
  const started = performance.now();
  const answer = await settle(page.invoke('do_something'));
  const ms = performance.now() - started;
  // Any line still to come would follow within a second.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  report('answer', {answer, ms, lines});
});
</script></body></html>""")

# The console page holds the key and reads it off the bridge's own request.
# Beside each of two 400 MiB bodies, one with a wrong key and one with the key,
# it times a small invoke: the engine's hand-over of the body is in both.
# What it sends with the key must get its error answer.
BIG_BODY_CONSOLE = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """
<script>
""" + READ_KEY_OFF_BRIDGE + """async function besideBigBody(headers, body) {
  headers.set('Content-Type', 'application/octet-stream');
  const started = performance.now();
  const big = pageFetch('ipc://localhost/do_something', {method: 'POST', headers, body})
    .then(async (response) => ({status: response.status, text: await response.text()}), () => 'failed');
  const answer = await settle(page.invoke('do_something'));
  return {answer, ms: performance.now() - started, big};
}
window.addEventListener('load', async () => {
  await settle(page.invoke('do_something'));
  const body = new Uint8Array(400 * 1048576);
  const wrong = new Headers(bridgeHeaders);
  wrong.set('{{kInvokeKeyHeader}}', 'Wrong-Key-Sent-By-Test');
  // Two rounds, taken in turns, so that a busy moment of the machine spoils neither case alone.
  const rounds = [];
  for (let i = 0; i < 2; i++) {
    const wrongKey = await besideBigBody(wrong, body);
    // The wrong-key call gets no answer; let the engine drop its body first.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const keyed = await besideBigBody(new Headers(bridgeHeaders), body);
    keyed.big = await keyed.big;
    rounds.push({wrongKey: {answer: wrongKey.answer, ms: wrongKey.ms}, keyed});
  }
  report('bodies', rounds);
});
</script></head><body></body></html>""")

# Sends 20 wrong-key requests with 50 MiB bodies from a frame of another site
# once the test says go, and tells how each one ended.
HELD_BODIES_FRAME = fill("""<!doctype html><html><head>""" + COMMON_SCRIPT + """</head><body><script>
window.addEventListener('load', async () => {
  await report('ready');
  await waitForGo('/go');
  const body = new Uint8Array(50 * 1048576);
  const headers = wrongKeyHeaders();
  headers['Content-Type'] = 'application/octet-stream';
  const ends = [];
  for (let i = 0; i < 20; i++)
    ends.push(fetch('ipc://localhost/do_something', {method: 'POST', headers, body})
      .then((response) => 'answered ' + response.status, () => 'failed'));
  await report('sent');
  report('ends', await Promise.all(ends));
});
</script></body></html>""")


def own_memory_kib(pid, field):
    """A field of /proc/<pid>/status (VmRSS, VmHWM) for the process alone, in KiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise AssertionError(f"no {field} for {pid}")


def reset_peak(pid):
    """Starts the process's peak resident size (VmHWM) afresh from its current size."""
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


class BridgeBoundsTest(E2ETestCase):
    def test_oversized_channel_messages_are_refused_unread(self):
        self.console.page("/", BIG_MESSAGES_CONSOLE)
        self.foreign.page("/big-messages.html", BIG_MESSAGES_FRAME)
        app = self.start_app()
        self.reports.wait("ready", timeout=30)
        time.sleep(1.0)
        before = own_memory_kib(app.pid, "VmRSS")
        reset_peak(app.pid)

        self.foreign.page("/go", "go")
        result = self.reports.wait("answer", timeout=120)["data"]
        peak = own_memory_kib(app.pid, "VmHWM")
        self.assertEqual(result["answer"], not_found("do_something"))
        self.assert_cost_below(result["ms"], 3000, result["ms"])
        # The engine alone takes about 500 MiB to hand over two such messages at once.
        self.assert_cost_below(peak - before, 600 * 1024, (before, peak))
        # One line in the page for each, and none on standard error: the key was never looked at.
        self.assertEqual(len(result["lines"]), 2, result["lines"])
        for line in result["lines"]:
            self.assertRegex(line, r"^ipc message refused unread: \d+ characters, over the limit of \d+$")
        self.assertEqual(app.stderr(), "")

    def test_an_oversized_body_is_refused_without_being_read_whole(self):
        self.console.page("/", BIG_BODY_CONSOLE)
        app = self.start_app()
        rounds = self.reports.wait("bodies", timeout=120)["data"]
        for round in rounds:
            self.assertEqual(round["keyed"]["big"], {"status": 500, "text": "the request body is too large"})
            self.assertEqual(round["wrongKey"]["answer"], not_found("do_something"))
            self.assertEqual(round["keyed"]["answer"], not_found("do_something"))
        # The engine's hand-over of the body (about 2 s) delays both alike; reading it must add little.
        fastest = {case: min(round[case]["ms"] for round in rounds) for case in ("wrongKey", "keyed")}
        self.assert_cost_below(fastest["keyed"] - fastest["wrongKey"], 300, rounds)
        self.assertIsNone(app.process.poll())

    def test_held_wrong_key_requests_let_their_bodies_go(self):
        self.console.page("/", flood_console("never"))
        self.foreign.page("/flood.html", HELD_BODIES_FRAME)
        app = self.start_app()
        self.reports.wait("ready", timeout=30)
        time.sleep(1.0)
        before = app.pss_kib(helpers=False)

        go = time.monotonic()
        self.foreign.page("/go", "go")
        sent = self.reports.wait("sent", timeout=60)["received"]
        time.sleep(max(0.0, sent + 15 - time.monotonic()))
        after = app.pss_kib(helpers=False)
        self.assert_cost_below(after - before, 400 * 1024, (before, after))
        # Each ended with a plain network error, not an answer.
        ends = self.reports.wait("ends", timeout=5)
        self.assertEqual(ends["data"], ["failed"] * 20)
        # Standard error has only the rate-limited wrong-key lines: a few per second, counts of the rest.
        lines = app.stderr().splitlines()
        self.assertLess(len(lines), 4 * (ends["received"] - go + 2), lines)
        for line in lines:
            self.assertRegex(line, r"^ozc: (a page call with a wrong invoke key was rejected|\d+ more wrong-key lines were dropped)$")


def one_page_pdf(text):
    """A PDF document of one page showing `text`."""
    stream = b"BT /F1 24 Tf 20 100 Td (" + text.encode() + b") Tj ET"
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R"
               b" /Resources << /Font << /F1 5 0 R >> >> >>",
               b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream),
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    out, offsets = b"%PDF-1.4\n", []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    table = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    return out + b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, table)


# A frame of another site that prints again and again. Frames get no page
# scripts, so its print() is the engine's own.
PRINTING_FRAME = """<!doctype html><html><head><script src="/harness.js"></script></head><body><script>
let printed = 0;
const timer = setInterval(() => {
  print();
  if (++printed === 3) report('frame-printed', printed);
}, 200);
</script></body></html>"""

# The console's own about:blank frame prints too, then the foreign one is added.
PRINTING_CONSOLE = fill("""<!doctype html><html><head><script src="/harness.js"></script></head><body>
<iframe id="blank"></iframe>
<script>
window.addEventListener('load', async () => {
  document.getElementById('blank').contentWindow.print();
  await report('blank-printed');
  const frame = document.createElement('iframe');
  frame.src = '{{FOREIGN}}/print.html';
  document.body.appendChild(frame);
});
</script></body></html>""")


class PrintFromFramesTest(E2ETestCase):
    def test_print_from_any_frame_opens_nothing_and_close_still_ends_the_program(self):
        self.console.page("/", PRINTING_CONSOLE)
        self.foreign.page("/print.html", PRINTING_FRAME)
        app = self.start_app()
        window = self.wait_for_window()
        # A print dialog would hold print() until it closes: the reports come only when nothing opened.
        self.reports.wait("blank-printed", timeout=30)
        self.reports.wait("frame-printed", timeout=30)
        time.sleep(1.5)
        windows = self.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid), check=False).split()
        self.assertEqual(windows, [str(window)], "no window but the program's own")
        # The frame still prints five times a second while the close request arrives.
        self.send_close(window)
        self.assertEqual(app.wait(10), 0)


    def test_print_in_the_engines_pdf_viewer_opens_nothing(self):
        self.console.page("/", "<script>location.href = '/doc.pdf';</script>")
        self.console.page("/doc.pdf", one_page_pdf("Printed nowhere"), content_type="application/pdf")
        app = self.start_app()
        window = self.wait_for_window()
        x, y, width, height = self.window_geometry(window)
        self.x("xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        # The viewer's own Ctrl+P prints, once it has loaded and the document has the focus.
        for _ in range(3):
            time.sleep(1.5)
            self.x("xdotool", "click", "1")
            self.key(window, "ctrl+p")
        time.sleep(1.5)
        self.assertIn(("GET", "/doc.pdf"), self.console.requests)
        windows = self.x("xdotool", "search", "--onlyvisible", "--pid", str(app.pid), check=False).split()
        self.assertEqual(windows, [str(window)], "no window but the program's own")
        self.send_close(window)
        self.assertEqual(app.wait(10), 0)


if __name__ == "__main__":
    unittest.main()
