#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for a given time each, on seeds taken from the project's own
# files (reference cases, database, example waters, settings template, result tables) and, for the
# engine targets, from the public reference data when it lies beside the checkout.
#
#   tools/fuzz.sh [-j JOBS] BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR is a clang build configured with -DNERIX_FUZZ=ON (tools/ci_checks.sh makes one). Each
# target keeps its growing corpus in BUILD_DIR/fuzz/corpus/TARGET; a crash, leak, hang (10 s for one
# input) or memory blow-up (2 GB) is saved under BUILD_DIR/fuzz/artifacts/ and fails the script.
# Without TARGETs every target runs. JOBS targets run at a time (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)

jobs=1
if [ "${1:-}" = "-j" ]; then jobs=$2; shift 2; fi
if [ $# -lt 2 ]; then
  echo "usage: tools/fuzz.sh [-j JOBS] BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_engine_input fuzz_database fuzz_solfile fuzz_parfile fuzz_fdat fuzz_texttable)

# The reference cases of the engine, also the varied ones of the shared folder when it lies beside.
# Public example inputs and databases of the standard format are taken as further seeds, from the folder
# NERIX_REFERENCE_DATA (default: the shared reference data beside the checkout) when it exists; they stay
# outside the project.
reference=${NERIX_REFERENCE_DATA:-../shared/data/reference}
shopt -s nullglob
reference_files() { # what: inputs | databases
  [ -d "$reference" ] || return 0
  if [ "$1" = databases ]; then
    find "$reference" -type f -iname '*.dat' -size -8M
  else
    find "$reference" -type f ! -iname '*.dat' ! -iname 'README*' -size -1M
  fi
}
seed_files() {
  case $1 in
    fuzz_engine_input)
      printf '%s\n' tests/engine/cases/*.pqi tests/engine/cases/databases/*.pqi tests/core/golden/block_*.txt \
        ../shared/engine-cases/random/*.pqi
      reference_files inputs ;;
    fuzz_database)
      printf '%s\n' data/LIB/*.dat tests/engine/cases/databases/*.dat
      reference_files databases ;;
    fuzz_solfile) printf '%s\n' tests/services/golden/examples/*/*.sol tests/core/golden/*.sol ;;
    fuzz_parfile) printf '%s\n' data/LIB/kv.ini ;;
    fuzz_fdat | fuzz_texttable)
      printf '%s\n' tests/core/golden/series/*/*.txt tests/core/golden/sols/*/*.pun ;;
    *) echo "unknown fuzz target $1" >&2; return 1 ;;
  esac
}

run_one() {
  local t=$1 bin="$build/fuzz/$1"
  local seeds="$build/fuzz/seeds/$t" corpus="$build/fuzz/corpus/$t" log="$build/fuzz/logs/$t.log"
  [ -x "$bin" ] || { echo "$t: not built ($bin)" >&2; return 1; }
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus" "$build/fuzz/artifacts" "$build/fuzz/logs"
  local f i=0
  while IFS= read -r f; do
    [ -n "$f" ] && cp "$f" "$seeds/$i-$(basename "$f")" && i=$((i + 1))
  done < <(seed_files "$t")
  local rc=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$t-" "$corpus" "$seeds" >"$log" 2>&1 || rc=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "$t: ${runs:-?} runs in ${seconds} s on $i seeds, no crash, leak or hang"
  else
    echo "$t: FAILED (exit $rc) after ${runs:-?} runs; see $log and $build/fuzz/artifacts/"
    grep -m 20 -E "ERROR|SUMMARY|fuzz check failed|runtime error" "$log" || true
  fi
  return $rc
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=$((failed + 1))
done
if [ $failed -eq 0 ]; then echo "all ${#targets[@]} fuzz targets ran clean"; else echo "$failed of ${#targets[@]} fuzz targets failed"; fi
[ $failed -eq 0 ]
