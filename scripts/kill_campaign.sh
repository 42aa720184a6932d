#!/usr/bin/env bash
# Ends velmor at 200 seeded random moments of a campaign (SIGKILL mostly, SIGTERM, SIGINT and
# SIGHUP), restarting it on the same files each time; some runs meet a second velmor on their
# store or another connection holding its write lock. After each end it reads the store and
# checks the files are whole, no progress went backwards and a win's keys agree with each other
# (tools/kill_campaign/kill_campaign.py). A few minutes at the default count.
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
  --levels content/levels.json --kills "$kills" --seed "$seed" --longest 1.0 --fresh-when-done -- --autoplay --seed 1
