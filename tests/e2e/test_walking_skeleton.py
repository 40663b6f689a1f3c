"""The program shows the console in a centred window and ends with status 0 when
the window is closed."""

import unittest

from harness import E2ETestCase, PAGE_OBJECT

PAGE = """<!doctype html><html><head><title>Console</title>
<script src="/harness.js"></script></head><body>
<script>
const object = window.%(object)s;
const descriptor = object && Object.getOwnPropertyDescriptor(object, 'postMessage');
report('load', {
  bridge: !!descriptor && typeof descriptor.value === 'function',
  writable: descriptor ? descriptor.writable : null,
  title: document.title,
});
</script></body></html>""" % {"object": PAGE_OBJECT}


class WalkingSkeletonTest(E2ETestCase):
    def test_window_shows_console_with_bridge_and_closes_with_status_zero(self):
        self.console.page("/", PAGE)
        app = self.start_app()
        window = self.wait_for_window()
        report = self.load_console(app)
        self.assertTrue(report["data"]["bridge"], "the bridge script is in the page at load")
        self.assertFalse(report["data"]["writable"])

        # Centred on the 1920 x 1080 screen.
        x, y, width, height = self.window_geometry(window)
        self.assertLessEqual(abs(x - (1920 - width) // 2), 1)
        self.assertLessEqual(abs(y - (1080 - height) // 2), 1)

        self.send_close(window)
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(app.stderr(), "")


if __name__ == "__main__":
    unittest.main()
