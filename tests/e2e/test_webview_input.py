"""The web view with real input and real processes: drag regions, the back and
forward mouse buttons, drags over the page, a crashed web process and
website data kept between runs."""

import os
import signal
import time
import unittest

from harness import CONSOLE_ORIGIN, PAGE_NAMES, E2ETestCase


def fill(html):
    for name, value in PAGE_NAMES.items():
        html = html.replace("{{" + name + "}}", value)
    return html


# The top 500 pixels of the page are a drag region holding a button at
# 250-350. The menu bar above the page is well under 80 pixels high, so 120
# pixels below the window's top edge is in the region and 330 on the button.
DRAG_REGION_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script>
<style>body { margin: 0 } #region { position: fixed; left: 0; top: 0; width: 100%; height: 500px; }
#button { position: absolute; left: 0; top: 250px; width: 100%; height: 100px; }</style></head>
<body><div id="region" {{kDragRegionAttribute}}>
<button id="button" {{kDragRegionAttribute}}="false">not a region</button></div>
<script>
// The commands the shell's scripts send, read off the bridge's requests.
const commands = [];
const realFetch = window.fetch;
window.fetch = function (url) {
  if (String(url).startsWith('ipc:')) commands.push(decodeURIComponent(new URL(url).pathname.slice(1)));
  return realFetch.apply(this, arguments);
};
const seen = [];
const note = (where) => (event) => { if (event.button === 0) seen.push(where + ':' + event.target.id); };
window.addEventListener('mousedown', note('window'));
document.addEventListener('mousedown', note('document-capture'), true);
document.addEventListener('mousedown', note('document'));
document.getElementById('region').addEventListener('mousedown', note('region'));
window.addEventListener('mouseup', (event) => {
  report('pressed', {seen: seen.splice(0), selection: String(window.getSelection()), commands: commands.splice(0)});
});
// The press the shell's script sees first: is its default prevented?
const probe = new MouseEvent('mousedown', {bubbles: true, cancelable: true, button: 0, detail: 1});
const notPrevented = document.getElementById('region').dispatchEvent(probe);
report('ready', {defaultPrevented: !notPrevented, seen: seen.splice(0), commands: commands.splice(0)});
</script></body></html>""")

BACK_BUTTON_FIRST = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>report('page', 'first').then(() => { location.href = '/second'; });</script></body></html>"""

BACK_BUTTON_SECOND = """<!doctype html><html><head><script src="/harness.js"></script>
<style>body { margin: 0 } #target { position: fixed; inset: 0; }</style></head>
<body><div id="target"></div><script>
let bubbled = 0;
window.addEventListener('mousedown', () => { bubbled++; });
for (const type of ['mousedown', 'mouseup']) {
  document.getElementById('target').addEventListener(type, (e) => report(type, {
    button: e.button, detail: e.detail, bubbles: e.bubbles, cancelable: e.cancelable, composed: e.composed,
    buttons: e.buttons, trusted: e.isTrusted, target: e.target.id, bubbledSoFar: bubbled,
    inside: e.clientX >= 0 && e.clientY >= 0 && e.clientX <= innerWidth && e.clientY <= innerHeight,
    keys: [e.ctrlKey, e.metaKey, e.shiftKey, e.altKey]}));
}
report('page', 'second');
</script></body></html>"""

DRAG_PAGE = """<!doctype html><html><head><script src="/harness.js"></script>
<style>body { margin: 0 } #source { position: fixed; left: 0; top: 0; width: 300px; height: 300px; }
#zone { position: fixed; left: 500px; top: 0; width: 600px; height: 500px; }</style></head>
<body><div id="source" draggable="true">drag me</div><div id="zone">drop here</div>
<script>
const events = [];
document.addEventListener('dragstart', (e) => { e.dataTransfer.setData('text/plain', 'x'); events.push('dragstart'); });
for (const type of ['dragenter', 'dragover', 'drop']) {
  document.addEventListener(type, (e) => { e.preventDefault(); events.push(type); }, true);
}
document.addEventListener('dragend', () => {
  events.push('dragend');
  setTimeout(() => report('dragged', events.filter((t, i) => events.indexOf(t) === i)), 300);
});
report('ready');
</script></body></html>"""

