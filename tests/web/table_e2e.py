#!/usr/bin/python3
"""The score table from the player's side: quorix-server serves the web build's
site on 127.0.0.1 against a SQLite table of its own; headless Chromium plays a
game on the served page (1 starts it, Escape leaves it), sends it from the
panel under the canvas with a name, and sees its rank; the game is then on the
table page and in the API as played live, and its row's link opens the page
naming the player and the score. Then a game recorded on Linux and one
recorded under Wine are uploaded through the table page's form and are on the
table as uploaded.
  table_e2e.py SITE SERVER SOURCE   the site folder, the quorix-server binary, the source tree"""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from devtools import TestFailure  # noqa: E402
import page_tests  # noqa: E402


def log(text):
    print(text, flush=True)


def start_server(binary, site, source, state):
    """The server on a free port; returns (process, base address)."""
    process = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--state", state, "--site", site,
                                "--data", source], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        match = re.search(r"serving (http://127\.0\.0\.1:\d+/)", line)
        if match:
            return process, match.group(1)
        if not line and process.poll() is not None:
            break
    process.kill()
    raise TestFailure("the server did not say where it serves")


def get(base, path):
    with urllib.request.urlopen(base + path, timeout=30) as answer:
        return answer.read().decode("utf-8")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    site, binary, source = sys.argv[1:]
    if not os.path.isfile(os.path.join(site, "index.html")):
        print("FAIL: no index.html in %s (build the site with scripts/web.sh)" % site)
        return 1
    devtools.stop_on_signals(240)
    started = time.monotonic()
    state = tempfile.mkdtemp(prefix="quorix-table-e2e-")
    server, base = start_server(binary, site, source, state)
    try:
        with devtools.Browser(page_tests.VIEW_WIDTH, page_tests.VIEW_HEIGHT) as browser:
            page = page_tests.Page(browser, base + page_tests.PAGE)

            def send(name):
                # Once the panel offers the game: the name typed, the form sent.
                browser.wait_for("(() => { const f = document.querySelector('#table form'); if (!f) return false;"
                                 " f.querySelector('input').value = %s; f.requestSubmit(); return true; })()"
                                 % json.dumps(name), 60)
            try:
                if not browser.evaluate("document.body.hasAttribute('data-quorix-table')"):
                    raise TestFailure("the served page is not marked for the table")
                colours, _ = page.await_title()
                browser.key("1")
                page.await_game(colours)
                browser.pump(2)
                browser.key("Escape")
                page.await_title(15)
                send("Tester <b>")
                log("the page offered the game to the table")
                # The name's markup is refused; the verdict says so, and a plain name is taken.
                browser.wait_for("document.querySelector('#table').textContent.includes('Not taken')", 60)
                log("panel: %s" % browser.evaluate("document.querySelector('#table').textContent"))
                if browser.evaluate("!!document.querySelector('#table b')"):
                    raise TestFailure("the refused name's markup reached the page as markup")
                scores = json.loads(get(base, "api/scores?players=1"))
                if scores["total"] != 0:
                    raise TestFailure("a refused game is on the table: %s" % scores)
                # The offer comes again with the next game.
                colours, _ = page.await_title()
                browser.key("1")
                page.await_game(colours)
                browser.pump(2)
                browser.key("Escape")
                page.await_title(15)
                send("Tester")
                browser.wait_for("document.querySelector('#table').textContent.includes('On the table')", 60)
                verdict = browser.evaluate("document.querySelector('#table').textContent")
                log("panel: %s" % verdict)
                if "rank 1" not in verdict:
                    raise TestFailure("the verdict names no rank 1: %r" % verdict)
                if browser.evaluate("localStorage.getItem('quorix-table-name')") != "Tester":
                    raise TestFailure("the name is not remembered")
                # The one failed load is the refused name's answer, 400, as it should be.
                errors = [e for e in browser.console_errors()
                          if not ("status of 400" in e and e.endswith("/api/submit"))]
                if len(errors) != len(browser.console_errors()) - 1:
                    raise TestFailure("the refused name's 400 is not among the page's errors: %s"
                                      % browser.console_errors())
                if errors:
                    raise TestFailure("errors in the console:\n  " + "\n  ".join(errors))
            except TestFailure:
                for line in browser.console_lines()[-20:]:
                    log("console: %s" % line)
                log("panel: %s" % browser.evaluate("(document.querySelector('#table') || {}).innerHTML"))
                raise
        scores = json.loads(get(base, "api/scores?players=1"))
        if scores["total"] != 1 or scores["entries"][0]["name"] != "Tester":
            raise TestFailure("the table holds %s" % scores)
        entry = scores["entries"][0]
        if not entry["live"]:
            raise TestFailure("the game played on the page is not marked live: %s" % entry)
        table = get(base, "")
        link = "/index.html?replay=/api/replay/%d&amp;entry=%d" % (entry["id"], entry["id"])
        if "<td>Tester</td>" not in table or link not in table:
            raise TestFailure("the table page lacks the game or its link")
        log("table page: Tester, %d points, live, link %s" % (entry["score"], link))
        with devtools.Browser(page_tests.VIEW_WIDTH, page_tests.VIEW_HEIGHT) as browser:
            browser.open(base + link.replace("&amp;", "&")[1:])
            expected = "Replay: Tester, %d points" % entry["score"]
            browser.wait_for("(document.querySelector('#table') || {}).textContent === undefined ? false :"
                             " document.querySelector('#table').textContent.startsWith(%s)" % json.dumps(expected), 60)
            # The title names the player still once the playback has run a while
            # (the game names its window when it starts, maybe after the answer).
            if not browser.wait_for("window.quorix && window.quorix.passes() > 50", 60):
                raise TestFailure("the playback did not run 50 passes in 60 s")
            title = browser.evaluate("document.title")
            log("watching: %s (title %r)" % (browser.evaluate("document.querySelector('#table').textContent"), title))
            if title != "QUORIX: Tester, %d" % entry["score"]:
                raise TestFailure("the page's title is %r" % title)
            # Games played on Linux and under Wine, uploaded through the table page's form.
            for name, replay in (("Linux", "debian12-1p-bait.qrp"), ("Wine", "wine-1p-amid-leave.qrp")):
                browser.open(base)
                document = browser.call("DOM.getDocument")["root"]["nodeId"]
                node = browser.call("DOM.querySelector", nodeId=document, selector="form input[type=file]")["nodeId"]
                browser.call("DOM.setFileInputFiles", nodeId=node,
                             files=[os.path.join(source, "tests", "replays", replay)])
                browser.navigate_by("(() => { const f = document.querySelector('form');"
                                    " f.querySelector('input[name=name]').value = %s; f.submit(); })()"
                                    % json.dumps(name), 60)
                browser.wait_for("document.title === 'QUORIX: on the table'", 60)
                log("uploaded %s: %s" % (replay, browser.evaluate("document.querySelector('main').textContent")))
        uploaded = {e["name"]: e for e in json.loads(get(base, "api/scores?players=1"))["entries"]}
        for name, replay in (("Linux", "debian12-1p-bait"), ("Wine", "wine-1p-amid-leave")):
            # The score the corpus's kept verdict gives the game ("verdict ok 1 SCORE 0 FRAMES END").
            verdict = [line.split() for line in open(os.path.join(source, "tests", "replays", replay + ".verify"))
                       if line.startswith("verdict ")][0]
            score = int(verdict[3])
            if name not in uploaded or uploaded[name]["score"] != score or uploaded[name]["live"]:
                raise TestFailure("the uploaded %s game is not on the table as uploaded with %d: %s"
                                  % (name, score, uploaded))
        if "uploaded" not in get(base, ""):
            raise TestFailure("the table page does not mark the uploaded games")
    except TestFailure as failure:
        print("FAIL (%.1f s): %s" % (time.monotonic() - started, failure))
        return 1
    finally:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        subprocess.run(["rm", "-rf", "--", state], check=False)
    print("PASS (%.1f s)" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
