#!/usr/bin/env bash
# The layer check against copies of the sources with one include planted each:
# a clean copy passes, every wrong-way include fails naming file:line and both
# layers, and includes that run downwards (however far) pass.
#   check_layers_cases.sh <source root>
set -uo pipefail
root=$1
check=$root/scripts/check-layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
# check_case <name> <expected status> <text the output must hold, or ""> [<file> <sed script>]...
# Runs the check on a fresh copy of the sources after editing each file with its sed script
# (a file that is not there is planted first, holding one comment line).
check_case() {
  local name=$1 status=$2 text=$3; shift 3
  local tree=$work/tree
  rm -rf "$tree" && mkdir -p "$tree/cmake" "$tree/tests" "$tree/tools"
  cp -r "$root"/{app,pads,game,shapes,units,sound,graphics,picture,support} "$tree"/
  cp "$root/cmake/Layers.cmake" "$tree/cmake/"
  while [ $# -ge 2 ]; do
    if [ ! -e "$tree/$1" ]; then mkdir -p "$(dirname "$tree/$1")"; echo "// planted" >"$tree/$1"; fi
    sed -i "$2" "$tree/$1"
    shift 2
  done
  local out got
  out=$("$check" "$tree" 2>&1); got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: exit status $got, expected $status"; echo "$out"; failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -q -F -x -- "$text" <<<"$out"; then
    echo "FAIL $name: no line \"$text\" in"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check_case "the sources as they are" 0 ""

# Wrong way: upwards, sideways, through a relative path, odd spacing, out of the layers.
check_case "support includes the game" 1 \
  'support/CRandom.cpp:1: support (support/) must not include "game/CSdlQuorix.h": game (game/) is not beneath it' \
  support/CRandom.cpp '1i #include "game/CSdlQuorix.h"'
check_case "a support header includes the frame" 1 \
  'support/CException.h:1: support (support/) must not include "app/CSdlApp.h": frame (app/) is not beneath it' \
  support/CException.h '1i #include "app/CSdlApp.h"'
check_case "picture includes sound beside it" 1 \
  'picture/CGraflib.cpp:1: picture (picture/) must not include "sound/CSdlSound.h": sound (sound/) is not beneath it' \
  picture/CGraflib.cpp '1i #include "sound/CSdlSound.h"'
check_case "the frame includes the game its main may use" 1 \
  'app/CSdlApp.cpp:1: frame (app/) must not include "game/CSdlQuorix.h": game (game/) is not beneath it' \
  app/CSdlApp.cpp '1i #include "game/CSdlQuorix.h"'
check_case "shapes reach units by a relative path" 1 \
  'shapes/CVectorShape.h:1: shapes (shapes/) must not include "../units/CVectorUnit.h": units (units/) is not beneath it' \
  shapes/CVectorShape.h '1i #include "../units/CVectorUnit.h"'
check_case "units include graphics, spaced out" 1 \
  'units/CExplosion.cpp:1: units (units/) must not include "graphics/CGL_Texture.h": graphics (graphics/) is not beneath it' \
  units/CExplosion.cpp '1i   #  include   "graphics/CGL_Texture.h"'
check_case "graphics includes a test kit" 1 \
  'graphics/CGL_Patch2d.cpp:1: graphics (graphics/) must not include "tests/common/TempDir.h": tests/ is no layer of the game' \
  graphics/CGL_Patch2d.cpp '1i #include "tests/common/TempDir.h"'
check_case "the planted line is named where it stands" 1 \
  'sound/CSdlSound.cpp:4: sound (sound/) must not include "units/CVectorUnit.h": units (units/) is not beneath it' \
  sound/CSdlSound.cpp '4i #include "units/CVectorUnit.h"'
check_case "a platform source of support includes the frame" 1 \
  'support/windows/CPlanted.cpp:1: support (support/) must not include "app/CSdlApp.h": frame (app/) is not beneath it' \
  support/windows/CPlanted.cpp '1i #include "app/CSdlApp.h"'
check_case "a posix source reaches the game by a relative path" 1 \
  'support/posix/CPlanted.cpp:1: support (support/) must not include "../../game/CSdlQuorix.h": game (game/) is not beneath it' \
  support/posix/CPlanted.cpp '1i #include "../../game/CSdlQuorix.h"'
check_case "a web source of sound includes the game" 1 \
  'sound/web/CPlanted.cpp:1: sound (sound/) must not include "game/CSdlQuorix.h": game (game/) is not beneath it' \
  sound/web/CPlanted.cpp '1i #include "game/CSdlQuorix.h"'

# Downwards, however far, passes; so does the program entry on the game.
check_case "units include support two layers down" 0 "" \
  units/CVectorUnit.cpp '1i #include "support/CRandom.h"'
check_case "the game includes picture through graphics" 0 "" \
  game/CGame_Display.cpp '1i #include "picture/CGraflib.h"'
check_case "a platform source includes its own layer's header" 0 "" \
  support/windows/CRandom.cpp '1i #include "support/CFileIO.h"' \
  support/posix/KeepFiles.h '1i #include "support/CStringTool.h"' \
  app/windows/ProgramStart.cpp '1i #include "pads/CPadInput.h"'
check_case "main includes units beneath the game" 0 "" \
  app/main.cpp '1i #include "units/CVectorUnit.h"'

# The check follows the table: an include it rejects passes once the table puts the layer beneath.
check_case "sound includes the frame" 1 \
  'sound/CSdlSound.cpp:1: sound (sound/) must not include "app/COpenGL.h": frame (app/) is not beneath it' \
  sound/CSdlSound.cpp '1i #include "app/COpenGL.h"'
check_case "sound on the frame, once the table says so" 0 "" \
  sound/CSdlSound.cpp '1i #include "app/COpenGL.h"' \
  cmake/Layers.cmake 's/^quorix_layer(sound     sound     USES support /quorix_layer(sound sound USES support frame /'
# Platform parts: each names its header, a platform header has its source.
check_case "a platform part of no header" 1 \
  'support/windows/Stray.cpp: names no header: neither support/Stray.h nor support/windows/Stray.h' \
  support/windows/Stray.cpp 's/x/x/'
check_case "a platform header without its source" 1 \
  'pads/posix/Lone.h: a platform header without pads/posix/Lone.cpp beside it' \
  pads/posix/Lone.h 's/x/x/'
check_case "a web part without header or C definitions" 1 \
  'sound/web/Stray.cpp: names no header: neither sound/Stray.h nor sound/web/Stray.h' \
  sound/web/Stray.cpp 's/x/x/'
check_case "a helper one platform needs, with its own header" 0 "" \
  app/posix/Helper.cpp 's/x/x/' app/posix/Helper.h 's/x/x/'
check_case "a web file of the browser's missing C functions" 0 "" \
  sound/web/MoreGaps.cpp '1i extern "C" {'
check_case "a table without layers checks nothing and fails" 2 "" \
  cmake/Layers.cmake '/^quorix_/d'

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
