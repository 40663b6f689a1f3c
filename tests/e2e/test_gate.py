"""The page bridge and the gate in the real engine: what each `invoke` promise
settles with on the console's own origin and on a foreign site, the channel
fetch, a raw request with a wrong key, and a page whose content-security
policy blocks the ipc scheme."""

import re
import unittest

from harness import CONSOLE_ORIGIN, FOREIGN_ORIGIN, PAGE_NAMES, E2ETestCase


def fill(text):
    """Puts the program's page-visible names ({{kName}}) and the two origins into a page."""
    text = text.replace("{{FOREIGN}}", FOREIGN_ORIGIN)
    return re.sub(r"\{\{(k\w+)\}\}", lambda m: PAGE_NAMES[m.group(1)], text)


# Records what the bridge hands to JSON.stringify: a posted message is the only
# value with a `customProtocolIpcBlocked` option, so this shows which way each
# call took and what that member said.
CALLS_SCRIPT = """
<script>
window.postedBlockedFlags = [];
(function () {
  const stringify = JSON.stringify;
  JSON.stringify = function (value) {
    if (value && typeof value === 'object' && value.options && 'customProtocolIpcBlocked' in value.options)
      window.postedBlockedFlags.push(value.options.customProtocolIpcBlocked);
    return stringify.apply(this, arguments);
  };
})();

function settle(promise) {
  return promise.then((value) => ({fulfilled: value}),
                      (reason) => ({rejected: reason instanceof Error ? 'Error: ' + reason.message : reason}));
}

async function runCalls() {
  const page = window['{{kPageObject}}'];
  const calls = [
    ['print', 'plugin:webview|print', {}, undefined],
    ['set_title', 'plugin:window|set_title', {value: 'changed'}, undefined],
    ['do_something', 'do_something', {}, undefined],
    ['fetch_with_id', '{{kChannelFetchCommand}}', {}, {headers: {'{{kChannelIdHeader}}': '12'}}],
    ['fetch_without_id', '{{kChannelFetchCommand}}', {}, undefined],
  ];
  const results = {};
  for (const [name, cmd, payload, options] of calls)
    results[name] = await settle(page.invoke(cmd, payload, options));
  results.postedBlockedFlags = window.postedBlockedFlags;
  results.title = document.title;
  return results;
}
</script>
"""

CONSOLE_PAGE = fill("""<!doctype html><html><head><title>Console</title>
<script src="/harness.js"></script>""" + CALLS_SCRIPT + """</head><body>
<script>
window.addEventListener('load', async () => {
  await report('calls', await runCalls());
  location.href = '{{FOREIGN}}/calls.html';
});
</script></body></html>""")

FOREIGN_PAGE = fill("""<!doctype html><html><head><title>Elsewhere</title>
<script src="/harness.js"></script>""" + CALLS_SCRIPT + """</head><body>
<script>window.addEventListener('load', async () => report('calls', await runCalls()));</script>
</body></html>""")

# Requests on the ipc scheme that do not come from the bridge.
RAW_PAGE = fill("""<!doctype html><html><head><title>Raw</title>
<script src="/harness.js"></script></head><body>
<script>
function rawCall(key) {
  const headers = {'Content-Type': 'application/json', '{{kCallbackHeader}}': '1', '{{kErrorHeader}}': '2'};
  if (key !== null) headers['{{kInvokeKeyHeader}}'] = key;
  return fetch('ipc://localhost/do_something', {method: 'POST', headers: headers, body: '{}'});
}
async function answerOf(key) {
  const response = await rawCall(key);
  return {status: response.status, text: await response.text(),
          responseStatus: response.headers.get('{{kResponseStatusHeader}}')};
}
window.addEventListener('load', async () => {
  const missing = await answerOf(null);
  const timeout = new Promise((resolve) => setTimeout(() => resolve('pending'), 2000));
  const wrong = await Promise.race([
    rawCall('Wrong-Key-Sent-By-Test').then(() => 'settled', () => 'failed'), timeout]);
  report('raw', {missingKey: missing, wrongKey: wrong});
});
</script></body></html>""")

# connect-src 'self' keeps the page's own reports and blocks the ipc scheme.
CSP_PAGE = fill("""<!doctype html><html><head><title>Strict</title>
<script src="/harness.js"></script>""" + CALLS_SCRIPT + """</head><body>
<script>window.addEventListener('load', async () => report('calls', await runCalls()));</script>
</body></html>""")


# Payloads that JSON cannot hold, then an ordinary call; run on the scheme and,
# after a first call has switched the page, on the message channel.
UNWRITABLE_SCRIPT = """
<script>
async function unwritableCalls(switchFirst) {
  const page = window['{{kPageObject}}'];
  const results = {};
  if (switchFirst) results.first = await settle(page.invoke('do_something', {}));
  const cyclic = {name: 'loop'};
  cyclic.self = cyclic;
  const registered = page.callbacks.size;
  for (const [name, payload] of [['cyclic', cyclic], ['bigint', {n: 10n}]]) {
    const timeout = new Promise((resolve) => setTimeout(() => resolve('pending'), 1000));
    results[name] = await Promise.race([page.invoke('do_something', payload).then(
      (value) => ({fulfilled: value}),
      (reason) => ({rejectedWith: typeof reason, text: String(reason)})), timeout]);
  }
  // The error callback unregisters both of a call's callbacks.
  results.leftRegistered = page.callbacks.size - registered;
  results.next = await settle(page.invoke('do_something', {}));
  results.postedBlockedFlags = window.postedBlockedFlags;
  return results;
}
</script>
"""

