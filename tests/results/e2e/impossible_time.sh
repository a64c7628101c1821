#!/usr/bin/env bash
# The real hakobu32 in an 80x25 tmux pane on a copy of the sample race with every bundled
# time file imported: team 13 (really 9:16:24 at relay point 1) typed as 8:16:24 gets the
# notice with both times and the question; N leaves MASTFILE.DAT as it was, Y keeps the
# time and the warnings before the division list name team 13.
#   bash impossible_time.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
[ -d "$source_dir/examples/sample-race" ] || exit 77
command -v tmux >/dev/null || exit 77

export LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/hakobu-e2e-XXXXXX")
race=$work/race
mkdir -p "$race" "$work/home"
socket="hakobu-e2e-impossible-$$"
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
row() { screen | sed -n "$(($1 + 1))p"; }
wait_for() {
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if screen | grep -Eq -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "screen never showed: $1"
}
keys() { tmux_ send-keys -t e2e "$@"; }
# A menu may discard keys typed while it is drawn: wait until its prompt stands.
settled() { wait_for "$1"; wait_for '選択\[ \]'; sleep 0.3; }
# Team 13's arrival at relay point 1 as stored in MASTFILE.DAT: the check list of relay
# point 1 written to OUT.TXT (the viewer is `true`), its line for team 13.
team13_in_check_list() {
  rm -f "$race/OUT.TXT"
  keys 6; settled '\* 入力データ・チェック \*'
  keys 2; wait_for '中継所Ｎｏ＝'
  keys 1 Enter
  wait_for '区切文字'
  keys 0
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ] && [ ! -s "$race/OUT.TXT" ]; do sleep 0.1; done
  [ -s "$race/OUT.TXT" ] || fail "the check list was not written"
  wait_for '\* 入力データ・チェック \*'
  keys Escape; settled '^HAKOBU32 version'
  iconv -f CP932 -t UTF-8 "$race/OUT.TXT" | grep -E '^ *[0-9]+: +13 ' || true
}

cp "$source_dir/examples/sample-race/"* "$race/"
tmux_ new-session -d -s e2e -x 80 -y 25 \
  "cd '$race' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='$work/home' VISUAL=true PAGER=true \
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

# Other functions [3], once for every bundled time file (each names its relay point).
for file in "$race"/TIMEIN0*.TXT; do
  keys 9; settled '\* その他 \*'
  keys 3; wait_for '入力ファイル＝'
  keys "$(basename "$file")" Enter
  wait_for 'このファイルでよろしいですか'
  keys y; wait_for '加算時間＝'
  keys Enter
  wait_for 'タイムを [0-9]+ 件読み込みました'
  keys Escape; wait_for '\* その他 \*'
  keys Escape; settled '^HAKOBU32 version'
done
before=$(team13_in_check_list)
[[ $before == *" 9:16'24"* ]] || fail "team 13 before: '$before'"

# The slip: [4], relay point 1, no added time, team 13, 8:16:24.
keys 4; wait_for '中継所Ｎｏ＝'
keys 1 Enter; wait_for '加算時間＝'
keys Enter; wait_for 'チームＮｏ＝'
keys 13 Enter; wait_for 'のタイム＝'
keys 81624 Enter
wait_for 'このタイムで登録しますか？（Y / N）\[ \]'
[ "$(row 22)" = "警告！ありえないタイムです　チームＮｏ=13 県立病院" ] || fail "notice row 22: '$(row 22)'"
[ "$(row 23)" = "港公園の到着 8:16'24 が 市役所前のスタート 9:00'00 以前です。" ] ||
  fail "notice row 23: '$(row 23)'"

# N: asked again; Esc leaves the team, nothing written.
keys n; wait_for '13 県立病院 のタイム＝'
keys Escape; wait_for 'チームＮｏ＝'
keys Escape; wait_for '加算時間＝'
keys Escape; wait_for '中継所Ｎｏ＝'
keys Escape; settled '^HAKOBU32 version'
after_no=$(team13_in_check_list)
[ "$after_no" = "$before" ] || fail "team 13 changed after N: '$after_no'"

# Y: kept as typed; the division list is preceded by the warning that names team 13.
keys 4; wait_for '中継所Ｎｏ＝'
keys 1 Enter; wait_for '加算時間＝'
keys Enter; wait_for 'チームＮｏ＝'
keys 13 Enter; wait_for 'のタイム＝'
keys 81624 Enter
wait_for 'このタイムで登録しますか'
keys y; wait_for 'チームＮｏ＝'
keys Escape; wait_for '加算時間＝'
keys Escape; wait_for '\[1\] チェックリスト出力'
keys Escape; wait_for '中継所Ｎｏ＝'
keys Escape; settled '^HAKOBU32 version'
after_yes=$(team13_in_check_list)
[[ $after_yes == *" 8:16'24"* ]] || fail "team 13 after Y: '$after_yes'"

keys 7; settled '\* 結果出力 \*'
keys 3; wait_for '選択部門No'
keys 0 Enter
wait_for '区切文字'
keys 0
wait_for '既存です'  # OUT.TXT of the check lists: overwritten
keys 0
wait_for '警告 チームＮｏ=13 県立病院'
screen | grep -q '警告 チームＮｏ=13 県立病院' || fail "no warning for team 13 before the division list"
screen | grep -q "港公園の到着 8:16'24 が 市役所前のスタート 9:00'00 以前です。" ||
  fail "the warning does not give both times"
echo "impossible time e2e: ok"
