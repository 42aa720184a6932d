#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS (default 20) on its seeds:
# the content it reads, the seeds in tests/fuzz/seeds/ and the regression inputs of crashes
# found before (tests/fuzz/regressions/). Prints one line a target (runs, coverage) and exits
# non-zero when any target crashed; a crash is saved as build/fuzz/crash-<target>-*.
#   scripts/fuzz.sh            20 s each (what CI runs)
#   scripts/fuzz.sh 600        ten minutes each
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
seconds="${1:-20}"
install_packages
build_preset fuzz
cd "$root"

declare -A seeds=(
  [scene_text]="content/scenes content/prefabs"
  [data_document]="content/scenes content/maps content/clips content/sounds content/sprites"
  [city_map]="content/maps"
  [autoplay_routes]="content/autoplay"
  [level_table]="tests/fuzz/seeds/level_table"
  [house_ads]="content/ads"
  [achievements]="content/services"
  [clip]="content/clips"
  [sound_recipe]="content/sounds"
  [sprite_recipe]="content/sprites"
  [settings_file]="tests/fuzz/seeds/settings_file"
  [input_script]="tests/fuzz/seeds/input_script tools/acceptance"
  [nav_cache]="tests/fuzz/seeds/nav_cache"
  [prefs_store]="tests/fuzz/seeds/prefs_store"
  [services_file]="tests/fuzz/seeds/services_file"
  [command_line]="tests/fuzz/seeds/command_line"
  [settings_save]="tests/fuzz/seeds/settings_file"
  [model_file]="tests/fuzz/seeds/model_file"
)

failed=0
declare -a pids names
for target in "${!seeds[@]}"; do
  # A target the fuzz preset does not build would otherwise read as a crash.
  if [ ! -x "build/fuzz/velmor_fuzz_$target" ]; then
    echo "$target: build/fuzz/velmor_fuzz_$target was not built (add it to the fuzz build preset)" >&2
    exit 1
  fi
done
for target in "${!seeds[@]}"; do
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  regressions=()
  [ -d "tests/fuzz/regressions/$target" ] && regressions=("tests/fuzz/regressions/$target")
  # One process a target, side by side: each is single-threaded.
  ( "build/fuzz/velmor_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build/fuzz/crash-$target-" -print_final_stats=1 \
      "$corpus" "${regressions[@]}" ${seeds[$target]} > "build/fuzz/$target.log" 2>&1 ) &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do
  target="${names[$i]}"
  if wait "${pids[$i]}"; then status=ok; else status=CRASH; failed=1; fi
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "build/fuzz/$target.log" | grep -oE '[0-9]+$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+' "build/fuzz/$target.log" | tail -1 | grep -oE '[0-9]+' || echo "?")
  printf '%-14s %-5s runs %-9s coverage %s\n' "$target" "$status" "$runs" "$cov"
done
exit $failed
