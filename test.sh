#!/usr/bin/env bash
# Installs what nerix needs, builds it and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
