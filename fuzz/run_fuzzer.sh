#!/usr/bin/env bash
# run_fuzzer.sh <fuzzer> <corpus folder> <seconds>
set -euo pipefail
fuzzer="$1" corpus="$2" seconds="$3"
rm -rf "$corpus" && mkdir -p "$corpus"
FUZZ_WRITE_SEEDS="$corpus" "$fuzzer" -runs=0 "$corpus" >/dev/null 2>&1 || true
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"  # crash artefacts land here, not in the source tree
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
