#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under Xvfb.
#   ./test.sh             build in build/ and run every test
#   ./test.sh --sanitize  the same in build-sanitize/ with ASan and UBSan
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh

BUILD=build
CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  BUILD=build-sanitize
  CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi

configure_and_build "$BUILD" "${CMAKE_ARGS[@]}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
  ctest --test-dir "$BUILD" --output-on-failure -j "$(jobs_count)" --timeout 600
