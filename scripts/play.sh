#!/usr/bin/env bash
# Installs what Velmor needs, builds it (Release) and starts the game. Extra arguments go to velmor.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_packages
build_preset release
exec "$root/build/release/velmor" "$@"
