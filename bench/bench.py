#!/usr/bin/env python3
"""Start-up, memory and page-call round trip of the program beside WebKitGTK's
MiniBrowser (the bare engine), and the gate's own cost, printed as one table.

The machines this runs on are noisy, so program and MiniBrowser run in turn
(A B A B ...) after a warm-up pair, and every comparison is the median of the
pair-by-pair ratios. Each run starts cold in the same way: a fresh home folder
with fresh XDG folders, no session bus.

- exec -> window mapped: the X server's MapNotify event for the first
  top-level (not override-redirect) window, seen by a client listening on the
  root window's SubstructureNotify; timestamped when it arrives.
- exec -> page load: the page's `load` event, reported to the local test
  console, which timestamps the report as it arrives.
- PSS: /proc/PID/smaps_rollup summed over the process and its WebKit child
  processes, a few seconds after the load.
- Round trip: console pages send refused calls through the page object's
  `invoke`, one at a time, on the "ipc" scheme and on the message channel (a
  page whose content-security policy blocks the scheme). The pages are
  cross-origin isolated, which gives performance.now() 20 us steps instead of
  whole milliseconds.
- Gate: the gate's Google Benchmark binary, in repetitions; for the JSON
  reading cases also the linear fit over 10k, 100k and 1M objects.
"""

import argparse
import ctypes
import glob
import json
import math
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
import harness  # noqa: E402  (the test console, Xvfb and page-visible names of the end-to-end tests)

START_UP_TARGET = 1.05
PSS_TARGET = 1.05
ROUND_TRIP_TARGET_MS = {"scheme": 2.0, "channel": 4.0}
# The largest relative misfit of a linear fit that still counts as linear growth
# (quadratic reading of 10k–1M objects misfits by far more).
LINEAR_FIT_RMS = 0.25
REFUSED_COMMAND = "plugin:window|set_title"
ISOLATION_HEADERS = {"Cross-Origin-Opener-Policy": "same-origin",
                     "Cross-Origin-Embedder-Policy": "require-corp"}
# Blocks the "ipc" scheme (not 'self'), so the bridge falls back to the message channel.
CHANNEL_HEADERS = dict(ISOLATION_HEADERS, **{"Content-Security-Policy": "connect-src 'self'"})
GATE_UNAVAILABLE = "n/a (gate not available)"


# X: window mapping ------------------------------------------------------------

class MapWatcher:
    """Monotonic times at which top-level windows are mapped on one display."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, display):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.xlib.XPending.argtypes = [ctypes.c_void_p]
        self.xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open X display {display}")
        root = self.xlib.XDefaultRootWindow(self.display)
        self.xlib.XSelectInput(self.display, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.xlib.XFlush(self.display)
        self.fd = self.xlib.XConnectionNumber(self.display)
        self.maps = []
        self.cond = threading.Condition()
        self.stopping = False
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()

    def _listen(self):
        # XEvent is a union of 24 longs; XMapEvent: type, serial, send_event,
        # display, event, window, override_redirect.
        event = (ctypes.c_long * 24)()
        while not self.stopping:
            select.select([self.fd], [], [], 0.05)
            while self.xlib.XPending(self.display):
                self.xlib.XNextEvent(self.display, event)
                now = time.monotonic()
                if ctypes.c_int.from_buffer(event, 0).value != self.MAP_NOTIFY:
                    continue
                if ctypes.c_int.from_buffer(event, 48).value:
                    continue  # menus, tooltips
                with self.cond:
                    self.maps.append(now)
                    self.cond.notify_all()

    def first_since(self, start, timeout=20.0):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                found = [t for t in self.maps if t >= start]
                if found:
                    return found[0]
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise RuntimeError(f"no window was mapped within {timeout} s")
                self.cond.wait(remaining)

    def close(self):
        self.stopping = True
        self.thread.join()
        self.xlib.XCloseDisplay(self.display)


# Processes ------------------------------------------------------------------

def fresh_env(home, display, gst_registry):
    """The same cold start for every run: its own home and XDG folders, no session bus.

    GStreamer's plugin registry alone is kept between runs: MiniBrowser builds
    it at start (a scan of every plug-in, about half a second), the program
    never does, and it is a cache of system files rather than user state.
    """
    runtime_dir = os.path.join(home, "run")
    os.makedirs(runtime_dir, mode=0o700)
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_RUNTIME_DIR": runtime_dir,
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime_dir, "no-bus"),
        "NO_AT_BRIDGE": "1",
        "LANG": "C.UTF-8",
        "DISPLAY": display,
        "GST_REGISTRY": gst_registry,
    }


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def program_name(pid):
    """The executable's file name (comm is cut to 15 characters: "WebKitWebProces")."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return os.path.basename(f.read().split(b"\0", 1)[0].decode("utf-8", "replace"))
    except OSError:
        return ""


