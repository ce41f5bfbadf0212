#!/usr/bin/python3
"""The game's page against the bare loop's page in headless Chromium, in one run:
each page runs for SECONDS after a warm-up, and the animation frames that drew
(a WebGL clear) are its passes. Prints passes per second, the period (start to
start) and the work of a pass (the frame callback's time) for both, their ratios,
and the download size of the game's site, plain and gzipped.
  web_bench.py GAME_SITE BARE_SITE [SECONDS]"""

import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import devtools  # noqa: E402

# Times every animation-frame callback; one that clears the WebGL canvas drew a pass.
PASS_CLOCK = r"""
(() => {
  const bench = window.__quorixBench = {passes: [], frames: 0, reset() { this.passes = []; this.frames = 0; }};
  let clears = 0;
  for (const name of ['WebGLRenderingContext', 'WebGL2RenderingContext']) {
    const proto = window[name] && window[name].prototype;
    if (!proto) continue;
    const clear = proto.clear;
    proto.clear = function (mask) { clears++; return clear.call(this, mask); };
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = callback => request(time => {
    const before = clears, start = performance.now();
    try { callback(time); } finally {
      bench.frames++;
      if (clears > before) bench.passes.push([start, performance.now() - start]);
    }
  });
})();
"""


def measure(browser, url, seconds, ready):
    """Loads url, waits until ready is true, then times passes for seconds."""
    browser.open(url)
    if not browser.wait_for(ready, 60):
        raise devtools.TestFailure("%s: not ready in 60 s" % url)
    browser.pump(3)  # the first passes load and compile
    counted = "window.quorix ? window.quorix.passes() : NaN"  # the page's own count, as a check
    first = browser.evaluate("[window.__quorixBench.reset(), %s][1]" % counted)
    started = time.monotonic()
    browser.pump(seconds)
    passes, frames, last = browser.evaluate(
        "[window.__quorixBench.passes, window.__quorixBench.frames, %s]" % counted)
    elapsed = time.monotonic() - started
    if len(passes) < 2:
        raise devtools.TestFailure("%s: %d passes in %.0f s" % (url, len(passes), elapsed))
    starts = [p[0] for p in passes]
    periods = [b - a for a, b in zip(starts, starts[1:])]
    works = [p[1] for p in passes]
    errors = browser.console_errors()
    return {
        "passes_per_s": (len(passes) - 1) / ((starts[-1] - starts[0]) / 1000.0),
        "frames_per_s": frames / elapsed,
        "counted_per_s": (last - first) / elapsed if first is not None and last is not None else float("nan"),
        "period_ms": statistics.median(periods),
        "period_p99_ms": sorted(periods)[int(len(periods) * 0.99)],
        "work_ms": statistics.median(works),
        "work_mean_ms": statistics.fmean(works),
        "passes": len(passes),
        "errors": errors,
    }


def sizes(site):
    """(name, plain bytes, gzipped bytes) of each file of the site, and the sum."""
    rows = []
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                data = f.read()
            rows.append((name, len(data), len(gzip.compress(data, 9, mtime=0))))
    rows.append(("total", sum(r[1] for r in rows), sum(r[2] for r in rows)))
    return rows


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    game_site, bare_site = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
    devtools.stop_on_signals()
    results = {}
    for kind, site, ready in (
            ("bare", bare_site, "window.__quorixBench.passes.length > 0"),
            ("game", game_site, "window.__quorixBench.passes.length > 0")):
        server = devtools.SiteServer(site)
        try:
            with devtools.Browser(extra_flags=[]) as browser:
                browser.call("Page.addScriptToEvaluateOnNewDocument", source=PASS_CLOCK)
                results[kind] = measure(browser, server.url + "index.html", seconds, ready)
        finally:
            server.close()
    print("%-34s %10s %10s %10s" % ("over %.0f s in headless Chromium" % seconds, "bare", "game", "ratio"))
    for key, label in (("passes_per_s", "passes per second"), ("counted_per_s", "  as the page counts them"),
                       ("frames_per_s", "animation frames per second"),
                       ("period_ms", "pass period, median (ms)"), ("period_p99_ms", "pass period, 99th pct (ms)"),
                       ("work_ms", "work per pass, median (ms)"), ("work_mean_ms", "work per pass, mean (ms)")):
        bare, game = results["bare"][key], results["game"][key]
        print("%-34s %10.2f %10.2f %10.2f" % (label, bare, game, game / bare if bare else float("nan")))
    print("%-34s %10d %10d" % ("passes timed", results["bare"]["passes"], results["game"]["passes"]))
    print()
    print("download of %s (bytes)" % os.path.basename(os.path.normpath(game_site)))
    for name, plain, packed in sizes(game_site):
        print("  %-20s %10d plain %10d gzipped" % (name, plain, packed))
    failed = False
    for kind in ("bare", "game"):
        for error in results[kind]["errors"]:
            print("%s page console: %s" % (kind, error))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
