#!/usr/bin/env bash
# The arm64 build: installs the cross toolchain, qemu and the :arm64 libraries
# (scripts/packages-arm64.txt), builds Bullet and Recast/Detour for arm64 (scripts/libraries.sh,
# once) and cross-builds the `arm64` preset into build/arm64.
#
#   scripts/arm64.sh          set up and build
#   scripts/arm64.sh test     also the headless tests under qemu-aarch64, and one seed's campaign
#                             on both processors compared (scripts/same_game.sh; builds release too)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_packages
install_packages "$here/packages-arm64.txt"
build_preset arm64
if [ "${1:-}" = "test" ]; then
  cd "$root"
  ctest --preset arm64
  build_preset release
  bash "$here/same_game.sh" 1
fi
