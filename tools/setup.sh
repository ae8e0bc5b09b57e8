#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: Debian packages, the German locale, configure and build.
# With target names (run.sh: nerix) only those are built, with what they need; without, everything.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-charts-dev libgl1-mesa-dev libgtest-dev libgmock-dev
          libbenchmark-dev locales qt6-translations-l10n fonts-dejavu-core fonts-dejavu-extra poppler-utils python3)
tools/install_packages.sh "${PACKAGES[@]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# Tests run under a German locale as well (decimal comma).
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# NERIX_WERROR=ON (set by CI) makes every compiler warning an error, tests included.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNERIX_WERROR="${NERIX_WERROR:-OFF}" >/dev/null
TARGETS=()
for target in "$@"; do
  TARGETS+=(--target "$target")
done
cmake --build build -j "$(nproc)" "${TARGETS[@]}"