def pss_by_role(pid):
    """PSS in MiB of the process ("ui") and its WebKit children, by role."""
    roles = {"ui": pss_kib(pid)}
    for child in harness.descendants(pid):
        name = program_name(child)
        role = {"WebKitWebProcess": "web", "WebKitNetworkProcess": "network"}.get(name, "other")
        roles[role] = roles.get(role, 0) + pss_kib(child)
    mib = {role: kib / 1024 for role, kib in roles.items()}
    mib["total"] = sum(mib.values())
    return mib


def is_gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def stop_tree(process):
    """Ends the process and every WebKit child (found before the parent dies and they are orphaned)."""
    pids = [process.pid] + harness.descendants(process.pid)
    for pid in reversed(pids):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    process.wait(10)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not all(is_gone(pid) for pid in pids):
        time.sleep(0.05)


class Run:
    """One cold start of a browser program under the benchmark's display, in a fresh home folder."""

    gst_registry = os.path.join(tempfile.gettempdir(), f"ozc-bench-gst-registry-{os.getpid()}.bin")

    def __init__(self, command, display):
        self.home = tempfile.mkdtemp(prefix="ozc-bench-home-")
        self.stderr = open(os.path.join(self.home, "stderr"), "w+b")
        self.start = time.monotonic()
        self.start_wall = time.time()
        self.process = subprocess.Popen(command, env=fresh_env(self.home, display, self.gst_registry),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr)

    def error_output(self):
        self.stderr.seek(0)
        return self.stderr.read().decode("utf-8", "replace").strip()

    def close(self):
        stop_tree(self.process)
        self.stderr.close()
        shutil.rmtree(self.home, ignore_errors=True)


# Statistics -------------------------------------------------------------------

def percentile(values, fraction):
    """Nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, math.ceil(fraction * len(ordered)) - 1))]


def summary(values, unit, digits):
    """"median (min–max) unit" of a list of figures."""
    fmt = f"{{:.{digits}f}}"
    return (f"{fmt.format(statistics.median(values))} {unit} "
            f"({fmt.format(min(values))}–{fmt.format(max(values))})")


def ratio_summary(a_values, b_values):
    ratios = [a / b for a, b in zip(a_values, b_values)]
    return statistics.median(ratios), f"{statistics.median(ratios):.3f} ({min(ratios):.3f}–{max(ratios):.3f})"


# Measurements -----------------------------------------------------------------

def start_up_sample(command, display, watcher, reports, settle):
    reports.clear()
    run = Run(command, display)
    try:
        try:
            report = reports.wait("load", timeout=30)
            mapped = watcher.first_since(run.start)
        except (AssertionError, RuntimeError) as error:
            raise RuntimeError(f"{command[0]}: {error}; standard error: {run.error_output()!r}")
        time.sleep(settle)
        navigation = report["data"]["timeOrigin"] / 1000 - run.start_wall
        return {"mapped": mapped - run.start, "load": report["received"] - run.start,
                "navigation": navigation,
                "page": (report["data"]["loadEventStart"] - report["data"]["timeOrigin"]) / 1000,
                "pss": pss_by_role(run.process.pid)}
    finally:
        run.close()


# The harness's test console page, plus the page's own clock readings (epoch
# milliseconds, comparable with the exec time) that split the start-up in two.
START_UP_PAGE = """<!doctype html><html><head><title>Test console</title>
<script src="/harness.js"></script></head>
<body><h1>Test console</h1>
<script>window.addEventListener('load', () => report('load', {
  timeOrigin: performance.timeOrigin, loadEventStart: performance.timing.loadEventStart}));</script>
