#!/usr/bin/env bash
# run_fuzzer.sh <fuzzer> <corpus folder> <seconds> [seed folder]
# The corpus is the target's own seeds plus every file of the seed folder.
# Crash files go to <corpus folder>-crashes/; nothing else is left behind.
set -euo pipefail
fuzzer="$1" corpus="$2" seconds="$3" seeds="${4:-}"
rm -rf "$corpus" && mkdir -p "$corpus" "$corpus-crashes"
FUZZ_WRITE_SEEDS="$corpus" "$fuzzer" -runs=0 "$corpus" >/dev/null 2>&1 || true
if [[ -n "$seeds" ]]; then
  found=0
  for f in "$seeds"/*; do
    if [[ -f "$f" ]]; then
      cp "$f" "$corpus/seed-$(basename "$f")"
      found=$((found + 1))
    fi
  done
  if ((found == 0)); then
    echo "no seed files in $seeds" >&2
    exit 1
  fi
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"  # anything written to the current folder is removed with it
"$fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$(cd "$corpus-crashes" && pwd)/" "$corpus"
