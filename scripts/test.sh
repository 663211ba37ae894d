#!/usr/bin/env bash
# Sets up the project (Debian packages, configure, build) and runs the whole test suite
# through ctest, on a virtual display when there is none.
#   scripts/test.sh [ctest arguments...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

"$top/scripts/setup.sh" "$build"

. "$top/scripts/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb_if_needed

cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
