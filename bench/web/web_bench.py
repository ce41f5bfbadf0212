#!/usr/bin/python3
"""The game's page against the bare loop's page in headless Chromium, in one run:
each page runs for SECONDS after a warm-up, and the animation frames that drew
(a WebGL clear) are its passes. Prints for both, with their ratios: passes per
second, the period (start to start), the longest gap, the passes more than 5 ms
late, the work of a pass (the frame callback's time), the CPU time of Chromium's
GPU process and of the page's process per pass, the triangles and the WebGL calls
of a pass; and the download size of the game's site, plain and gzipped.
  web_bench.py GAME_SITE BARE_SITE [SECONDS]"""

import bisect
import gzip
import math
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import devtools  # noqa: E402

# Times every animation-frame callback; one that clears the WebGL canvas drew a
# pass. Counts the WebGL calls each pass makes: draws, the triangles they draw,
# and the calls that change state or upload.
PASS_CLOCK = r"""
(() => {
  const bench = window.__quorixBench = {
    passes: [], callbacks: [], frames: 0, calls: {}, triangles: 0,
    reset() { this.passes = []; this.callbacks = []; this.frames = 0; this.calls = {}; this.triangles = 0; }};
  let clears = 0;
  const counted = ['drawArrays', 'drawElements', 'enable', 'disable', 'blendFunc', 'bindTexture', 'useProgram',
                   'bindBuffer', 'bufferData', 'bufferSubData', 'vertexAttribPointer', 'enableVertexAttribArray',
                   'disableVertexAttribArray', 'uniform4fv', 'uniformMatrix4fv', 'uniform1i', 'uniform1f'];
  const shares = {4: 1 / 3, 5: 1, 6: 1};  // triangles per vertex: TRIANGLES, and roughly for strips and fans
  for (const name of ['WebGLRenderingContext', 'WebGL2RenderingContext']) {
    const proto = window[name] && window[name].prototype;
    if (!proto) continue;
    const clear = proto.clear;
    proto.clear = function (mask) { clears++; return clear.call(this, mask); };
    for (const call of counted) {
      const original = proto[call];
      if (!original) continue;
      proto[call] = function (...args) {
        bench.calls[call] = (bench.calls[call] || 0) + 1;
        if (call === 'drawArrays' || call === 'drawElements') bench.triangles += (shares[args[0]] || 0) * args[call === 'drawArrays' ? 2 : 1];
        return original.apply(this, args);
      };
    }
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = callback => request(time => {
    const before = clears, start = performance.now();
    try { callback(time); } finally {
      bench.frames++;
      bench.callbacks.push(start);
      if (clears > before) bench.passes.push([start, performance.now() - start]);
    }
  });
})();
"""

PASS_MS = 20.0
# A pass is late when it ran this much after the display frame it was due on.
LATE_MS = 5.0


def lateness(callbacks, passes):
    """How late each pass after the first ran, in ms. The main loop's own
    accounting (app/web/ProgramStart.cpp: a pass once 20 ms are owed, never more
    than one pass owed after it) replayed on the callbacks' times gives the
    moment each pass fell due; it was due on the first display frame at or after
    that moment, counted in display periods from the last callback before it.
    Also returns the display period (the median callback interval)."""
    drew = set(p[0] for p in passes)
    period = statistics.median(b - a for a, b in zip(callbacks, callbacks[1:]))
    late = []
    owed = None
    due = None
    for i, now in enumerate(callbacks):
        owed = PASS_MS if owed is None else owed + now - callbacks[i - 1]
        if now not in drew:
            continue
        if due is not None:
            before = callbacks[max(bisect.bisect_right(callbacks, due) - 1, 0)]
            frames = math.ceil((due - before) / period - 0.1)
            late.append(max(0.0, now - (before + frames * period)))
        owed = min(owed - PASS_MS, PASS_MS)
        due = now + max(0.0, PASS_MS - owed)
    return late, period


