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
# The campaign: level select, the planned win of level 1, on to level 2, again each start.
python3 tools/kill_campaign/kill_campaign.py --velmor build/release/velmor --folder "$folder" \
  --kills "$kills" --seed "$seed" --longest 0.15 -- --seed 1 --dt 0.0166667 --scene levelMenu \
  --input tools/acceptance/sere_kani_level1.input
