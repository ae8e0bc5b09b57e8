#!/usr/bin/env bash
# Installs what nerix needs, builds the program (not the tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh nerix
exec build/nerix "$@"
