#!/usr/bin/env bash
# Installs what is missing, builds, and starts the flight demo.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/bin/flightdemo "$@"
