#!/usr/bin/env bash
# One seed's headless campaign on x86_64 (build/release) and on arm64 under qemu (build/arm64):
# the per-level lines, the final store and the services file must be the same.
#
#   scripts/same_game.sh [SEED]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seed="${1:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each run bakes its own navigation meshes: a cache baked by one processor would be read by the
# other and hide a difference.
play() {
  local name="$1"
  shift
  mkdir -p "$work/$name/cache"
  printf '# defaults\n' >"$work/$name/none.toml"
  local start=$SECONDS
  XDG_CACHE_HOME="$work/$name/cache" "$@" --headless --autoplay --seed "$seed" \
    --settings "$work/$name/none.toml" --prefs "$work/$name/store.db" >"$work/$name/lines.txt" ||
    { cat "$work/$name/lines.txt"; echo "$name: the campaign was not won" >&2; exit 1; }
  echo "$name: $(tail -n1 "$work/$name/lines.txt") ($((SECONDS - start)) s)"
}

play x86_64 "$root/build/release/velmor"
play arm64 qemu-aarch64 "$root/build/arm64/velmor"

same=true
compare() {
  local what="$1" x86="$2" arm="$3"
  if diff -u "$x86" "$arm" >"$work/diff.txt"; then
    echo "same: $what"
  else
    echo "DIFFERENT: $what (x86_64 first)"
    head -n 40 "$work/diff.txt"
    same=false
  fi
}
compare "per-level lines" "$work/x86_64/lines.txt" "$work/arm64/lines.txt"
for run in x86_64 arm64; do
  sqlite3 "$work/$run/store.db" .dump >"$work/$run/store.sql"
  # Everything but the wall-clock moments a score was reached and an achievement unlocked,
  # which differ between any two runs.
  sqlite3 "$work/$run/store-services.db" \
    "SELECT 'score', leaderboard, player, score FROM scores ORDER BY 2, 3;" \
    "SELECT 'achievement', player, id FROM achievements ORDER BY 2, 3;" >"$work/$run/services.sql"
done
compare "final store" "$work/x86_64/store.sql" "$work/arm64/store.sql"
compare "services file" "$work/x86_64/services.sql" "$work/arm64/services.sql"
$same
