#!/usr/bin/env bash
# Live result pages in a real browser: the real hakobu32 in tmux on a copy of the sample
# race with HTML_LIVE=1 and HTML_REFRESH=5. A time typed at the time-entry screen (team
# 13 at relay point 1) reaches the phone and PC pages while the screen still waits for
# the next team; headless Chromium then shows the time in the page, renders the phone
# and PC pages 390 and 1280 pixels wide (screenshots kept in BIN_DIR/../artefacts/
# live_pages/) and scrolls neither phone page sideways at 390 pixels.
#   bash live_pages_browser.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
[ -d "$source_dir/examples/sample-race" ] || exit 77
command -v tmux >/dev/null || exit 77
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "chromium is not installed: skipped"; exit 77; }

export LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/hakobu-e2e-XXXXXX")
race=$work/race
artefacts=$(cd "$bin_dir/.." && pwd)/artefacts/live_pages
mkdir -p "$race" "$work/home" "$artefacts"
socket="hakobu-e2e-live-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen >&2 || true
  exit 1
}
screen() { tmux_ capture-pane -p -t e2e; }
wait_for() {
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if screen | grep -Eq -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "screen never showed: $1"
}
keys() { tmux_ send-keys -t e2e "$@"; }
settled() { wait_for "$1"; wait_for '選択\[ \]'; sleep 0.3; }
# A page as UTF-8 text.
page() { iconv -f CP932 -t UTF-8 "$race/$1"; }
# The browser, headless, with a profile of its own.
browse() {
  "$browser" --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
    --user-data-dir="$work/profile" "$@" 2>>"$work/browser.log"
}

cp "$source_dir/examples/sample-race/"* "$race/"
printf 'HTML_LIVE = 1\r\nHTML_REFRESH = 5\r\n' >> "$race/OPTION.TXT"
tmux_ new-session -d -s e2e -x 80 -y 25 \
  "cd '$race' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='$work/home' VISUAL=true \
   TERM=xterm-256color '$bin_dir/hakobu32'; sleep 30"

# The first start builds the master file: answer every Y prompt until the menu stands.
deadline=$((SECONDS + 60))
standing=0
while [ "$SECONDS" -lt "$deadline" ]; do
  if screen | grep -Eq '（Y）\[ \]|（Y / N）\[ \]|Y を入力\[ \]'; then
    keys y
    standing=0
  elif screen | grep -q "HAKOBU32 version 3.74 (Build"; then
    standing=$((standing + 1))
    if [ "$standing" -ge 20 ]; then break; fi
  else
    standing=0
  fi
  sleep 0.1
done
settled '^HAKOBU32 version'

# [4], relay point 1, no added time, team 13 at 9:16:24; the screen then waits for the
# next team, and the pages are rewritten meanwhile.
keys 4; wait_for '中継所Ｎｏ＝'
keys 1 Enter; wait_for '加算時間＝'
keys Enter; wait_for 'チームＮｏ＝'
keys 13 Enter; wait_for 'のタイム＝'
keys 91624 Enter; wait_for 'チームＮｏ＝'
mobile=""
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  for f in "$race"/html_keitai/[0-9]*.htm; do
    [ -e "$f" ] || continue
    text=$(iconv -f CP932 -t UTF-8 "$f")
    if [[ $text == *"No=13 "*"16'24"* ]]; then mobile=html_keitai/$(basename "$f"); fi
  done
  [ -n "$mobile" ] && break
  sleep 0.2
done
[ -n "$mobile" ] || fail "team 13's time never reached a phone page"
pc=html/$(basename "$mobile")
text=$(page "$pc")
[[ $text == *"16'24"* ]] || fail "team 13's time is not on $pc"
for p in "$mobile" "$pc" html/index.htm html_keitai/index.htm; do
  text=$(page "$p")
  [[ $text == *'<meta http-equiv="refresh" content="5">'* ]] || fail "$p does not reload itself"
done
screen | grep -q 'チームＮｏ＝' || fail "the entry screen was left"

# What the browser shows: the time, in the page as read through its charset.
browse --dump-dom "file://$race/$mobile" > "$work/mobile.dom"
grep -q "No=13 県立病院" "$work/mobile.dom" || fail "the browser does not show team 13 (charset?)"
grep -q "16'24" "$work/mobile.dom" || fail "the browser does not show team 13's time"

# Screenshots at both widths.
for width in 390 1280; do
  for p in "$mobile" "$pc"; do
    name=$(echo "$p" | tr '/' '_' | sed 's/\.htm$//')-$width.png
    browse --screenshot="$artefacts/$name" --window-size=$width,900 "file://$race/$p" >/dev/null
    [ -s "$artefacts/$name" ] || fail "no screenshot $name"
  done
done

# No sideways scrolling on a phone: each page, copied with a script that measures its
# scroll width against its window, is shown in a 390-pixel frame (a browser window is
# never that narrow) and reports both numbers to the frame's page.
cat > "$work/frame.htm" <<'HTML'
<!DOCTYPE html><html><body style="margin:0"><p id="fit">none</p>
<script>addEventListener("message", e => { document.getElementById("fit").textContent = e.data; });</script>
<iframe src="measure.htm" style="width:390px;height:844px;border:0"></iframe></body></html>
HTML
for p in "$mobile" html_keitai/index.htm "$pc" html/index.htm; do
  sed 's#</body>#<script>parent.postMessage("fit " + document.documentElement.scrollWidth + "/" + document.documentElement.clientWidth, "*")</script></body>#' \
    "$race/$p" > "$work/measure.htm"
  dom=$(browse --virtual-time-budget=3000 --dump-dom "file://$work/frame.htm")
  fit=$(echo "$dom" | grep -o 'fit [0-9]*/[0-9]*' | tr -dc '0-9/' || true)
  [ -n "$fit" ] || fail "no measurement of $p"
  [ "${fit#*/}" -eq 390 ] || fail "$p was not shown 390 pixels wide: $fit"
  echo "$p at 390 px: scroll width/window $fit"
  case "$p" in
    html_keitai/*) [ "${fit%/*}" -le 390 ] || fail "$p scrolls sideways on a phone: $fit" ;;
  esac
done
keys Escape; wait_for '加算時間＝'
echo "live pages browser e2e: ok"
