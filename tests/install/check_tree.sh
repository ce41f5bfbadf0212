#!/bin/sh
# Installs into a temporary DESTDIR with the distribution's prefix and checks
# the whole tree: files, modes, paths, icons, desktop entry, metainfo, man page.
. "$(dirname "$0")/common.sh"
quorix_setup "$@"

install_build "$TMP/root" /usr
verify_tree "$TMP/root" install
note "install tree ok: $(wc -l <"$TMP/found.txt") files"