# A link to right-click, and a field to paste what its menu copied into.
CONTEXT_MENU_PAGE = """<!doctype html><html><head><script src="/harness.js"></script>
<style>body { margin: 0 } a { position: fixed; left: 100px; top: 100px; font-size: 40px }
input { position: fixed; left: 100px; top: 400px; width: 400px; height: 60px; }</style></head>
<body><a href="/linked">a link</a><input id="field">
<script>
const field = document.getElementById('field');
field.addEventListener('input', () => report('pasted', field.value));
report('ready');
</script></body></html>"""

CRASH_PAGE = fill("""<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>report('load', {scripts: typeof window['{{kPageObject}}'].invoke});</script></body></html>""")

COOKIE_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>
const before = document.cookie;
document.cookie = 'session=kept; Max-Age=86400; Path=/';
localStorage.setItem('stored', 'kept');
report('cookie', {before, storedBefore: localStorage.getItem('seen'), after: document.cookie});
localStorage.setItem('seen', 'yes');
</script></body></html>"""


class WebviewInputTest(E2ETestCase):
    def click_at(self, window, dx, dy, button=1, repeat=1):
        x, y, _, _ = self.window_geometry(window)
        self.x("xdotool", "mousemove", "--sync", str(x + dx), str(y + dy))
        self.x("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))

    def test_press_on_drag_region_goes_no_further_than_the_document(self):
        self.console.page("/", DRAG_REGION_PAGE)
        self.start_app()
        window = self.wait_for_window()
        ready = self.reports.wait("ready")["data"]
        self.assertEqual(ready, {"defaultPrevented": True, "seen": [], "commands": ["plugin:window|start_dragging"]})

        self.click_at(window, 640, 120)
        self.assertEqual(self.reports.wait("pressed")["data"],
                         {"seen": [], "selection": "", "commands": ["plugin:window|start_dragging"]})

        # A double click is swallowed the same way and asks for maximising on its release.
        self.reports.clear()
        self.click_at(window, 640, 120, repeat=2)
        first, second = self.reports.wait("pressed", count=2)
        self.assertEqual(first["data"]["seen"] + second["data"]["seen"], [])
        self.assertEqual(first["data"]["commands"] + second["data"]["commands"],
                         ["plugin:window|start_dragging", "plugin:window|internal_toggle_maximize"])

        # The button inside the region opts out: the page sees its press everywhere.
        self.reports.clear()
        time.sleep(1)  # not a continuation of the double click
        self.click_at(window, 640, 330)
        pressed = self.reports.wait("pressed")["data"]
        self.assertEqual(pressed["seen"], ["document-capture:button", "region:button", "document:button", "window:button"])
        self.assertEqual(pressed["commands"], [])

    def test_back_and_forward_buttons_reach_the_page_and_never_navigate(self):
        self.console.page("/", BACK_BUTTON_FIRST)
        self.console.page("/second", BACK_BUTTON_SECOND)
        self.start_app()
        window = self.wait_for_window()
        self.reports.wait("page", lambda r: r["data"] == "second")

        self.click_at(window, 640, 400, button=8)
        down = self.reports.wait("mousedown")["data"]
        self.assertEqual(down, {"button": 3, "buttons": 8, "detail": 1, "bubbles": True, "cancelable": True,
                                "composed": True, "trusted": False, "target": "target", "bubbledSoFar": 0,
                                "inside": True, "keys": [False, False, False, False]})
        up = self.reports.wait("mouseup")["data"]
        self.assertEqual((up["button"], up["buttons"]), (3, 0))

        self.click_at(window, 640, 400, button=9)
        down = self.reports.wait("mousedown", count=2)[1]["data"]
        self.assertEqual((down["button"], down["buttons"]), (4, 16))

        # Both held: an event carries the bit of every button down at the time.
        for action, button in (("mousedown", "8"), ("mousedown", "9"), ("mouseup", "9"), ("mouseup", "8")):
            self.x("xdotool", action, button)
        self.assertEqual(sorted(r["data"]["buttons"] for r in self.reports.wait("mousedown", count=4)[2:]), [8, 24])
        self.assertEqual(sorted(r["data"]["buttons"] for r in self.reports.wait("mouseup", count=4)[2:]), [0, 8])

        time.sleep(1.5)
        self.assertEqual([r["data"] for r in self.reports.all("page")], ["first", "second"], "no back or forward")

    def test_link_menu_leaves_out_new_window_and_download_entries(self):
        self.console.page("/", CONTEXT_MENU_PAGE)
        self.start_app()
        window = self.wait_for_window()
        self.reports.wait("ready")
        self.x("xdotool", "windowfocus", "--sync", str(window))
        # The engine's link menu is Open Link, Open Link in New Window, Download
        # Linked File, Copy Link Location; without the two that lead nowhere the
        # second entry copies the link.
        self.click_at(window, 150, 140, button=3)
        time.sleep(0.5)
        self.x("xdotool", "key", "Down", "Down")
        if os.environ.get("OZC_KEEP_SCREENSHOTS"):
            self.screenshot(os.environ["OZC_KEEP_SCREENSHOTS"] + "/link-menu.png")
        self.x("xdotool", "key", "Return")
        time.sleep(0.5)
        self.click_at(window, 200, 450)
        self.key(window, "ctrl+v")
        self.assertEqual(self.reports.wait("pasted")["data"], CONSOLE_ORIGIN + "/linked")
        self.assertNotIn(("GET", "/linked"), self.console.requests)

    def test_drags_over_the_page_never_reach_it(self):
        self.console.page("/", DRAG_PAGE)
        self.start_app()
        window = self.wait_for_window()
        self.reports.wait("ready")
        x, y, _, _ = self.window_geometry(window)
        self.x("xdotool", "mousemove", "--sync", str(x + 150), str(y + 150))
        self.x("xdotool", "mousedown", "1")
        for step in range(1, 31):
            self.x("xdotool", "mousemove", "--sync", str(x + 150 + step * 25), str(y + 150 + step * 3))
            time.sleep(0.03)
        self.x("xdotool", "mouseup", "1")
        events = self.reports.wait("dragged")["data"]
        self.assertEqual(events, ["dragstart", "dragend"])

    def test_killed_web_process_reloads_the_page_every_time(self):
        self.console.page("/", CRASH_PAGE)
        app = self.start_app()
        self.reports.wait("load")
        killed = set()
        for round_number in range(2, 22):
            processes = self.web_processes(app)
            self.assertTrue(processes, "a web process runs")
            for pid in processes:
                os.kill(pid, signal.SIGKILL)
                killed.add(pid)
            report = self.reports.wait("load", count=round_number, timeout=30)[-1]
            self.assertEqual(report["data"], {"scripts": "function"})
        self.assertIsNone(app.process.poll(), "the program survived twenty crashes")
        self.assertFalse(killed & set(self.web_processes(app)))

    def test_cookies_and_storage_survive_a_restart(self):
        self.console.page("/", COOKIE_PAGE)
        app = self.start_app()
        window = self.wait_for_window()
        first = self.reports.wait("cookie")["data"]
        self.assertEqual(first["before"], "")
        self.assertEqual(first["after"], "session=kept")
        time.sleep(1)  # the network process writes its cookie store
        self.send_close(window)
        self.assertEqual(app.wait(15), 0)
        app.kill()

        self.reports.clear()
        self.start_app()
        second = self.reports.wait("cookie")["data"]
        self.assertEqual(second["before"], "session=kept")
        self.assertEqual(second["storedBefore"], "yes")
        data_home = os.path.join(self.home, "data")
        self.assertTrue(os.listdir(data_home), "website data lives under the user's data folder")


if __name__ == "__main__":
    unittest.main()
