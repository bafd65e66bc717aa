#!/usr/bin/env bash
# The whole game in a level, as a player's machine runs it: Mesa's software renderer under Xvfb
# at 1280x720 on two cores (llvmpipe with two threads, as on a real two-core machine), each level
# entered from a new save and played for 20 seconds, then the game's own frame and memory
# figures (`print stats`: frame_ms_median/_p99, frames_late, process_cpu_ms_per_frame, rss_mb,
# rss_peak_mb). The target: no late frames at 30 a second, rss within 150 MB, peak within 160.
#   bench/level-frames.sh [LEVEL...]     (default: Level1 Level12 Level22; needs build/ and xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/.."
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(Level1 Level12 Level22)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for level in "${levels[@]}"; do
    printf 'await %s\nwait 20\nprint stats\nquit\n' "$level" >"$dir/script.txt"
    rm -rf "$dir/data" && mkdir "$dir/data"
    stats=$(taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2 \
        ./build/bin/mossbrew --scene "$level" --width 1280 --height 720 --data-dir "$dir/data" \
        --script "$dir/script.txt" 2>/dev/null | grep '"frames"')
    echo "$level $stats"
done
