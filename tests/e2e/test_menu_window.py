"""The window "main": title, centred placement, the web view's size and its
minimum, the menu bar, the About dialog, the close and quit roads, and keys
that go to the page before the menu's shortcuts."""

import os
import subprocess
import tempfile
import time
import unittest

from harness import SOURCE_DIR, E2ETestCase, WINDOW_TITLE

ABOUT_TITLE = "About " + WINDOW_TITLE
# The checked-in copy of the compiled-in window icon (a unit test keeps them equal).
ICON_PATH = os.path.join(SOURCE_DIR, "icons", "32x32.png")

# Reports the viewport at load and after every resize.
PAGE = """<!doctype html><html><head><title>Console</title>
<script src="/harness.js"></script></head><body><h1>Console</h1>
<script>
const size = () => ({width: window.innerWidth, height: window.innerHeight});
window.addEventListener('load', () => report('load', size()));
window.addEventListener('resize', () => report('resize', size()));
</script></body></html>"""


# An editor that runs its own undo: it records every key press and takes Ctrl+Z.
# Enter reports what it saw and the field's text.
EDITOR_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<input id="field" autocomplete="off">
<script>
const field = document.getElementById('field');
const keys = [];
field.addEventListener('keydown', (e) => {
  if (e.key === 'Enter') { report('keys', {keys: keys.splice(0), value: field.value}); return; }
  if (['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) return;
  keys.push((e.ctrlKey ? 'ctrl+' : '') + (e.shiftKey ? 'shift+' : '') + e.key.toLowerCase());
  if (e.ctrlKey && !e.shiftKey && e.key.toLowerCase() === 'z') e.preventDefault();
});
field.focus();
report('ready');
</script></body></html>"""

# Takes no keys: what the keys do here is the engine's own editing.
PLAIN_FIELDS_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<input id="source" value="copy me"> <input id="target">
<script>
const target = document.getElementById('target');
target.addEventListener('input', () => report('pasted', target.value));
document.getElementById('source').focus();
report('ready');
</script></body></html>"""


# Pages that would keep the user in: one takes every key, one stops answering.
TAKES_EVERY_KEY_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>addEventListener('keydown', (e) => e.preventDefault(), true); report('ready');</script></body></html>"""
BUSY_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>report('ready').then(() => setTimeout(() => { for (;;) {} }, 200));</script></body></html>"""
# Takes every Ctrl key before anything else on the page can, and tells which keys it saw.
TAKES_CTRL_KEYS_PAGE = """<!doctype html><html><head><script src="/harness.js"></script></head><body>
<script>
addEventListener('keydown', (e) => {
  if (['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) return;
  report('key', (e.ctrlKey ? 'ctrl+' : '') + e.key);
  if (e.ctrlKey) e.preventDefault();
}, true);
report('ready');
</script></body></html>"""

# Hardware key codes (evdev) of the keys that type W and Q on a US keyboard.
W_KEY, Q_KEY = "25", "24"


class MenuWindowTest(E2ETestCase):
    def start(self):
        self.console.page("/", PAGE)
        app = self.start_app()
        window = self.wait_for_window()
        self.load_console(app)
        return app, window

    def magick(self, *args):
        return subprocess.run(["convert", *args], capture_output=True, text=True, check=True).stdout

    def open_about(self, window):
        # F10 opens the menu bar's first menu; Down selects its first item, About.
        self.key(window, "F10")
        time.sleep(0.5)
        self.x("xdotool", "key", "Down", "Return")
        return self.wait_for_window(ABOUT_TITLE)

    def test_window_is_centred_with_the_content_size_and_its_minimum(self):
        app, window = self.start()
        load = self.reports.all("load")[0]["data"]
        self.assertEqual((load["width"], load["height"]), (1280, 820))

        x, y, width, height = self.window_geometry(window)
        self.assertEqual(width, 1280)
        self.assertGreater(height, 820, "the menu bar adds to the window's height")
        self.assertLessEqual(abs(x - (1920 - width) // 2), 1)
        self.assertLessEqual(abs(y - (1080 - height) // 2), 1)

        # Asked for 100 x 100, the window keeps the web view at its minimum
        # (GTK may refuse the size outright, or shrink to the minimum).
        self.x("xdotool", "windowsize", str(window), "100", "100")
        time.sleep(1.5)
        last = (self.reports.all("resize") or [{"data": load}])[-1]["data"]
        self.assertGreaterEqual(last["width"], 380, last)
        self.assertGreaterEqual(last["height"], 600, last)
        _, _, width_after, height_after = self.window_geometry(window)
        self.assertGreaterEqual(width_after, 380)
        self.assertGreaterEqual(height_after, 600 + (height - 820))

    def test_menu_bar_is_drawn_above_the_web_view(self):
        app, window = self.start()
        x, y, width, height = self.window_geometry(window)
        menu_bar_height = height - 820
        with tempfile.TemporaryDirectory() as folder:
            shot = self.screenshot(os.path.join(folder, "screen.png"))
            if os.environ.get("OZC_KEEP_SCREENSHOTS"):
                subprocess.run(["cp", shot, os.environ["OZC_KEEP_SCREENSHOTS"] + "/menu-bar.png"], check=False)
            # The bar holds text: many colours, not a flat strip.
            colours = self.magick(shot, "-crop", f"{width}x{menu_bar_height}+{x}+{y}", "+repage",
                                  "-format", "%k", "info:")
            self.assertGreater(int(colours), 8)
            # The six titles spread over the bar's left part; its right end is empty.
            right = self.magick(shot, "-crop", f"200x{menu_bar_height}+{x + width - 200}+{y}", "+repage",
                                "-format", "%k", "info:")
            self.assertLessEqual(int(right), 2)

    def test_ctrl_w_ends_the_process_with_status_zero(self):
        app, window = self.start()
        self.key(window, "ctrl+w")
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(app.stderr(), "")

    def test_about_dialog_shows_name_and_holds_nothing_open(self):
        app, window = self.start()
        about = self.open_about(window)
        with tempfile.TemporaryDirectory() as folder:
            shot = self.screenshot(os.path.join(folder, "about.png"))
            if os.environ.get("OZC_KEEP_SCREENSHOTS"):
                subprocess.run(["cp", shot, os.environ["OZC_KEEP_SCREENSHOTS"] + "/about.png"], check=False)
        self.assertIsNotNone(about)
        # Ctrl+W in the main window still takes the close road with the dialog open.
        self.key(window, "ctrl+w")
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(app.stderr(), "")

    def rgb(self, path, crop=None):
        """The pixels of an image (or of a part of it) as rows of RGB bytes."""
        args = [path] + (["-crop", crop, "+repage"] if crop else [])
        size = self.magick(*args, "-format", "%w %h", "info:").split()
        width, height = int(size[0]), int(size[1])
        data = subprocess.run(["convert", *args, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return [data[row * width * 3:(row + 1) * width * 3] for row in range(height)]

    def contains_image(self, rows, image_rows):
        """Whether `image_rows` appear in `rows`, pixel for pixel."""
        for top in range(len(rows) - len(image_rows) + 1):
            start = rows[top].find(image_rows[0])
            while start >= 0:
                if start % 3 == 0 and all(rows[top + i][start:start + len(line)] == line
                                          for i, line in enumerate(image_rows)):
                    return True
                start = rows[top].find(image_rows[0], start + 1)
        return False

    def wait_until_gone(self, name, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.x("xdotool", "search", "--onlyvisible", "--name", f"^{name}$", check=False).split():
                return
            time.sleep(0.1)
        self.fail(f"window {name!r} still shown after {timeout}s")

    def test_about_panel_shows_the_icon_and_takes_close_and_quit(self):
        app, window = self.start()
        about = self.open_about(window)
        time.sleep(0.5)
        with tempfile.TemporaryDirectory() as folder:
            shot = self.screenshot(os.path.join(folder, "about.png"))
            x, y, width, height = self.window_geometry(about)
            panel = self.rgb(shot, f"{width}x{height}+{x}+{y}")
        self.assertTrue(self.contains_image(panel, self.rgb(ICON_PATH)), "the panel shows the application's icon")
        # The main window has it as its own icon.
        self.assertIn("Icon (32 x 32)", self.x("xprop", "-id", str(window), "_NET_WM_ICON"))

        # Ctrl+W on the panel closes the panel only.
        self.key(about, "ctrl+w")
        self.wait_until_gone(ABOUT_TITLE)
        time.sleep(0.5)
        self.assertIsNone(app.process.poll(), "the program still runs")
        self.assertEqual(self.wait_for_window(), window)

        # Ctrl+Q on the panel quits.
        about = self.open_about(window)
        self.key(about, "ctrl+q")
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(app.stderr(), "")

    def test_edit_keys_reach_the_page_before_the_menu(self):
        self.console.page("/", EDITOR_PAGE)
        app = self.start_app()
        window = self.wait_for_window()
        self.reports.wait("ready")
        self.x("xdotool", "windowfocus", "--sync", str(window))
        self.x("xdotool", "type", "--delay", "60", "hello")
        self.key(window, "ctrl+z")
        self.key(window, "Return")
        # The page's own undo won: the engine's did not run after it.
        self.assertEqual(self.reports.wait("keys")["data"],
                         {"keys": ["h", "e", "l", "l", "o", "ctrl+z"], "value": "hello"})

        # Each key once, whether the page leaves it to the engine or not.
        for keys in ("ctrl+shift+z", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "Return"):
            self.key(window, keys)
        second = self.reports.wait("keys", count=2)[1]["data"]
        self.assertEqual(second["keys"], ["ctrl+shift+z", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x"])
        self.assertIsNone(app.process.poll())

    def test_shortcuts_still_work_where_the_page_takes_no_keys(self):
        self.console.page("/", PLAIN_FIELDS_PAGE)
        app = self.start_app()
        window = self.wait_for_window()
        self.reports.wait("ready")
        for keys in ("ctrl+a", "ctrl+c", "Tab", "ctrl+v", "ctrl+v"):
            self.key(window, keys)
        pasted = self.reports.wait("pasted", count=2)
        self.assertEqual(sorted(r["data"] for r in pasted), ["copy me", "copy mecopy me"])
        # The engine leaves Ctrl+Z to the menu's Undo, which runs once: one paste is undone.
        self.key(window, "ctrl+z")
        self.assertEqual(self.reports.wait("pasted", count=3)[2]["data"], "copy me")
        time.sleep(1)
        self.assertEqual(len(self.reports.all("pasted")), 3)
        self.key(window, "ctrl+w")
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(app.stderr(), "")

    def test_no_page_holds_back_closing_or_quitting(self):
        for page, keys in ((TAKES_EVERY_KEY_PAGE, "ctrl+q"), (BUSY_PAGE, "ctrl+w")):
            with self.subTest(keys=keys):
                self.reports.clear()
                self.console.page("/", page)
                app = self.start_app()
                window = self.wait_for_window()
                self.reports.wait("ready")
                time.sleep(1)
                self.key(window, keys)
                self.assertEqual(app.wait(15), 0)
                self.assertEqual(app.stderr(), "")

    def use_russian_layout(self, window):
        """Makes Russian the active layout, US the second, and waits until the page sees it."""
        # Set while the program is connected: Xvfb resets its keymap when its last client leaves.
        self.x("setxkbmap", "-layout", "ru,us")
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            self.reports.clear()
            self.key(window, W_KEY)
            try:
                if self.reports.wait("key", timeout=3)["data"] == "\u0446":  # ц, on the W key
                    return
            except AssertionError:
                pass
        self.fail("the page never saw the Russian layout")

    def test_close_and_quit_keys_go_by_their_place_under_another_layout(self):
        # Ctrl+ц and Ctrl+й are the W and Q keys: no page holds them back.
        for key in (W_KEY, Q_KEY):
            with self.subTest(key=key):
                self.reports.clear()
                self.console.page("/", TAKES_CTRL_KEYS_PAGE)
                app = self.start_app()
                window = self.wait_for_window()
                self.reports.wait("ready")
                self.use_russian_layout(window)
                self.reports.clear()
                self.key(window, "ctrl+" + key)
                try:
                    self.assertEqual(app.wait(10), 0)
                finally:
                    app.kill()  # so that a program still running leaves the next case alone
                self.assertEqual(app.stderr(), "")
                self.assertEqual(self.reports.all("key"), [], "the page never saw the key")

        # On the About panel Ctrl+ц closes the panel and leaves the window.
        self.reports.clear()
        app = self.start_app()
        window = self.wait_for_window()
        self.reports.wait("ready")
        self.use_russian_layout(window)
        about = self.open_about(window)
        self.key(about, "ctrl+" + W_KEY)
        self.wait_until_gone(ABOUT_TITLE)
        time.sleep(0.5)
        self.assertIsNone(app.process.poll(), "the program still runs")
        self.assertEqual(self.wait_for_window(), window)

    def test_ctrl_q_ends_the_process_with_status_zero(self):
        app, window = self.start()
        self.key(window, "ctrl+q")
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(app.stderr(), "")


if __name__ == "__main__":
    unittest.main()
