#!/usr/bin/env bash
# Makes a seed corpus for jux_open_fuzz with juxpack: a few small packages of every entry
# kind and storage, a patch with a delete list, and a container.
#
#   tests/fuzz/make-seeds.sh SEED_DIR [JUXPACK]
#
# JUXPACK defaults to build/default/juxpack.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: make-seeds.sh SEED_DIR [JUXPACK]}
juxpack=${2:-$ROOT/build/default/juxpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

mkdir -p "$work/a/ui" "$work/a/tex" "$work/a/lua"
printf 'hello' > "$work/a/readme.txt"
printf '{"frame": 1, "children": []}' > "$work/a/ui/frame.json"
printf 'BUNDLE-BYTES' > "$work/a/ui/atlas.bundle"
printf '\002\000\001\000\004\001\000\000RGBARGBA' > "$work/a/tex/icon.tex"
printf 'print("hi")\n' > "$work/a/lua/main.lua.bytes"
printf 'ui/*.json templateref\ntex/* templateref\nlua/* common store\n' > "$work/a/juxpack.rules"
"$juxpack" "$work/a" "$out/mixed.jux3" >/dev/null
"$juxpack" --store "$work/a" "$out/stored.jux3" >/dev/null
"$juxpack" --deflate "$work/a" "$out/deflated.jux3" >/dev/null

mkdir -p "$work/empty"
"$juxpack" "$work/empty" "$out/empty.jux3" >/dev/null

mkdir -p "$work/patch"
printf 'patched' > "$work/patch/readme.txt"
"$juxpack" --delete ui/frame "$work/patch" "$out/patch.jux3" >/dev/null

mkdir -p "$work/container"
cp "$out/mixed.jux3" "$out/stored.jux3" "$work/container/"
"$juxpack" "$work/container" "$out/container.jux3" >/dev/null
echo "seeds in $out: $(ls "$out" | wc -l) packages"
