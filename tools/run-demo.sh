#!/usr/bin/env bash
# Sets up, builds and runs Tarvel on the built-in demo content.
#
#   tools/run-demo.sh [TARVEL_ARGS...]
#
# Arguments are passed to `tarvel` (see `tools/run-demo.sh --help`), e.g.
#   tools/run-demo.sh --frames 1200 --log
#   tools/run-demo.sh --realtime --log
# Without --content the demo content placed in the build tree is used; without
# --data the program picks its data directory under the XDG data home.
# The exit status is the program's.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
PRESET=default
BUILD="$ROOT/build/$PRESET"

log() { printf 'run-demo: %s\n' "$*" >&2; }

bash "$ROOT/tools/setup.sh" >&2

log "configuring preset '$PRESET'"
cmake --preset "$PRESET" >&2
log "building tarvel"
cmake --build --preset "$PRESET" --target tarvel >&2

args=("$@")
have_content=0
for arg in "${args[@]}"; do
    case "$arg" in
        --content|--content=*) have_content=1 ;;
    esac
done
if [[ $have_content -eq 0 ]]; then
    args=(--content "$BUILD/content/demo" "${args[@]}")
fi

log "running: $BUILD/tarvel ${args[*]}"
exec "$BUILD/tarvel" "${args[@]}"
