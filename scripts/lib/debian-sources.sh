# Shared by the release builds that compile libraries from Debian's own source
# packages (scripts/windows.sh, scripts/web.sh). The caller sets, before
# sourcing: cache (its folder outside the work tree), prefix (where the built
# libraries go), suite (the Debian release of the sources) and pinned (an
# associative array: source package -> pinned version).
# shellcheck shell=bash
# shellcheck disable=SC2154 # cache, prefix, suite and pinned come from the caller
# shellcheck source=house.sh
. "$(dirname "${BASH_SOURCE[0]}")/house.sh"

log() { echo "--- $*" >&2; }

apt_options() {
  echo -o "Dir::Etc::SourceList=$cache/apt/sources.list" -o "Dir::Etc::SourceParts=$cache/apt/parts" \
    -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root
}

# dsc_of <package>: the .dsc file of the pinned version (epoch dropped, as in file names).
dsc_of() { echo "$cache/sources/${1}_${pinned[$1]#*:}.dsc"; }

fetch() {
  local missing=() package
  for package in "${!pinned[@]}"; do
    [ -f "$(dsc_of "$package")" ] || missing+=("$package=${pinned[$package]}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "downloading Debian sources: ${missing[*]}"
  mkdir -p "$cache/apt/parts" "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$cache/sources"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(house_mirror) $suite main" >"$cache/apt/sources.list"
  # shellcheck disable=SC2046 # one word per option
  bounded 900 apt-get $(apt_options) update -qq
  # shellcheck disable=SC2046 # one word per option
  bounded 1800 env --chdir="$cache/sources" apt-get $(apt_options) source --download-only -qq "${missing[@]}"
  for package in "${!pinned[@]}"; do
    [ -f "$(dsc_of "$package")" ] || { echo "source of $package ${pinned[$package]} not downloaded" >&2; exit 1; }
  done
}

# unpack <package>: a fresh tree of the pinned source (Debian's patches applied); prints its path.
unpack() {
  local tree=$cache/work/$1
  rm -rf "$tree"
  mkdir -p "$cache/work"
  dpkg-source --no-check -x "$(dsc_of "$1")" "$tree" >/dev/null
  echo "$tree"
}

# keep_licence <name> <file>: the licence text the release ships for a library.
keep_licence() {
  mkdir -p "$prefix/share/quorix-licenses"
  cp "$2" "$prefix/share/quorix-licenses/$1.txt"
}

# stamp_ok <package> [<licence name>]: built from the pinned version (and its licence kept).
stamp_ok() {
  [ "$(cat "$prefix/.stamp-$1" 2>/dev/null)" = "${pinned[$1]}" ] &&
    { [ -z "${2:-}" ] || [ -f "$prefix/share/quorix-licenses/$2.txt" ]; }
}
stamp() { echo "${pinned[$1]}" >"$prefix/.stamp-$1"; }

# logged <name> <command...>: runs the command in a subshell with its output in
# $cache/work/<name>.log; on failure shows the log's end and stops the script.
logged() {
  local name=$1; shift
  ("$@") >"$cache/work/$name.log" 2>&1 || { tail -n 30 "$cache/work/$name.log"; exit 1; }
}

# build_zlib and build_libpng: the pinned library, built once into the prefix by
# the caller's zlib_steps or libpng_steps <tree> (run inside the unpacked source).
build_zlib() {
  stamp_ok zlib zlib && return 0
  log "building zlib ${pinned[zlib]}"
  local tree; tree=$(unpack zlib)
  logged zlib zlib_steps "$tree"
  rm -f "$prefix/.stamp-libpng1.6" # libpng is built on this zlib
  keep_licence zlib "$tree/debian/copyright"
  stamp zlib
}

build_libpng() {
  stamp_ok libpng1.6 libpng && return 0
  log "building libpng ${pinned[libpng1.6]}"
  local tree; tree=$(unpack libpng1.6)
  logged libpng libpng_steps "$tree"
  keep_licence libpng "$tree/LICENSE"
  stamp libpng1.6
}