def process_times(root_pid):
    """CPU seconds (user + system) of Chromium's processes under root_pid, by kind:
    gpu (the GPU process: WebGL's rasteriser), renderer (the page's script and
    WebAssembly), other."""
    tick = os.sysconf("SC_CLK_TCK")
    children = {}
    stats = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().decode(errors="replace")
        except OSError:
            continue
        pid = int(entry)
        children.setdefault(int(fields[1]), []).append(pid)
        kind = "gpu" if "--type=gpu-process" in command else "renderer" if "--type=renderer" in command else "other"
        stats[pid] = (kind, (int(fields[11]) + int(fields[12])) / tick)
    totals = {"gpu": 0.0, "renderer": 0.0, "other": 0.0}
    todo = [root_pid]
    while todo:
        pid = todo.pop()
        if pid in stats:
            totals[stats[pid][0]] += stats[pid][1]
        todo.extend(children.get(pid, []))
    return totals


def measure(browser, url, seconds, ready):
    """Loads url, waits until ready is true, then times passes for seconds."""
    browser.open(url)
    if not browser.wait_for(ready, 60):
        raise devtools.TestFailure("%s: not ready in 60 s" % url)
    browser.pump(3)  # the first passes load and compile
    counted = "window.quorix ? window.quorix.passes() : NaN"  # the page's own count, as a check
    first = browser.evaluate("[window.__quorixBench.reset(), %s][1]" % counted)
    started = time.monotonic()
    cpu_before = process_times(browser.process.pid)
    browser.pump(seconds)
    passes, callbacks, frames, calls, triangles, last = browser.evaluate(
        "(b => [b.passes, b.callbacks, b.frames, b.calls, b.triangles, %s])(window.__quorixBench)" % counted)
    cpu_after = process_times(browser.process.pid)
    elapsed = time.monotonic() - started
    if len(passes) < 2:
        raise devtools.TestFailure("%s: %d passes in %.0f s" % (url, len(passes), elapsed))
    starts = [p[0] for p in passes]
    periods = [b - a for a, b in zip(starts, starts[1:])]
    works = [p[1] for p in passes]
    late, display = lateness(callbacks, passes)
    errors = browser.console_errors()
    result = {
        "passes_per_s": (len(passes) - 1) / ((starts[-1] - starts[0]) / 1000.0),
        "frames_per_s": frames / elapsed,
        "counted_per_s": (last - first) / elapsed if first is not None and last is not None else float("nan"),
        "period_ms": statistics.median(periods),
        "period_p99_ms": sorted(periods)[int(len(periods) * 0.99)],
        "longest_gap_ms": max(periods),
        "late_passes": sum(1 for d in late if d > LATE_MS),
        "late_share": 100.0 * sum(1 for d in late if d > LATE_MS) / max(len(late), 1),
        "display_ms": display,
        "work_ms": statistics.median(works),
        "work_mean_ms": statistics.fmean(works),
        "passes": len(passes),
        "errors": errors,
        "triangles": triangles / len(passes),
    }
    for kind in ("gpu", "renderer"):
        result["cpu_%s_ms" % kind] = 1000.0 * (cpu_after[kind] - cpu_before[kind]) / len(passes)
    for call, count in calls.items():
        result["call_" + call] = count / len(passes)
    return result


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
                       ("longest_gap_ms", "longest gap between passes (ms)"),
                       ("late_passes", "passes > %.0f ms late" % LATE_MS), ("late_share", "  share of the passes (%)"),
                       ("display_ms", "display frame period (ms)"),
                       ("work_ms", "work per pass, median (ms)"), ("work_mean_ms", "work per pass, mean (ms)"),
                       ("cpu_gpu_ms", "GPU process CPU per pass (ms)"),
                       ("cpu_renderer_ms", "page process CPU per pass (ms)"),
                       ("triangles", "triangles drawn per pass")):
        bare, game = results["bare"][key], results["game"][key]
        print("%-34s %10.2f %10.2f %10.2f" % (label, bare, game, game / bare if bare else float("nan")))
    print("WebGL calls per pass")
    for key in sorted(k for k in set(results["bare"]) | set(results["game"]) if k.startswith("call_")):
        bare, game = results["bare"].get(key, 0.0), results["game"].get(key, 0.0)
        print("  %-32s %10.2f %10.2f" % (key[5:], bare, game))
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