UNWRITABLE_PAGE = fill("""<!doctype html><html><head><title>Unwritable</title>
<script src="/harness.js"></script>""" + CALLS_SCRIPT + UNWRITABLE_SCRIPT + """</head><body>
<script>
window.addEventListener('load', async () => {
  const strict = location.pathname === '/strict.html';
  await report(strict ? 'channel' : 'scheme', await unwritableCalls(strict));
  if (!strict) location.href = '/strict.html';
});
</script></body></html>""")


def refused(command):
    return {"rejected": f"Command {command} not allowed by ACL"}


class GateTest(E2ETestCase):
    def calls_from(self, origin):
        return self.reports.wait("calls", predicate=lambda r: r["origin"] == origin, timeout=30)["data"]

    def assert_shell_commands_refused(self, results):
        self.assertEqual(results["print"], refused("plugin:webview|print"))
        self.assertEqual(results["set_title"], refused("plugin:window|set_title"))
        self.assertEqual(results["fetch_with_id"], {"rejected": "data not found"})
        self.assertEqual(results["fetch_without_id"], {"rejected": "missing channel id header"})

    def test_console_and_foreign_site_get_the_gates_answers(self):
        self.console.page("/", CONSOLE_PAGE)
        self.foreign.page("/calls.html", FOREIGN_PAGE)
        self.start_app()

        console = self.calls_from(CONSOLE_ORIGIN)
        self.assert_shell_commands_refused(console)
        self.assertEqual(console["do_something"], {"rejected": "Command do_something not found"})
        # Every call went on the ipc scheme: nothing was posted on the message channel.
        self.assertEqual(console["postedBlockedFlags"], [])
        self.assertEqual(console["title"], "Console")

        foreign = self.calls_from(FOREIGN_ORIGIN)
        self.assert_shell_commands_refused(foreign)
        self.assertEqual(foreign["do_something"], refused("do_something"))
        self.assertEqual(foreign["postedBlockedFlags"], [])

    def test_raw_requests_without_the_right_key(self):
        self.console.page("/", RAW_PAGE)
        app = self.start_app()

        raw = self.reports.wait("raw", timeout=30)["data"]
        self.assertEqual(raw["missingKey"], {"status": 500, "responseStatus": None,
                                             "text": f"missing {PAGE_NAMES['kInvokeKeyHeader']} header"})
        self.assertEqual(raw["wrongKey"], "pending")

        lines = [line for line in app.stderr().splitlines() if "invoke key" in line]
        self.assertEqual(len(lines), 1, app.stderr())
        self.assertNotIn("Wrong-Key-Sent-By-Test", app.stderr())

    def test_page_whose_policy_blocks_the_scheme_uses_the_message_channel(self):
        self.console.page("/", CSP_PAGE, headers={"Content-Security-Policy": "connect-src 'self'"})
        self.start_app()

        results = self.calls_from(CONSOLE_ORIGIN)
        self.assert_shell_commands_refused(results)
        self.assertEqual(results["do_something"], {"rejected": "Command do_something not found"})
        # The first call failed on the scheme and was sent again on the channel;
        # from then on every call is posted, each marked as blocked.
        self.assertEqual(results["postedBlockedFlags"], [True] * 5)

    def test_unwritable_payload_fails_alone_on_both_roads(self):
        self.console.page("/", UNWRITABLE_PAGE)
        self.console.page("/strict.html", UNWRITABLE_PAGE, headers={"Content-Security-Policy": "connect-src 'self'"})
        self.start_app()

        not_found = {"rejected": "Command do_something not found"}
        for kind in ("scheme", "channel"):
            results = self.reports.wait(kind, timeout=30)["data"]
            for name, text in (("cyclic", "cyclic"), ("bigint", "BigInt")):
                outcome = results[name]
                self.assertNotEqual(outcome, "pending", (kind, name))
                self.assertEqual(outcome.get("rejectedWith"), "string", (kind, results))
                self.assertIn(text, outcome["text"], (kind, results))
            self.assertEqual(results["leftRegistered"], 0, (kind, results))
            self.assertEqual(results["next"], not_found, kind)
            if kind == "scheme":
                # Nothing was posted: the next call still went on the ipc scheme.
                self.assertEqual(results["postedBlockedFlags"], [], results)
            else:
                self.assertEqual(results["first"], not_found)
                self.assertTrue(results["postedBlockedFlags"] and all(results["postedBlockedFlags"]), results)


if __name__ == "__main__":
    unittest.main()
