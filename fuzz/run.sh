#!/usr/bin/env bash
# Runs every fuzz target built in BUILD_DIR (configured with -DTW_FUZZ=ON).
#   run.sh BUILD_DIR smoke     a short, fixed number of runs over the seed
#                              corpus in fuzz/corpus/<target>/ (make test)
#   run.sh BUILD_DIR SECONDS   each target for SECONDS, all at once (make fuzz);
#                              the grown corpus stays in BUILD_DIR/fuzz-corpus
# Inputs that fail are written to BUILD_DIR/fuzz-artifacts/.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
mode="$2"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

targets=()
for seeds in "$here"/corpus/*/; do
  targets+=("$(basename "$seeds")")
done

failed=0
if [ "$mode" = smoke ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  # All at once, as each run is one process: the cores stay busy to the end.
  pids=()
  for t in "${targets[@]}"; do
    mkdir -p "$scratch/$t"
    # New inputs go to the scratch directory, never into the repository.
    "$build/fuzz/${t}_fuzz" -runs=5000 -timeout=10 -seed=1 \
      -artifact_prefix="$artifacts/$t-" "$scratch/$t" "$here/corpus/$t" \
      >"$scratch/$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    if wait "${pids[$i]}"; then
      echo "fuzz smoke $t: $(ls "$here/corpus/$t" | wc -l) seeds, $(grep -o 'Done [0-9]* runs' "$scratch/$t.log")"
    else
      echo "fuzz smoke $t: FAILED"; tail -40 "$scratch/$t.log"; failed=1
    fi
  done
else
  pids=()
  for t in "${targets[@]}"; do
    mkdir -p "$build/fuzz-corpus/$t"
    "$build/fuzz/${t}_fuzz" -max_total_time="$mode" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$t-" "$build/fuzz-corpus/$t" "$here/corpus/$t" \
      >"$build/fuzz-$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    if wait "${pids[$i]}"; then
      echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/fuzz-$t.log"), $(grep -o 'cov: [0-9]* ft: [0-9]*' "$build/fuzz-$t.log" | tail -1)"
    else
      echo "fuzz $t: FAILED (log: $build/fuzz-$t.log)"; grep -E 'ERROR|property failed|SUMMARY' "$build/fuzz-$t.log"; failed=1
    fi
  done
fi
exit $failed
