#!/bin/sh
# Runs each fuzz target for a few seconds over the fixture corpus; fails on
# the first crash, leak or hang. Usage: fuzz/smoke.sh [build-dir] [seconds]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-fuzz}
seconds=${2:-5}
fixtures=$here/tests/fixtures/archives
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for target in zip lzh arc arj sfx keys descriptions config help; do
    corpus=$work/$target
    mkdir -p "$corpus"
    case $target in
        sfx) for f in "$fixtures"/*/*.exe; do
                 cp "$f" "$corpus/$(basename "$(dirname "$f")")_$(basename "$f")"
             done ;;
        keys|descriptions|config|help) cp "$here/fuzz/seeds/$target"/* "$corpus"/ ;;
        *)   cp "$fixtures/$target"/* "$corpus"/ ;;
    esac
    echo "fuzz_$target: $seconds s"
    max_len=8192
    [ "$target" = help ] && max_len=32768  # the built help file is 20 KB
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=$max_len -timeout=10 \
        -rss_limit_mb=1024 -artifact_prefix="$work/crash-$target-" "$corpus" >"$work/$target.log" 2>&1 || {
        tail -40 "$work/$target.log"
        echo "fuzz_$target failed"
        exit 1
    }
done
echo "all fuzz targets ran clean"
