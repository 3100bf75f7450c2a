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

# All at once, as each run is one process: the cores stay busy to the end.
# A smoke run's new inputs go to a scratch directory, never into the
# repository; a timed run keeps what it grows.
if [ "$mode" = smoke ]; then
  corpus="$(mktemp -d)"
  trap 'rm -rf "$corpus"' EXIT
  logs="$corpus"
  limit=(-runs=5000 -seed=1)
else
  corpus="$build/fuzz-corpus"
  logs="$build"
  limit=(-max_total_time="$mode" -print_final_stats=1)
fi

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t"
  "$build/fuzz/${t}_fuzz" "${limit[@]}" -timeout=10 -artifact_prefix="$artifacts/$t-" \
    "$corpus/$t" "$here/corpus/$t" >"$logs/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  log="$logs/fuzz-$t.log"
  if ! wait "${pids[$i]}"; then
    failed=1
    if [ "$mode" = smoke ]; then
      echo "fuzz smoke $t: FAILED"; tail -40 "$log"
    else
      echo "fuzz $t: FAILED (log: $log)"; grep -E 'ERROR|property failed|SUMMARY' "$log"
    fi
  elif [ "$mode" = smoke ]; then
    echo "fuzz smoke $t: $(ls "$here/corpus/$t" | wc -l) seeds, $(grep -o 'Done [0-9]* runs' "$log")"
  else
    echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log"), $(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)"
  fi
done
exit $failed
