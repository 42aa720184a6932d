#!/usr/bin/env bash
# The soak: the whole autoplay campaign, headless, under ASan, UBSan and LSan for three seeds
# (0 crashes, 0 sanitizer reports, 0 leaks, every level won), then a Release campaign of three
# rounds whose resident memory is sampled as each level ends: the last level of a later round may
# hold at most 5 % more than the first round's (tools/soak/campaign_rss.py).
#   scripts/soak.sh [SEED...]      default seeds 1 2 3
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3)
install_packages
build_preset sanitize
build_preset release
cd "$root"
folder="$(mktemp -d /tmp/velmor-soak-XXXXXX)"
echo "files in $folder"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="use_tls=0:suppressions=$root/tests/lsan.supp:print_suppressions=0"
failed=0
for seed in "${seeds[@]}"; do
  out="$folder/sanitize-seed$seed"
  status=0
  build/sanitize/velmor --headless --autoplay --seed "$seed" --prefs "$out.db" \
    >"$out.out" 2>"$out.err" || status=$?
  reports=$(grep -cE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$out.err" || true)
  won=$(grep -c ": won in " "$out.out" || true)
  echo "sanitize seed $seed: exit $status, $won levels won, $reports sanitizer reports; $(tail -n 1 "$out.out")"
  [ "$status" -eq 0 ] && [ "$reports" -eq 0 ] && [ "$won" -eq 20 ] || failed=1
done

echo "release campaign, three rounds, seed ${seeds[0]}:"
python3 tools/soak/campaign_rss.py -- build/release/velmor --headless --autoplay --autoplay-rounds 3 \
  --seed "${seeds[0]}" \
  --prefs "$folder/release.db" || failed=1
exit "$failed"
