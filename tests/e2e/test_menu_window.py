"""The window "main": title, centred placement, the web view's size and its
minimum, the menu bar, the About dialog, and the close and quit roads."""

import os
import subprocess
import tempfile
import time
import unittest

from harness import E2ETestCase, WINDOW_TITLE

ABOUT_TITLE = "About " + WINDOW_TITLE

# Reports the viewport at load and after every resize.
PAGE = """<!doctype html><html><head><title>Console</title>
<script src="/harness.js"></script></head><body><h1>Console</h1>
<script>
const size = () => ({width: window.innerWidth, height: window.innerHeight});
window.addEventListener('load', () => report('load', size()));
window.addEventListener('resize', () => report('resize', size()));
</script></body></html>"""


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

    def test_ctrl_q_ends_the_process_with_status_zero(self):
        app, window = self.start()
        self.key(window, "ctrl+q")
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(app.stderr(), "")


if __name__ == "__main__":
    unittest.main()
