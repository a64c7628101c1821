#!/usr/bin/env bash
# The real hakobu32 in an 80x24 tmux pane (one row short of its 80x25 screens) on a copy
# of the sample race, at the time entry of relay point 1:
#   - the header (relay point, added time) stays on the screen with a notice below the prompt;
#   - shrunk below 80x24 while a time is half typed, the pane shows one notice; grown
#     again, the screen is back as it was, with the prompt and the typed digits, and
#     typing goes on where it stopped;
#   - F1 without a graphical session shows the help as text in the pager (less).
#   bash terminal_size.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
command -v less >/dev/null || { echo "less is not installed"; exit 77; }

export LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/hakobu-e2e-XXXXXX")
race=$work/race
mkdir -p "$race" "$work/home"
socket="hakobu-size-$$"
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
line() { screen | sed -n "$1p"; }
wait_for() {
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if screen | grep -Eq -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "screen never showed: $1"
}
keys() { tmux_ send-keys -t e2e "$@"; }

cp "$source_dir/examples/sample-race/"*.TXT "$race/"
tmux_ new-session -d -s e2e -x 80 -y 24 \
  "cd '$race' && env -u DISPLAY -u WAYLAND_DISPLAY -u PAGER -u LESS HOME='$work/home' \
   TERM=xterm-256color '$bin_dir/hakobu32'; sleep 30"

# Answer the first start's questions until the main menu has stood for two seconds.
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
wait_for '^HAKOBU32 version 3\.74'

# Time entry at relay point 1, no added time, team 13 at 9:16.24.
keys 4
wait_for '中継所Ｎｏ＝'
keys 1 Enter
wait_for '加算時間＝'
keys Enter
wait_for 'チームＮｏ＝'
keys 13 Enter
wait_for 'のタイム＝'
keys 91624 Enter
wait_for '^ +13 .* 9:16.24'

# Team 13 again: the notice under the prompt; the header stays on the first line.
keys 13 Enter
wait_for '既に +9:16.24 が入力済みです'
wait_for '^-1 を入力すれば'
line 1 | grep -q '加算時間' || fail "the header left the first line: '$(line 1)'"

# Half a time typed, then the window shrinks: one notice, no prompt.
keys 9163
wait_for 'のタイム＝\.*9163'
tmux_ resize-window -t e2e -x 70 -y 20
wait_for 'ウィンドウを 80 桁 x 24 行以上に広げてください'
screen | grep -q 'のタイム＝' && fail "the prompt shows through the notice"
keys 5  # waits: a key typed now does nothing
sleep 0.3

# Grown again: the same screen, the prompt with the typed digits, the header.
tmux_ resize-window -t e2e -x 80 -y 24
wait_for 'のタイム＝\.*9163( |$)'
screen | grep -q '広げてください' && fail "the notice stayed"
line 1 | grep -q '加算時間' || fail "header after the resize: '$(line 1)'"
screen | grep -Eq '既に +9:16.24 が入力済みです' || fail "the notice under the prompt was lost"

# Typing goes on: 91630 is taken.
keys 0 Enter
wait_for '^ +13 .* 9:16.30'
echo "resize during time entry e2e: ok"

# F1 without a graphical session: the help as text in less; q returns to the prompt.
wait_for 'チームＮｏ＝'
keys F1
wait_for 'HAKOBU32 駅伝記録集計 ― 大会運営者のための手引き'
screen | grep -q '<h1>\|<p>\|<table' && fail "the help shows HTML source"
wait_for '^=+$'
keys q
wait_for 'チームＮｏ＝'
line 1 | grep -q '加算時間' || fail "header after the help: '$(line 1)'"
echo "F1 help through the pager e2e: ok"
