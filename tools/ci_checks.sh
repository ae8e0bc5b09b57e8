#!/usr/bin/env bash
# Checks beyond ./test.sh: first the data checks (core/sdata_tables.cpp and core/sdata_sizes.h are what
# tools/sdata/gen_tables.py makes of its tables; the database files balance and define what they
# use), then, in one clang build (build-checks/) with warnings as errors: the engine, core and services
# compiled with the second compiler under AddressSanitizer and UndefinedBehaviorSanitizer (a fault stops
# the program), every fuzz target for a short time on its seeds (with the public reference data beside
# the checkout when it is there, see tools/fuzz.sh), then the engine, core and services
# tests under the sanitizers.
#
#   tools/ci_checks.sh [FUZZ_SECONDS]     (default 30 s a target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=$(nproc)

tools/install_packages.sh python3 clang libclang-rt-14-dev llvm

python3 tools/sdata/gen_tables.py --check
python3 tools/check_database.py

CC=clang CXX=clang++ cmake -S . -B build-checks -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNERIX_FUZZ=ON -DNERIX_WERROR=ON >/dev/null
cmake --build build-checks -j "$jobs" --target nerix_data phre33_cli tests_engine tests_core tests_services nerix_fuzz

tools/fuzz.sh -j "$jobs" build-checks "$seconds"

# The program's own window is not part of this build: the tests that start the whole program run in
# the ordinary build only.
export GTEST_FILTER='-InitSettingsTest.ProgramStartsOnAnEmptyHomeFolder:InitSettingsTest.OneNerixPerDataFolder:InitSettingsTest.TwoStartsAtTheSameMomentGiveOneNerix'
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-checks
# The pH targets of every example water (5000 runs of the engine, in shards) take minutes under the sanitizers;
# the same engine paths run in the reference cases and the target table here, and that test in the
# ordinary build.
ctest --output-on-failure -j "$jobs" -R '^(engine|core|services)_' -E '^services_ph_target_examples_[0-9]+$'
