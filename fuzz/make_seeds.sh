#!/usr/bin/env bash
# Writes the seeds of fuzz/corpus/ that are not shipped assets: a bot run's recording and its save
# file, variants of that save, and scene bundles with a template from the in-memory folder.
# (The shipped scenes, templates, sounds and animations are seeds as they are: scripts/fuzz.sh
# passes their folders to the fuzzers.) Usage: fuzz/make_seeds.sh path/to/skyline-swing
set -euo pipefail
game="$(realpath "$1")"
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p corpus/recording corpus/save corpus/scene corpus/project

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$game" --headless --scene "Game Endless" --autoplay --seed 7 --frames 900 \
  --record corpus/recording/bot-endless.jsonl --prefs "$work/save.db" >/dev/null 2>&1
"$game" --headless --scene Demo --frames 30 --record corpus/recording/demo-no-input.jsonl \
  --prefs "$work/demo.db" >/dev/null 2>&1
head -n 12 corpus/recording/bot-endless.jsonl >corpus/recording/cut-short.jsonl  # no end line

cp "$work/save.db" corpus/save/bot-endless.db
python3 - "$work/save.db" corpus/save <<'PY'
import shutil, sqlite3, sys
source, out = sys.argv[1], sys.argv[2]
def variant(name, sql):
    shutil.copy(source, "%s/%s" % (out, name))
    db = sqlite3.connect("%s/%s" % (out, name))
    db.executescript(sql)
    db.commit()
    db.close()
variant("no-primary-key.db", "CREATE TABLE t AS SELECT * FROM prefs; DROP TABLE prefs;"
        " CREATE TABLE prefs (key TEXT, kind TEXT, value); INSERT INTO prefs SELECT * FROM t; DROP TABLE t;")
variant("odd-rows.db", "INSERT INTO prefs VALUES ('text', 'int', 'seven'), ('big', 'int', 9223372036854775807),"
        " ('nan', 'float', NULL), ('blob', 'float', x'00ff');")
variant("newer-version.db", "PRAGMA user_version = 2;")
PY
: >corpus/save/empty.db

cp ../assets/project.json corpus/project/shipped.json
# A scene whose template comes from memory, overridden twice over the same list.
{
  cat <<'JSON'
{"objects": [{"name": "Bar", "prefab": "prefabs/fuzz.json",
  "overrides": [{"path": "", "component": "engine.Transform", "fields": {}}]}]}
JSON
  printf '#file prefabs/fuzz.json\n'
  cat <<'JSON'
{"root": {"name": "Root", "children": [{"name": "Child", "prefab": "prefabs/fuzz-inner.json"}]}}
JSON
  printf '#file prefabs/fuzz-inner.json\n'
  echo '{"root": {"name": "Inner"}}'
} >corpus/scene/memory-templates.json
echo "seeds written to $(pwd)/corpus"
