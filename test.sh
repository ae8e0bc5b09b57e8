#!/usr/bin/env bash
# Installs what nerix needs, builds it and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cd build
# Every test runs with its temporary files in a folder whose name has umlauts and blanks, as on a
# German user's machine: paths must pass between file system and windows unchanged.
TMPDIR="$(mktemp -d "${TMPDIR:-/tmp}/nerix Übersicht Wässer.XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
ctest --output-on-failure -j "$(nproc)" "$@"
