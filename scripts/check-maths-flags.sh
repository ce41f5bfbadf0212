#!/usr/bin/env bash
# Checks that every compile command of a build keeps double arithmetic plain
# IEEE, as the game's exact maths needs (cmake/Maths.cmake): the last
# -ffp-contract= is off; no fast-math, -Ofast or unsafe-math option stands after
# -fno-fast-math; on x86 (not the web) the last -mfpmath= is sse and SSE2 is on.
#   scripts/check-maths-flags.sh <build dir with compile_commands.json>
# Prints one line per offending command ("file: reason") and exits 1 if any.
set -euo pipefail
build=${1:?usage: check-maths-flags.sh <build dir>}
database=$build/compile_commands.json
[ -f "$database" ] || { echo "maths flags: no compile_commands.json in $build" >&2; exit 2; }
python3 - "$database" <<'PYTHON'
import json
import shlex
import subprocess
import sys

# The one source that contracts on purpose: the canary showing the check of
# tests/support/TestExactMath.cpp can see contraction.
exempt = ("tests/support/ContractionCanaryFused.cpp",)
machines = {}


def machine(compiler):
    """The compiler's target, as -dumpmachine names it (x86_64-linux-gnu, wasm32-...)."""
    if compiler not in machines:
        try:
            machines[compiler] = subprocess.run([compiler, "-dumpmachine"], capture_output=True,
                                                text=True, check=False).stdout.strip()
        except OSError:
            machines[compiler] = ""
    return machines[compiler]

entries = json.load(open(sys.argv[1]))
bad = 0
for entry in entries:
    words = entry.get("arguments") or shlex.split(entry["command"])
    if entry["file"].endswith(exempt):
        continue
    target = machine(words[0])
    x86 = target.startswith(("x86_64", "i386", "i486", "i586", "i686"))
    reasons = []
    contract = [w for w in words if w.startswith("-ffp-contract=")]
    if not contract or contract[-1] != "-ffp-contract=off":
        reasons.append("no -ffp-contract=off last" if contract else "no -ffp-contract=off")
    last_no_fast = max([i for i, w in enumerate(words) if w == "-fno-fast-math"], default=-1)
    if last_no_fast < 0:
        reasons.append("no -fno-fast-math")
    for i, w in enumerate(words):
        if w in ("-ffast-math", "-Ofast") and i > last_no_fast:
            reasons.append(w + " after -fno-fast-math")
        if w in ("-funsafe-math-optimizations", "-fassociative-math", "-mfpmath=387", "-mno-sse2"):
            reasons.append(w)
    if x86 and "-mfpmath=sse" not in words:
        reasons.append("no -mfpmath=sse")
    if x86 and "-msse2" not in words:
        reasons.append("no -msse2")
    if reasons:
        bad += 1
        print(f"{entry['file']}: {', '.join(reasons)}")
checked = [e for e in entries if not e["file"].endswith(exempt)]
if not checked:
    print("maths flags: the build has no compile commands")
    sys.exit(1)
print(f"maths flags: {len(checked) - bad} of {len(checked)} compile commands keep IEEE double arithmetic")
sys.exit(1 if bad else 0)
PYTHON
