#!/usr/bin/env bash
# The files named on the command line: what stands at the path is never replaced, and a file that
# was asked for and not written fails the run.
# Usage: files.sh path/to/skyline-swing
set -uo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Root makes its own device nodes, so that a fault here can never replace the machine's /dev/full.
if [ "$(id -u)" -eq 0 ] && mknod "$work/full" c 1 7 2>/dev/null && mknod "$work/null" c 1 3 2>/dev/null; then
  full="$work/full" null="$work/null"
else
  full=/dev/full null=/dev/null
fi
mkfifo "$work/fifo"
mkdir -p "$work/folder" && echo "the player's" > "$work/folder/keep.txt"

stands() {  # what is at a path, links not followed
  if [ -L "$1" ]; then echo link; elif [ -c "$1" ]; then echo "char $(stat -c %t:%T "$1")";
  elif [ -p "$1" ]; then echo fifo; elif [ -d "$1" ]; then echo folder; elif [ -f "$1" ]; then echo file;
  else echo nothing; fi
}

# expect NAME WANTED-EXIT(0|fail) PATH-THAT-MUST-STAY TEXT-IN-LOG -- game arguments...
expect() {
  local name="$1" wanted="$2" watched="$3" text="$4"
  shift 5
  local before after code
  before="$(stands "$watched")"
  timeout 120 ${runner:-} "$game" --headless --scene Demo --frames 3 "$@" >"$work/out.txt" 2>&1
  code=$?
  after="$(stands "$watched")"
  local ok=1
  if [ "$wanted" = 0 ] && [ "$code" -ne 0 ]; then ok=0; fi
  if [ "$wanted" = fail ] && { [ "$code" -eq 0 ] || [ "$code" -ge 124 ]; }; then ok=0; fi
  if [ "$before" != "$after" ]; then ok=0; echo "  $watched was $before, is now $after"; fi
  if [ -n "$text" ] && ! grep -qF -- "$text" "$work/out.txt"; then ok=0; echo "  the log does not say: $text"; fi
  if [ "$ok" -eq 1 ]; then
    echo "ok    $name (exit $code)"
  else
    echo "FAIL  $name (exit $code, wanted $wanted)"
    sed 's/^/  | /' "$work/out.txt" | tail -5
    failures=$((failures + 1))
  fi
}

save="$work/save.db"
expect "screenshot to a full device"    fail "$full"   "No space"           -- --prefs "$save" --screenshot "$full"
expect "screenshot to a null device"    0    "$null"   ""                   -- --prefs "$save" --screenshot "$null"
expect "screenshot over a folder"       fail "$work/folder" "folder"        -- --prefs "$save" --screenshot "$work/folder"
expect "screenshot to an unread pipe"   fail "$work/fifo" "no program is reading" -- --prefs "$save" --screenshot "$work/fifo"
expect "empty screenshot name"          fail "$work"   "no file name"       -- --prefs "$save" --screenshot ""
expect "report to a full device"        fail "$full"   "No space"           -- --prefs "$save" --report "$full"
expect "report over a folder"           fail "$work/folder" "folder"        -- --prefs "$save" --report "$work/folder"
expect "recording to a full device"     fail "$full"   "recording"          -- --prefs "$save" --record "$full"
expect "empty save name"                fail "$work"   "empty path"         -- --prefs ""
expect "save on a device"               fail "$null"   "not a save file"    -- --prefs "$null"
expect "save on a pipe"                 fail "$work/fifo" "not a save file" -- --prefs "$work/fifo"
expect "save on a folder"               fail "$work/folder" "folder"        -- --prefs "$work/folder"
[ "$(cat "$work/folder/keep.txt")" = "the player's" ] || { echo "FAIL  the folder's file changed"; failures=$((failures + 1)); }

# A report into a pipe that is read: written straight into it.
cat "$work/fifo" >"$work/piped.json" &
reader=$!
expect "report into a read pipe"        0    "$work/fifo" ""                -- --prefs "$save" --report "$work/fifo"
wait "$reader"
grep -q '"frames": 3' "$work/piped.json" || { echo "FAIL  the piped report is not there"; failures=$((failures + 1)); }

# A read-only folder, as a user who cannot write into it (root writes anywhere).
mkdir "$work/locked" && echo old >"$work/locked/shot.png" && chmod 555 "$work/locked"
runner=""
if [ "$(id -u)" -eq 0 ]; then
  runner="setpriv --reuid=65534 --regid=65534 --clear-groups"
  chmod 777 "$work"
  $runner test -x "$game" 2>/dev/null || runner="none"
fi
if [ "$runner" = none ]; then
  echo "skip  screenshot into a read-only folder (cannot run the game as another user)"
else
  HOME="$work" expect "screenshot into a read-only folder" fail "$work/locked/shot.png" "Permission denied" \
    -- --prefs "$work/other.db" --screenshot "$work/locked/shot.png"
fi
runner=""
[ "$(cat "$work/locked/shot.png")" = old ] || { echo "FAIL  the read-only folder's file changed"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all file cases passed" || echo "$failures file cases failed"
exit $((failures > 0))
