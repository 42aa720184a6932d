#!/usr/bin/env bash
# Installs what Velmor needs, builds it (Release) and runs the whole test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_packages
build_preset release
ctest --preset release
