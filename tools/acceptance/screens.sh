#!/usr/bin/env bash
# The acceptance pictures of every screen at every window shape: windowed under an X display
# (Xvfb), at 1280x720, 800x360, 2400x1080 and 720x1280, and at 1280x720 also with the
# on-screen controls at sizes 0.5 and 2.0 and left-handed. For each: the level select (with
# level 1 finished), the settings screen, the reset question, a level in play, a fight (a kill's
# hit marker, a damage arc), the pause menu, the death menu, the success panel, the full-screen
# advert (its countdown, then its close control) and the city-completed screen.
#
#   tools/acceptance/screens.sh [OUT_DIR] [SHAPE...]      (from the repository root)
#
# OUT_DIR defaults to /tmp/velmor_screens; SHAPE names pick some of the shapes below. DISPLAY
# must name an X display large enough for 2400x1080 and 720x1280, for instance
#   Xvfb :99 -screen 0 2560x1440x24 & export DISPLAY=:99
# The runs replay sere_kani_level1.input (planned for seed 1 and this frame time), so they are
# only as good as that script: plan it again after a change to level 1 (README.md).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
velmor="$root/build/release/velmor"
level1="$root/tools/acceptance/sere_kani_level1.input"
out=${1:-/tmp/velmor_screens}
shift || true
[[ -x $velmor ]] || { echo "screens.sh: build the release preset first ($velmor)" >&2; exit 1; }
[[ -n ${DISPLAY:-} ]] || { echo "screens.sh: set DISPLAY to an X display (Xvfb)" >&2; exit 1; }

# name width height control_size left_handed
shapes=(
  "1280x720 1280 720 1.0 false"
  "800x360 800 360 1.0 false"
  "2400x1080 2400 1080 1.0 false"
  "720x1280 720 1280 1.0 false"
  "1280x720_size0.5 1280 720 0.5 false"
  "1280x720_size2.0 1280 720 2.0 false"
  "1280x720_left 1280 720 1.0 true"
)

# Runs the game windowed on `prefs` with the input script `script` (text on stdin).
run() {
  local dir=$1 prefs=$2 what=$3
  shift 3
  cat >"$dir/$what.input"
  "$velmor" --seed 1 --dt 0.0166667 --settings "$dir/settings.toml" --prefs "$prefs" \
    --input "$dir/$what.input" "$@" >"$dir/$what.log" 2>&1 ||
    echo "screens.sh: $what at $(basename "$dir") ended badly; see $dir/$what.log" >&2
}

# The level-1 script with its own pictures left out, and `extra` lines merged in by time.
level1_with() {
  local drop=$1 extra=$2
  { grep -v -e '^#' -e ' screenshot ' -e ' quit' "$level1" | grep -v -e "$drop"; printf '%s\n' "$extra"; } |
    grep -v '^$' | sort -s -g -k1,1
}

shoot_shape() {
  local name=$1 width=$2 height=$3 size=$4 left=$5
  local dir="$out/$name"
  mkdir -p "$dir"
  rm -f "$dir"/*.png "$dir"/*.db*
  cat >"$dir/settings.toml" <<EOF
[window]
width = $width
height = $height
[input]
control_size = $size
left_handed = $left
EOF
  # Level 1 won: a kill's marker in the fight, the success panel; the store then has a level
  # finished for the level select.
  level1_with '^$' "6.8000 screenshot $dir/fight_kill_marker.png
27.2751 screenshot $dir/success_panel.png
27.6000 quit" | run "$dir" "$dir/won.db" won --scene levelMenu
  # Level 1 without firing a shot: the fighters' bullets light arcs, then the death menu.
  level1_with 'HUD/Fire' "7.0000 screenshot $dir/fight_damage_arc.png
12.2000 screenshot $dir/fight_arc_behind.png
23.0000 screenshot $dir/death_panel.png
23.3000 quit" | run "$dir" "$dir/lost.db" lost --scene levelMenu
  run "$dir" "$dir/won.db" menus --scene levelMenu <<EOF
1.5 screenshot $dir/level_select.png
1.7 click Canvas/Settings
2.2 screenshot $dir/settings.png
2.4 click Settings/Panel/Back
2.8 click Canvas/Reset
3.2 screenshot $dir/reset_confirmation.png
3.4 click ResetConfirm/Panel/Box/Cancel
3.7 quit
EOF
  run "$dir" "$dir/play.db" play --level 2 <<EOF
4.5 screenshot $dir/level_in_play.png
4.7 click HUD/Pause
5.1 screenshot $dir/pause_panel.png
5.3 quit
EOF
  run "$dir" "$dir/advert.db" advert --level 2 <<EOF
3.5 click HUD/AdButton
5.0 screenshot $dir/advert_countdown.png
9.5 screenshot $dir/advert_close.png
9.8 quit
EOF
  run "$dir" "$dir/won.db" city --scene cityComplete <<EOF
2.0 screenshot $dir/city_completed.png
2.2 quit
EOF
  echo "$name: $(ls "$dir"/*.png 2>/dev/null | wc -l) pictures in $dir"
}

for shape in "${shapes[@]}"; do
  read -r name width height size left <<<"$shape"
  if (($# > 0)) && [[ " $* " != *" $name "* ]]; then continue; fi
  shoot_shape "$name" "$width" "$height" "$size" "$left"
done
