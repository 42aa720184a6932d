#!/usr/bin/env bash
# Runs velmor on files that are not what they claim: a symlink loop, a FIFO, an endless file
# (/dev/zero), a folder, an unreadable file and an over-long path, in place of every file the
# game reads (content files, build.json, --content, --settings, --input, --prefs). Each run is
# headless for 5 frames under a timeout, and is reported as
#   clean   exit 2 with one line on stderr
#   crash   ended by a signal
#   hang    still running at the timeout
#   other   any other exit (a file the game reads later, or only logs about)
# and the script exits non-zero on any crash or hang.
#   scripts/hostile.sh           every file
#   scripts/hostile.sh --quick   one file of each kind of reader (what CI runs)
# VELMOR names the program (default build/release/velmor); it is not built here.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
velmor="${VELMOR:-$root/build/release/velmor}"
seconds="${HOSTILE_TIMEOUT:-10}"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
[ -x "$velmor" ] || { echo "hostile.sh: $velmor: no program (build the release preset first)" >&2; exit 2; }

work="$(mktemp -d /tmp/velmor-hostile-XXXXXX)"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
printf '0.1 quit\n' >"$work/script.txt"
: >"$work/settings.toml"

# A content file and the options that make a 5-frame run read it.
content_files=(
  "build.json|"
  "scenes/intro.json|"
  "maps/sere_kani.json|--level 1"
)
if [ "$quick" -eq 0 ]; then
  content_files+=(
    "levels.json|"
    "scenes/sere_kani.json|--level 1"
    "scenes/level_menu.json|--scene levelMenu"
    "prefabs/player.json|--level 1"
    "prefabs/hud.json|--level 1"
    "prefabs/ad_banner.json|"
    "sprites/button.json|--scene levelMenu"
    "sounds/rifle_shot.json|--level 1"
    "clips/Run.json|--level 1"
    "ads/house_ads.json|"
    "services/achievements.json|"
    "autoplay/routes.json|--autoplay"
  )
fi
options=(--content --settings --input --prefs)
damages=(loop fifo endless folder unreadable longpath)
long_name="$(printf 'x%.0s' $(seq 300))"          # one name over NAME_MAX
long_path="$work/$(printf 'y%.0s' $(seq 5000))"  # a path over PATH_MAX

# Puts the damage in place of `target`; `original` (a file or folder) is what an unreadable
# copy copies. Prints nothing and returns 1 when the case cannot be made here.
damage() {
  local kind="$1" target="$2" original="$3"
  rm -rf "$target"
  case "$kind" in
    loop) ln -s "$(basename "$target")" "$target" ;;
    fifo) mkfifo "$target" ;;
    endless) ln -s /dev/zero "$target" ;;
    folder) mkdir "$target" ;;
    unreadable)
      [ "$(id -u)" -eq 0 ] && return 1
      cp -a "$original" "$target" && chmod 000 "$target" ;;
    longpath) ln -s "$long_name" "$target" ;;
  esac
}

crashes=0 hangs=0 clean=0 other=0 skipped=0
report() {
  local what="$1" status="$2" errors="$3" verdict
  local lines
  lines=$(grep -c '' <"$errors")
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    verdict=hang; hangs=$((hangs + 1))
  elif [ "$status" -gt 128 ]; then
    verdict="crash"; crashes=$((crashes + 1))
  elif [ "$status" -eq 2 ] && [ "$lines" -eq 1 ]; then
    verdict=clean; clean=$((clean + 1))
  else
    verdict="other"; other=$((other + 1))
  fi
  local first
  first="$(head -c 300 "$errors" | head -n 1 | tr -c '[:print:]' '?')"
  printf '%-6s %-40s exit %-3s %s\n' "$verdict" "$what" "$status" "${first:0:160}"
}

run() {
  local errors="$work/stderr"
  # The outer redirection keeps the shell's own "Aborted" notice out of the report.
  { (cd "$work" && timeout -k 2 "$seconds" "$velmor" --headless --frames 5 "$@") >/dev/null 2>"$errors" </dev/null; } 2>/dev/null
  echo $? >"$work/status"
}

for entry in "${content_files[@]}"; do
  file="${entry%%|*}"
  extra="${entry#*|}"
  for kind in "${damages[@]}"; do
    rm -rf "$work/content"
    cp -a "$root/content" "$work/content"
    if ! damage "$kind" "$work/content/$file" "$root/content/$file"; then
      echo "skip   $file $kind: running as root, where chmod 000 does not stop a read"
      skipped=$((skipped + 1))
      continue
    fi
    # shellcheck disable=SC2086
    run --content "$work/content" --prefs "$work/prefs.db" $extra
    report "$file $kind" "$(cat "$work/status")" "$work/stderr"
    chmod -R u+rwx "$work/content" 2>/dev/null
  done
done

for option in "${options[@]}"; do
  for kind in "${damages[@]}"; do
    target="$work/target"
    case "$option" in
      --content) original="$root/content" ;;
      --settings) original="$work/settings.toml" ;;
      --input) original="$work/script.txt" ;;
      --prefs) original="" ;;
    esac
    if [ "$kind" = longpath ]; then
      target="$long_path"
    elif [ "$kind" = unreadable ] && [ "$option" = --prefs ]; then
      original="$work/made.db"
      "$velmor" --headless --frames 1 --content "$root/content" --prefs "$original" >/dev/null 2>&1
    fi
    if [ "$kind" != longpath ] && ! damage "$kind" "$target" "$original"; then
      echo "skip   $option $kind: running as root, where chmod 000 does not stop a read"
      skipped=$((skipped + 1))
      continue
    fi
    args=(--content "$root/content" --prefs "$work/prefs.db")
    [ "$option" = --content ] && args=(--prefs "$work/prefs.db")
    [ "$option" = --prefs ] && args=(--content "$root/content")
    run "${args[@]}" "$option" "$target"
    report "$option $kind" "$(cat "$work/status")" "$work/stderr"
    chmod -R u+rwx "$target" 2>/dev/null
    rm -rf "$work/target" "$work/prefs.db" "$work/prefs.db"-* "$work/made.db"*
  done
done

echo "hostile files: $clean clean, $other other, $crashes crashes, $hangs hangs, $skipped skipped"
[ "$crashes" -eq 0 ] && [ "$hangs" -eq 0 ]
