#!/usr/bin/python3
"""The page's replays in headless Chromium (tests/web/devtools.py):
  replay_page.py SITE CORPUS QUORIX CASE
SITE: the web build's site folder; CORPUS: tests/replays (README.md there);
QUORIX: the native program, whose -verify the page must agree with.
Cases:
  corpus  index.html?verify=ADDRESS gives every corpus replay the verdict kept
          beside it (status 0); for damaged and foreign files and a missing one
          the page's verdict and exit status are native -verify's (the file
          named as each names it); addresses that name no replay are refused
          with status 2, the reason and its verdict line
  kept    a game played in the page is kept: the list beside the canvas (not
          over it) shows it; its verify gives the game's score and ok; its
          download is the kept file byte for byte; its watch plays it to its end
          with that score
Every case also fails on an error in the page's console."""

import base64
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from devtools import TestFailure  # noqa: E402

VIEW_WIDTH, VIEW_HEIGHT = 1200, 800
# A verdict of a two-minute game in the page takes a few seconds; a loaded machine, more.
VERDICT_SECONDS = 120


def log(text):
    print(text, flush=True)


def same_file_name(line):
    """A refusal names the file as the program was given it: the name alone is compared."""
    return re.sub(r"^quorix: (?:[^:]*/)?([^/:]*): ", r"quorix: \1: ", line)


def native_verdict(quorix, path):
    """Native -verify's (status, lines) for the file at path, without a display."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    files = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "files")
    folder = os.path.dirname(path)
    if not os.path.exists(os.path.join(folder, "files")):
        os.symlink(os.path.abspath(files), os.path.join(folder, "files"))
    done = subprocess.run([quorix, "-verify", path], cwd=folder, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=VERDICT_SECONDS)
    return done.returncode, done.stdout.decode().splitlines()


def await_verdict(browser, seconds):
    """window.quorixVerdict once the page has it, or None after seconds. The
    verdict is one task of the page's: a long game holds its other answers, so
    each question may wait as long as the whole."""
    deadline = time.monotonic() + seconds
    while True:
        answer = browser.call("Runtime.evaluate", timeout=seconds, expression="window.quorixVerdict || null",
                              returnByValue=True)
        verdict = answer.get("result", {}).get("value")
        if verdict or time.monotonic() > deadline:
            return verdict
        browser.pump(0.2)


def page_verdict(browser, url):
    """The page's (status, lines) for url (index.html?verify=...)."""
    browser.open(url)
    verdict = await_verdict(browser, VERDICT_SECONDS)
    if not verdict:
        failure = browser.evaluate("document.body.className === 'failed' &&"
                                   " document.getElementById('message').textContent")
        raise TestFailure("no verdict from %s in %d s%s" % (url, VERDICT_SECONDS,
                                                           ": the page failed: %s" % failure if failure else ""))
    shown = browser.evaluate("document.getElementById('verdict').textContent")
    if "\n".join(verdict["lines"]) not in shown:
        raise TestFailure("the page shows %r, not its verdict %r" % (shown, verdict["lines"]))
    return verdict["status"], verdict["lines"]


def with_crc(head_and_body):
    """The file with its head's CRC made right for its (changed) body."""
    body = head_and_body[20:]
    return head_and_body[:16] + struct.pack("<I", zlib.crc32(body)) + body


