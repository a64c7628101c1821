#!/usr/bin/env bash
# cmake --install into a temporary prefix: the installed programs answer --help and name
# help pages that are there, the manual pages read, the desktop entry is in place; then the
# .deb (skipped with HAKOBU_SKIP_DEB=1) carries the same tree and its Debian dependencies.
#   bash install_tree.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hakobu-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The links in bin/ lead to the programs, which find their help pages beside themselves.
for program in hakobu32 txp; do
  [ -L "$prefix/bin/$program" ] || fail "bin/$program is not a link"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --help) ||
    fail "$program --help ended with an error"
  grep -q "^使い方: $program" <<<"$out" || fail "$program --help: $out"
  page=$(sed -n 's/^手引き: \([^（、]*\.html\).*/\1/p' <<<"$out")
  [ -n "$page" ] || fail "$program --help names no help page: $out"
  [ -f "$page" ] || fail "$program --help names $page, which is not installed"
  case $page in "$prefix"/*) ;; *) fail "$program --help names $page outside the prefix" ;; esac
  [ -s "${page%.html}.txt" ] || fail "no text help beside $page"
done
[ -x "$prefix/lib/hakobu/txp/txp" ] || fail "txp is not at txp/txp beside hakobu32"

# The manual pages, as man finds them below the prefix.
if command -v man >/dev/null; then
  for program in hakobu32 txp; do
    text=$(MANPATH=$prefix/share/man MANPAGER=cat MANWIDTH=80 man "$program" 2>/dev/null) ||
      fail "man $program"
    grep -q "^NAME" <<<"$text" || fail "man $program has no NAME: $text"
    grep -q "$program" <<<"$text" || fail "man $program does not name the program"
  done
  # The race-day walk-through is there: the import file, forced starts, the backups.
  text=$(MANPATH=$prefix/share/man MANPAGER=cat man hakobu32 2>/dev/null)
  for topic in EkiNo= NoData 繰上出発 加算時間 backup/MASTFILE-0001.DAT; do
    grep -q -- "$topic" <<<"$text" || fail "man hakobu32 does not explain $topic"
  done
  MANPATH=$prefix/share/man MANPAGER=cat man txp 2>/dev/null | grep -q -- '--pdf' ||
    fail "man txp does not mention --pdf"
fi

desktop=$prefix/share/applications/txp.desktop
[ -f "$desktop" ] || fail "no desktop entry"
grep -q '^Exec=txp %f$' "$desktop" || fail "desktop entry Exec line"
grep -q '^MimeType=text/plain;' "$desktop" || fail "desktop entry does not open text files"
[ -f "$prefix/share/doc/hakobu/examples/sample-race/EKI.TXT" ] || fail "sample race not installed"
echo "install tree: ok"

if [ "${HAKOBU_SKIP_DEB:-0}" = 1 ] || ! command -v dpkg-deb >/dev/null; then
  echo "deb: skipped"
  exit 0
fi
out=$(cpack --config "$build/CPackConfig.cmake" -B "$work/deb" 2>&1) || fail "cpack: $out"
deb=$(ls "$work"/deb/*.deb)
info=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libncursesw6 libpcre2-8-0 fonts-ipafont-gothic; do
  grep -q "$dependency" <<<"$info" || fail "the .deb does not depend on $dependency: $info"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/hakobu32 ./usr/lib/hakobu/hakobu32 ./usr/lib/hakobu/txp/txp \
            ./usr/lib/hakobu/hakobu32.html ./usr/share/man/man1/txp.1 \
            ./usr/share/applications/txp.desktop; do
  grep -q " $file\( \|$\)" <<<"$contents" || fail "the .deb lacks $file"
done
echo "deb: ok"