</body></html>"""


def start_up_and_memory(program, minibrowser, display, watcher, console, reports, args):
    """A B A B ...: the program, then MiniBrowser on the same page, warm-up pairs dropped."""
    console.page("/", START_UP_PAGE)
    url = harness.CONSOLE_ORIGIN + "/"
    samples = {"program": [], "minibrowser": []}
    for pair in range(args.warmup + args.pairs):
        for name, command in (("program", [program]), ("minibrowser", [minibrowser, url])):
            sample = start_up_sample(command, display, watcher, reports, args.settle)
            if pair >= args.warmup:
                samples[name].append(sample)
        progress(f"start-up and memory: pair {pair + 1}/{args.warmup + args.pairs}"
                 f"{' (warm-up)' if pair < args.warmup else ''}")
    return samples


ROUND_TRIP_PAGE = """<!doctype html><html><head><title>Round trip</title>
<script src="/harness.js"></script></head><body><script>
const WAY = %(way)s, CALLS = %(calls)d, WARMUP = %(warmup)d, BLOCKS = %(blocks)d;
const COMMAND = %(command)s, PAGE_OBJECT = %(page_object)s;
const block = Number(new URLSearchParams(location.search).get('block') || 0);
// Proof that the channel page's calls cannot take the scheme.
let schemeBlocked = false;
document.addEventListener('securitypolicyviolation', (e) => {
  if (String(e.blockedURI).startsWith('ipc')) schemeBlocked = true;
});

// One refused call: the time from invoke() until its promise settles.
function once(object) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve({ms: null, reason: 'a call got no answer within 5 s'}), 5000);
    const start = performance.now();
    const settle = (refused, value) => {
      const ms = performance.now() - start;
      clearTimeout(timer);
      resolve({ms, refused, value: String(value)});
    };
    try {
      object.invoke(COMMAND, {title: 'bench'}).then((v) => settle(false, v), (e) => settle(true, e));
    } catch (e) {
      clearTimeout(timer);
      resolve({ms: null, reason: 'invoke threw: ' + e});
    }
  });
}