def damaged_cases(replay, folder):
    """Files that must not verify, written to folder: name -> what was done."""
    data = open(replay, "rb").read()
    cases = {
        "cut.qrp": data[:len(data) // 2],
        "foreign.qrp": open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "files",
                                         "quorix.png"), "rb").read(),
        # The last byte of the body (a state checksum) changed, the CRC made right.
        "last-changed.qrp": with_crc(data[:-1] + bytes([data[-1] ^ 0x5A])),
        # A byte in the middle of the body changed, the CRC made right.
        "middle-changed.qrp": with_crc(data[:len(data) // 2] + bytes([data[len(data) // 2] ^ 0x01])
                                       + data[len(data) // 2 + 1:]),
        # The CRC alone wrong.
        "crc-wrong.qrp": data[:16] + bytes([data[16] ^ 0xFF]) + data[17:],
    }
    for name, content in cases.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
    return sorted(cases)


def case_corpus(browser, url, corpus, quorix, scratch):
    replays = sorted(glob.glob(os.path.join(corpus, "*.qrp")))
    if not replays:
        raise TestFailure("no replay in %s" % corpus)
    failures = []
    for replay in replays:
        name = os.path.basename(replay)
        kept = open(replay[:-len(".qrp")] + ".verify").read().strip().splitlines()
        started = time.monotonic()
        status, lines = page_verdict(browser, url + "index.html?verify=corpus/" + name)
        said = "%s: status %d, %s (%.1f s)" % (name, status, " / ".join(lines), time.monotonic() - started)
        log(said)
        if status != 0 or lines != kept:
            failures.append("%s; kept: %s" % (said, " / ".join(kept)))
    # The page against native -verify where the verdict is not ok.
    cases = [("cases/" + name, os.path.join(scratch, "cases", name))
             for name in damaged_cases(replays[0], os.path.join(scratch, "cases"))]
    cases.append(("cases/missing.qrp", os.path.join(scratch, "cases", "missing.qrp")))
    for address, path in cases:
        native = native_verdict(quorix, path)
        page = page_verdict(browser, url + "index.html?verify=" + address)
        native = (native[0], [same_file_name(line) for line in native[1]])
        page = (page[0], [same_file_name(line) for line in page[1]])
        log("%s: page %s, native %s" % (address, page, native))
        if page != native or page[0] == 0:
            failures.append("%s: the page says %s, native -verify %s" % (address, page, native))
    # Addresses that name no replay: refused, with status 2 as for a file that cannot be read.
    for query, why in (("?verify=%E0%A4%A", "the replay's address cannot be read"),
                       ("?verify=cases/", "the address names no replay file"),
                       ("?verify=a.qrp&verify=b.qrp", "the address asks for more than one replay"),
                       ("?verify=kept:../x.qrp", "the address names no replay file")):
        status, lines = page_verdict(browser, url + "index.html" + query)
        log("%s: status %d, %s" % (query, status, lines))
        if status != 2 or len(lines) != 2 or why not in lines[0] or not lines[1].startswith("verdict refused " + why):
            failures.append("%s: status %d, %s; expected status 2, %r and its verdict line" % (query, status, lines, why))
    if failures:
        raise TestFailure("\n  ".join(["verdicts differ:"] + failures))


def element_box(browser, selector):
    """(left, top, width, height) of the first element matching selector, or None."""
    return browser.evaluate(
        "(() => { const e = document.querySelector(%r); if (!e) return null;"
        " const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()" % selector)


def click_element(browser, selector):
    box = element_box(browser, selector)
    if not box or box[2] <= 0:
        raise TestFailure("nothing to click at %s" % selector)
    browser.click(box[0] + box[2] / 2, box[1] + box[3] / 2)


def case_kept(browser, url, corpus, quorix, scratch):
    del corpus, quorix
    browser.open(url + "index.html?-w800x600")
    if not browser.wait_for("window.quorix && window.quorix.passes() > 100", 60):
        raise TestFailure("the game did not run 100 passes in 60 s")
    if element_box(browser, "#kept li"):
        raise TestFailure("a fresh browser lists a kept replay")
    browser.key("1")
    for key in ("Left", "Delete", "Right", "Delete", "Up", "Delete"):
        browser.key(key, 0.3)
    browser.key("Escape")
    # The game writes the replay, the page copies it into the browser's storage and lists it.
    if not browser.wait_for("document.querySelectorAll('#kept li').length == 1", 30):
        raise TestFailure("the list shows %s replays 30 s after the game, not 1"
                          % browser.evaluate("document.querySelectorAll('#kept li').length"))
    name = browser.evaluate("document.querySelector('#kept li').dataset.name")
    found = re.match(r"^\d{8}-\d{6}-(\d+)\.qrp$", name)
    if not found:
        raise TestFailure("the kept replay is named %r" % name)
    score = found.group(1)
    log("kept: %s" % name)
    canvas, kept = element_box(browser, "#canvas"), element_box(browser, "#kept")
    if kept[0] < canvas[0] + canvas[2] or kept[0] + kept[2] > VIEW_WIDTH:
        raise TestFailure("the list %s is not beside the canvas %s within the page" % (kept, canvas))
    stored = base64.b64decode(browser.evaluate(
        "(() => { const b = FS.readFile('/player/replays/%s'); let s = '';"
        " for (const c of b) s += String.fromCharCode(c); return btoa(s); })()" % name))

    click_element(browser, "#kept li button.verify")
    said = browser.wait_for("(() => { const s = document.querySelector('#kept li .verdict').textContent;"
                            " return /ok|status/.test(s) && s; })()", VERDICT_SECONDS)
    log("verify: %s" % said)
    if not re.match(r"^player 1: %s, frames: \d+, ok\b" % score, said or ""):
        raise TestFailure("verify of the kept %s said %r" % (name, said))

    downloads = os.path.join(scratch, "downloads")
    os.makedirs(downloads)
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
    click_element(browser, "#kept li a.download")
    deadline = time.monotonic() + 30
    path = os.path.join(downloads, name)
    while not (os.path.exists(path) and os.path.getsize(path) == len(stored)):
        if time.monotonic() > deadline:
            raise TestFailure("no download of %s in 30 s (the folder holds %s)" % (name, os.listdir(downloads)))
        browser.pump(0.2)
    if open(path, "rb").read() != stored:
        raise TestFailure("the download differs from the kept file")
    log("download: %d bytes, the kept file's" % len(stored))

    watch = browser.evaluate("document.querySelector('#kept li a.watch').href")
    if browser.evaluate("document.querySelector('#kept li a.watch').target") != "_blank":
        raise TestFailure("watch does not open a tab of its own: the game's page would go")
    browser.open(watch)
    title = "QUORIX replay " + name
    if not browser.wait_for("document.title == %r" % title, 30):
        raise TestFailure("the watching page is titled %r, not %r" % (browser.evaluate("document.title"), title))
    if not browser.wait_for("window.quorix.exitStatus !== null", 300):
        raise TestFailure("the watched replay did not end in 300 s")
    ended = [line for line in browser.evaluate("window.quorix.printed") if line.startswith("Replay ended")]
    log("watch: %s, exit status %s" % (ended, browser.evaluate("window.quorix.exitStatus")))
    if ended != ["Replay ended: player 1 %s" % score] or browser.evaluate("window.quorix.exitStatus") != 0:
        raise TestFailure("the watched replay ended with %s" % ended)


CASES = {"corpus": (case_corpus, None), "kept": (case_kept, 600)}


def corpus_bound(corpus):
    """The corpus case's bound grows with the corpus: the page verifies a
    two-player game in up to 100 s on a loaded machine (load 150 here)."""
    return 300 + 60 * len(glob.glob(os.path.join(corpus, "*.qrp")))


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    site, corpus, quorix, case = sys.argv[1:]
    quorix = os.path.abspath(quorix)
    if not os.path.isfile(os.path.join(site, "index.html")):
        print("FAIL: no index.html in %s (build the site with scripts/web.sh)" % site)
        return 1
    run, bound = CASES[case]
    bound = bound or corpus_bound(corpus)
    devtools.stop_on_signals(bound)
    started = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="quorix-replay-page-")
    # The site, the corpus and the damaged cases served from one folder.
    served = os.path.join(scratch, "site")
    os.makedirs(os.path.join(scratch, "cases"))
    os.makedirs(served)
    for entry in os.listdir(site):
        os.symlink(os.path.join(os.path.abspath(site), entry), os.path.join(served, entry))
    os.symlink(os.path.abspath(corpus), os.path.join(served, "corpus"))
    os.symlink(os.path.join(scratch, "cases"), os.path.join(served, "cases"))
    server = devtools.SiteServer(served)
    try:
        with devtools.Browser(VIEW_WIDTH, VIEW_HEIGHT) as browser:
            browser.call("Emulation.setDeviceMetricsOverride", width=VIEW_WIDTH, height=VIEW_HEIGHT,
                         deviceScaleFactor=1, mobile=False)
            try:
                run(browser, server.url, corpus, quorix, scratch)
                # A missing file's load and a damaged case are the page's own doing: its other errors fail.
                errors = [e for e in browser.console_errors() if "/cases/missing.qrp" not in e]
                if errors:
                    raise TestFailure("errors in the console:\n  " + "\n  ".join(errors))
            except TestFailure:
                for line in browser.console_lines()[-20:]:
                    log("console: %s" % line)
                raise
    except TestFailure as failure:
        print("FAIL (%s, %.1f s): %s" % (case, time.monotonic() - started, failure))
        return 1
    finally:
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASS (%s, %.1f s)" % (case, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
