#!/usr/bin/env bash
# Kills velmor with SIGKILL at 200 seeded random moments of a campaign, restarting it on the same
# files each time, and checks the store, the services file and the settings file after each kill
# (tools/kill_campaign/kill_campaign.py). Prints kills, corrupt files and lost writes.
#   scripts/kill_campaign.sh [KILLS] [SEED]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
kills="${1:-200}"
seed="${2:-1}"
install_packages
build_preset release
cd "$root"
folder="$(mktemp -d /tmp/velmor-kill-XXXXXX)"
echo "files in $folder"
# The autoplay campaign: each start goes on from the first unfinished level; a finished
# campaign starts again on new files. A headless level takes about a quarter of a second.
python3 tools/kill_campaign/kill_campaign.py --velmor build/release/velmor --folder "$folder" \
  --kills "$kills" --seed "$seed" --longest 1.0 --fresh-when-done -- --autoplay --seed 1