async function measure() {
  const object = window[PAGE_OBJECT];
  if (!object || typeof object.invoke !== 'function') {
    return report('rt-unavailable', {way: WAY, block, reason: 'the page object has no invoke'});
  }
  for (let i = 0; i < WARMUP; i++) {
    const r = await once(object);
    if (r.ms === null) return report('rt-unavailable', {way: WAY, block, reason: r.reason});
  }
  const samples = [];
  let refused = 0, answer = '';
  const begin = performance.now();
  for (let i = 0; i < CALLS; i++) {
    const r = await once(object);
    if (r.ms === null) return report('rt-unavailable', {way: WAY, block, reason: r.reason});
    samples.push(r.ms);
    if (r.refused) refused++;
    answer = r.value;
  }
  const total = performance.now() - begin;
  await report('rt', {way: WAY, block, samples, refused, answer, total, schemeBlocked,
                      isolated: self.crossOriginIsolated === true});
  if (WAY === 'scheme') location.replace('/channel?block=' + block);
  else if (block + 1 < BLOCKS) location.replace('/?block=' + (block + 1));
  else report('rt-done', null);
}
window.addEventListener('load', () => setTimeout(measure, 0));
</script></body></html>"""


def round_trip(program, display, console, reports, args):
    """Blocks of refused calls, scheme then channel, in one run of the program; the first pair is warm-up."""
    blocks = args.warmup + args.pairs
    for way, path, headers in (("scheme", "/", ISOLATION_HEADERS), ("channel", "/channel", CHANNEL_HEADERS)):
        console.page(path, ROUND_TRIP_PAGE % {
            "way": json.dumps(way), "calls": args.calls, "warmup": 20, "blocks": blocks,
            "command": json.dumps(REFUSED_COMMAND), "page_object": json.dumps(harness.PAGE_OBJECT)},
            headers=headers)
    reports.clear()
    run = Run([program], display)
    results = {"scheme": [], "channel": []}
    try:
        for block in range(blocks):
            for way in ("scheme", "channel"):
                deadline = time.monotonic() + 30 + args.calls * 0.02
                while True:
                    unavailable = reports.all("rt-unavailable")
                    if unavailable:
                        data = unavailable[0]["data"]
                        return {"unavailable": f"{data['way']} page, block {data['block']}: {data['reason']}"}
                    found = [r for r in reports.all("rt")
                             if r["data"]["way"] == way and r["data"]["block"] == block]
                    if found:
                        break
                    if time.monotonic() > deadline or run.process.poll() is not None:
                        return {"unavailable": f"no {way} figures (block {block}); "
                                               f"standard error: {run.error_output()[-300:]!r}"}
                    time.sleep(0.05)
                if block >= args.warmup:
                    results[way].append(found[0]["data"])
            progress(f"round trip: pair {block + 1}/{blocks}{' (warm-up)' if block < args.warmup else ''}")
    finally:
        run.close()
    return results


def gate_benchmark(binary):
    """Each benchmark's CPU time per operation (ns), over repetitions, and each family's fitted complexity."""
    if not binary or not os.path.exists(binary):
        return None
    result = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=5",
                             "--benchmark_min_time=0.2"],
                            capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        return {"error": result.stderr.strip()[-300:]}
    figures, fits = {}, {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        name = entry["run_name"] if "run_name" in entry else entry["name"]
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[entry.get("time_unit", "ns")]
        if entry.get("aggregate_name") == "BigO":
            fits.setdefault(name, {}).update(coefficient=entry["cpu_coefficient"] * scale, big_o=entry["big_o"])
        elif entry.get("aggregate_name") == "RMS":
            fits.setdefault(name, {})["rms"] = entry["rms"]
        elif entry.get("run_type", "iteration") == "iteration":
            figures.setdefault(name, []).append(entry["cpu_time"] * scale)
    return {"times": figures, "fits": fits}


# Table ------------------------------------------------------------------------

def verdict(value, limit):
    return "ok" if value <= limit else "OVER"


def table(args, start_up, trip, gate):
    rows = [("measure", "program", "MiniBrowser", "ratio (per pair)", "target", "")]
    program, mini = start_up["program"], start_up["minibrowser"]

    for key, label in (("mapped", "start-up: exec → window mapped"), ("load", "start-up: exec → page load"),
                       ("navigation", "  exec → navigation start"), ("page", "  navigation start → load event")):
        a = [s[key] * 1000 for s in program]
        b = [s[key] * 1000 for s in mini]
        median_ratio, text = ratio_summary(a, b)
        target = f"≤ {START_UP_TARGET:.2f}×" if key == "load" else "—"
        rows.append((label, summary(a, "ms", 0), summary(b, "ms", 0), text, target,
                     verdict(median_ratio, START_UP_TARGET) if key == "load" else ""))

    for role, label in (("total", f"PSS total, {args.settle:g} s after load"), ("ui", "  PSS UI process"),
                        ("web", "  PSS web process"), ("network", "  PSS network process"),
                        ("other", "  PSS other children")):
        a = [s["pss"].get(role, 0.0) for s in program]
        b = [s["pss"].get(role, 0.0) for s in mini]
        if role == "other" and not any(a + b):
            continue
        if all(b):
            median_ratio, text = ratio_summary(a, b)
        else:
            median_ratio, text = None, "—"
        target = f"≤ {PSS_TARGET:.2f}×" if role == "total" else ""
        rows.append((label, summary(a, "MiB", 1), summary(b, "MiB", 1), text, target,
                     verdict(median_ratio, PSS_TARGET) if role == "total" and median_ratio else ""))

    if "unavailable" in trip:
        for way in ("scheme", "channel"):
            rows.append((f"round trip, {way}: median", GATE_UNAVAILABLE, "—", "—",
                         f"≤ {ROUND_TRIP_TARGET_MS[way]:g} ms", ""))
    else:
        for way, label in (("scheme", "ipc scheme"), ("channel", "message channel")):
            blocks = trip[way]
            medians = [statistics.median(b["samples"]) for b in blocks]
            p99s = [percentile(b["samples"], 0.99) for b in blocks]
            means = [b["total"] / len(b["samples"]) for b in blocks]
            limit = ROUND_TRIP_TARGET_MS[way]
            rows.append((f"round trip, {label}: median", summary(medians, "ms", 3), "—", "—",
                         f"≤ {limit:g} ms", verdict(statistics.median(medians), limit)))
            rows.append((f"round trip, {label}: p99", summary(p99s, "ms", 3), "—", "—", "", ""))
            rows.append((f"round trip, {label}: mean", summary(means, "ms", 3), "—", "—", "", ""))
        channel_medians = [statistics.median(b["samples"]) for b in trip["channel"]]
        scheme_medians = [statistics.median(b["samples"]) for b in trip["scheme"]]
        _, text = ratio_summary(channel_medians, scheme_medians)
        rows.append(("round trip, channel ÷ scheme (medians)", "", "", text, "", ""))

    if gate is None:
        rows.append(("gate benchmark", "n/a (gate_benchmark not built)", "", "", "", ""))
    elif "error" in gate:
        rows.append(("gate benchmark", f"failed: {gate['error']}", "", "", "", ""))
    else:
        for name, times in gate["times"].items():
            if statistics.median(times) >= 1e5:
                rows.append((f"gate: {name}", summary([t / 1e6 for t in times], "ms CPU", 2), "—", "—", "", ""))
            else:
                rows.append((f"gate: {name}", summary(times, "ns CPU", 0), "—", "—", "", ""))
        # A family fitted to O(N): the coefficient is the time per unit of N, and the RMS
        # of the relative misfit shows whether the growth is linear at all.
        for name, fit in gate["fits"].items():
            text = f"{fit['coefficient']:.1f} ns × {fit['big_o']}, RMS misfit {fit['rms'] * 100:.0f} %"
            rows.append((f"gate: {name}, fitted", text, "—", "—", f"O(N), RMS ≤ {LINEAR_FIT_RMS * 100:.0f} %",
                         verdict(fit["rms"], LINEAR_FIT_RMS) if fit["big_o"] == "N" else "OVER"))

    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    lines = ["  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip() for row in rows]
    lines.insert(1, "  ".join("-" * width for width in widths))
    return "\n".join(lines)


def notes(args, start_up, trip):
    out = [f"{args.pairs} pairs after {args.warmup} warm-up pair(s), program then MiniBrowser in each pair; "
           "figures are median (min–max) over the pairs; a ratio is program ÷ MiniBrowser, "
           "its median taken over the per-pair ratios.",
           "Window mapped: the X server's MapNotify for the first top-level window, seen on the root window; "
           "page load: the page's load event as the test console receives its report, split at the page's "
           "performance.timeOrigin (wall clock); "
           f"PSS: /proc/PID/smaps_rollup of the process and its WebKit children, {args.settle:g} s after the load."]
    if "unavailable" in trip:
        out.append(f"Round trip: {GATE_UNAVAILABLE}: {trip['unavailable']}")
    else:
        blocks = trip["scheme"] + trip["channel"]
        refused = sum(b["refused"] for b in blocks)
        calls = sum(len(b["samples"]) for b in blocks)
        blocked = all(b["schemeBlocked"] for b in trip["channel"])
        out.append(f"Round trip: {args.calls} calls per block, one block per way and pair; "
                   f"{refused} of {calls} calls refused; last answer: {blocks[-1]['answer']!r}; "
                   f"channel pages: {'scheme blocked by CSP' if blocked else 'NO CSP VIOLATION SEEN'}; "
                   f"clock: {'20 µs (cross-origin isolated page)' if all(b['isolated'] for b in blocks) else '1 ms'}.")
    return "\n".join(out)


def progress(text):
    print(text, file=sys.stderr, flush=True)


def find_minibrowser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser"))
    if not found:
        raise SystemExit("MiniBrowser not found (package libwebkit2gtk-4.1-0)")
    return found[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the end-to-end build of the program")
    parser.add_argument("--gate-benchmark", default="", help="the gate's Google Benchmark binary, if built")
    parser.add_argument("--minibrowser", default="")
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--settle", type=float, default=5.0, help="seconds between the load and reading PSS")
    parser.add_argument("--calls", type=int, default=1000, help="calls per round-trip block")
    args = parser.parse_args()
    minibrowser = args.minibrowser or find_minibrowser()

    reports = harness.Reports()
    try:
        console = harness.Site(harness.CONSOLE_PORT, reports)
    except OSError as error:
        raise SystemExit(f"cannot serve the test console on port {harness.CONSOLE_PORT} ({error}); "
                         "are the end-to-end tests running?")
    xvfb = harness.Xvfb()
    watcher = MapWatcher(xvfb.display)
    try:
        start_up = start_up_and_memory(args.program, minibrowser, xvfb.display, watcher, console, reports, args)
        trip = round_trip(args.program, xvfb.display, console, reports, args)
        progress("gate benchmark ...")
        gate = gate_benchmark(args.gate_benchmark)
    finally:
        watcher.close()
        xvfb.close()
        console.close()
        if os.path.exists(Run.gst_registry):
            os.unlink(Run.gst_registry)
    print(table(args, start_up, trip, gate))
    print()
    print(notes(args, start_up, trip))


if __name__ == "__main__":
    main()
