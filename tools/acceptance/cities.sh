#!/usr/bin/env bash
# The four cities from the same sixteen points, to compare their look before and after a change:
# for each city a street, a square, the highest point a player reaches (a roof or terrace a ramp
# or stairs leads to) and a far view toward the map's edge, plus Efrîn from the truck's road of
# level 19 and from the truck itself (efrin_level19.input replayed to its ride among the olive
# groves; planned for seed 1 and this frame time, so only as good as that script). Windowed
# under an X display (Xvfb), 1280x720, render quality high, seed 1 and a fixed frame time; the
# sixteen and the road are still views (`velmor --view`) with the HUD left out (and the red arcs
# of shots taken while the level settled).
#
#   tools/acceptance/cities.sh [OUT_DIR] [--before]      (from the repository root)
#
# The pictures go to OUT_DIR/after (OUT_DIR defaults to /tmp/velmor_cities), taken by this tree's
# build/release/velmor. With --before they go to OUT_DIR/before, taken by the program that
# VELMOR_BEFORE names: a build of the older tree with --view patched in (git worktree add
# --detach DIR COMMIT, git apply the --view change, build, then
# VELMOR_BEFORE=DIR/build/release/velmor). Each picture's run log is kept beside it.
#
#   Xvfb :99 -screen 0 1920x1080x24 & export DISPLAY=:99
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=/tmp/velmor_cities
set_name=after
for arg in "$@"; do
  case $arg in
    --before) set_name=before ;;
    -*) echo "cities.sh: unknown option $arg (expected [OUT_DIR] [--before])" >&2; exit 2 ;;
    *) out=$arg ;;
  esac
done
if [[ $set_name == before ]]; then
  velmor=${VELMOR_BEFORE:-}
  [[ -x $velmor ]] || { echo "cities.sh: --before: set VELMOR_BEFORE to the older tree's velmor" >&2; exit 1; }
else
  velmor="$root/build/release/velmor"
  [[ -x $velmor ]] || { echo "cities.sh: build the release preset first ($velmor)" >&2; exit 1; }
fi
[[ -n ${DISPLAY:-} ]] || { echo "cities.sh: set DISPLAY to an X display (Xvfb)" >&2; exit 1; }

# name level view(feet X,Y,Z in metres, yaw and pitch in degrees; 0 faces +z, 90 faces +x,
# positive pitch looks down) what it shows
points=(
  # Sere Kanî (ground at -0.35)
  "sere_kani_street 5 -32,-0.35,7,90,0 the main street from its west end, east past the cars and poles"
  "sere_kani_square 5 113,-0.35,-8,-125,0 the bazaar between the cinema, the flats, the bank and the market hall"
  "sere_kani_highest 5 140,3.15,-69,-45,10 the lookout's roof (its ramp's top), north-west over the city"
  "sere_kani_far 5 160,-0.35,-100,105,-2 the depot yard, east toward the city wall and the map's edge"
  # Şingal
  "singal_street 8 44,-0.33,101,0,0 the market street north from the level's start, stalls and awnings"
  "singal_square 8 74,-0.33,108,25,0 the east square, north-east across it"
  "singal_highest 8 12,7.75,-39.6,10,12 the ridge path's top under the mountain, north over the terraces and town"
  "singal_far 8 90,-0.33,138,90,-2 the east square's edge, east toward the map's edge"
  # Kobanî (ground at 0)
  "kobani_street 11 71,0.02,30,0,0 the main road north, shops on both sides"
  "kobani_square 11 66,0.02,80,-110,0 the crossroads of the main road and the market street, west"
  "kobani_highest 11 -31,11,-30,10,8 the hill's top, north over the town"
  "kobani_far 11 -31,11,-54,180,3 the hill's south edge, south toward the map's edge"
  # Efrîn (ground at -0.35)
  "efrin_street 16 -40,-0.35,100,90,0 the town road east from the bridge"
  "efrin_square 16 -5,-0.35,40,-95,0 the open ground between the two southern rows of houses, west toward the groves"
  "efrin_highest 16 -8,1.45,-36,0,6 the top terrace (its ramp's top), north over the olive rows to the town"
  "efrin_far 16 -30,1.45,-42,200,-2 the top terrace's south edge, toward the map's edge"
  "efrin_truck 19 -125,1.35,100,-90,0 the truck's road west of the bridge, standing at its bed's height"
)

dir="$out/$set_name"
mkdir -p "$dir"
cat >"$dir/settings.toml" <<EOF
[window]
width = 1280
height = 720
vsync = false
[render]
quality = "high"
EOF
# An older program without these keys would refuse the file.
help=$("$velmor" --help)
if grep -q '^hud.damage_direction' <<<"$help"; then
  printf '[hud]\ndamage_direction = false\nhit_markers = false\n' >>"$dir/settings.toml"
fi

failed=0
for p in "${points[@]}"; do
  read -r name level view what <<<"$p"
  rm -f "$dir/$name.png" "$dir"/prefs*.db*
  if ! "$velmor" --seed 1 --dt 0.0166667 --settings "$dir/settings.toml" --prefs "$dir/prefs.db" \
      --level "$level" --view "$view" --no-hud --frames 100 --screenshot "$dir/$name.png" \
      >"$dir/$name.log" 2>&1; then
    echo "cities.sh: $name ended badly; see $dir/$name.log" >&2
    failed=1
    continue
  fi
  echo "$set_name $name (level $level, --view $view): $what"
done

# The ride itself: efrin_level19.input's run up to its picture among the olive groves (the
# truck's cab in front, the HUD as the player sees it), on a store with level 19 open.
ride="$root/tools/acceptance/efrin_level19.input"
rm -f "$dir"/prefs*.db* "$dir/efrin_truck_ride.png"
python3 - "$dir/prefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, 1)", [("level%d" % n,) for n in range(16, 20)])
db.commit()
PY
awk -v shot="$dir/efrin_truck_ride.png" '
  /^#/ || NF == 0 { next }
  $2 == "screenshot" && $3 ~ /efrin19_olive_groves/ { print $1, "screenshot", shot; printf "%.4f quit\n", $1 + 0.1; exit }
  $2 == "screenshot" { next }
  { print }' "$ride" >"$dir/efrin_truck_ride.input"
if "$velmor" --seed 1 --dt 0.0166667 --settings "$dir/settings.toml" --prefs "$dir/prefs.db" \
    --scene levelMenu --input "$dir/efrin_truck_ride.input" >"$dir/efrin_truck_ride.log" 2>&1 &&
  [[ -f $dir/efrin_truck_ride.png ]]; then
  echo "$set_name efrin_truck_ride (level 19, $(basename "$ride") to its olive-groves picture): on the truck, west among the olive groves"
else
  echo "cities.sh: efrin_truck_ride ended badly or took no picture; see $dir/efrin_truck_ride.log" >&2
  failed=1
fi
rm -f "$dir"/prefs*.db* "$dir/velmor.log"
exit $failed
