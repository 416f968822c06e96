#!/usr/bin/env bash
# Sets up, builds and runs every test of Tarvel.
#
#   tools/run-tests.sh [--asan | PRESET] [CTEST_ARGS...]
#
# PRESET is a preset of CMakePresets.json: `default` (RelWithDebInfo, the
# default), `asan` (AddressSanitizer + UndefinedBehaviorSanitizer, Debug) or `tsan`
# (ThreadSanitizer: builds and runs the asset tests only).
# Further arguments go to ctest, e.g. `tools/run-tests.sh -R Lua`.
# Exits non-zero when setup, the build or any test fails, or no test ran.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

preset=default
if [[ $# -gt 0 ]]; then
    case "$1" in
        --asan) preset=asan; shift ;;
        --default) preset=default; shift ;;
        -h|--help)
            sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
            exit 0 ;;
        -*) ;;
        *) preset=$1; shift ;;
    esac
fi

log() { printf 'run-tests: %s\n' "$*"; }

bash "$ROOT/tools/setup.sh"

log "configuring preset '$preset'"
cmake --preset "$preset"
log "building preset '$preset'"
cmake --build --preset "$preset"
log "running the tests of preset '$preset'"
ctest --preset "$preset" --no-tests=error "$@"
log "all tests of preset '$preset' passed"
