#!/usr/bin/env bash
# Installs the Debian packages Tarvel needs to build, test and benchmark.
# Idempotent: when every package is already installed, apt is not touched.
set -euo pipefail

PACKAGES=(
    build-essential      # g++ 12, make, libc headers
    cmake                # 3.25 or later (presets version 6)
    ninja-build
    pkg-config           # finds lua5.1-c++
    liblua5.1-0-dev      # Lua 5.1, including its C++ build (liblua5.1-c++)
    lua-cjson-dev        # cjson and cjson.safe, static archive for Lua 5.1
    lua-socket-dev       # LuaSocket (socket.core), static archive for Lua 5.1
    zlib1g-dev
    nlohmann-json3-dev
    libcurl4-openssl-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libicu-dev           # ICU: Unicode character categories
    libpng-dev           # PNG encoding of screen snapshots
    libjpeg62-turbo-dev  # JPEG encoding of screen snapshots
    clang                # the fuzz preset (libFuzzer harnesses)
    libclang-rt-dev      # clang's sanitizer and libFuzzer runtimes
)

log() { printf 'setup: %s\n' "$*"; }

is_installed() {
    local status
    status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) || return 1
    [[ "$status" == "install ok installed" ]]
}

if ! command -v dpkg-query >/dev/null 2>&1; then
    log "dpkg-query not found: this script expects Debian 12 (bookworm) or a close relative" >&2
    exit 1
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! is_installed "$pkg"; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    log "all ${#PACKAGES[@]} packages are installed; nothing to do"
    exit 0
fi

log "missing packages: ${missing[*]}"

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
    log "not root: using sudo"
else
    log "not root and sudo is not available; install as root: apt-get install ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
log "running apt-get update"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
log "installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"

still_missing=()
for pkg in "${missing[@]}"; do
    if ! is_installed "$pkg"; then
        still_missing+=("$pkg")
    fi
done
if [[ ${#still_missing[@]} -ne 0 ]]; then
    log "still not installed: ${still_missing[*]}" >&2
    exit 1
fi
log "done"
