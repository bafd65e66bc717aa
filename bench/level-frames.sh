#!/usr/bin/env bash
# The whole game in a level, as a player's machine runs it: Mesa's software renderer under Xvfb
# at 1280x720 on two cores (llvmpipe with two threads, as on a real two-core machine), each level
# played from a new save through its stored winning presses (assets/levels/LevelN.solution) to
# its finish, entered both ways:
#   scene  opened with --scene, the level alone;
#   menu   the way a player comes to it: the start-up scene, the main menu, level selection
#          (turning to the level's page) and its slot. What the menus leave behind shows here.
# Each line is the game's own `print stats` at the end (frame_ms_median/_p99, frames_late, fps,
# render_scale, shadow_step, rss_mb, rss_peak_mb, frames_late_settled (the level's late frames
# after its first second), ...) with `late_in_level`, the late frames after the level's first
# frame (its loading). The targets on two cores: no late frame after the level's first second,
# fps at the frame rate, rss within 130 MB and its peak within 140.
#   bench/level-frames.sh [LEVEL...]     (default: Level1 Level12 Level22; needs build/ and xvfb-run)
# Environment: FPS=60 plays at the frame rate setting of 60 (default 30); CORES=0-14 THREADS=15
# run on more cores than two; ROUTES="menu" or "scene" plays one way only; START="0 0" starts the
# quality ladders at those steps (the picture's size, the shadows; 0 is the finest), as a machine
# does whose last run ended there, so memory and late frames at one step are measured alone.
# BIN=path plays another build of the game (a copy kept to compare with) on the same assets.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(Level1 Level12 Level22)
fps=${FPS:-30}
bin=${BIN:-./build/bin/mossbrew}
cores=${CORES:-0,1}
threads=${THREADS:-2}
# The frame rate setting is applied by the start-up scene, which --scene passes by: at another
# rate than 30 only the menu route plays at it.
routes=${ROUTES:-"scene menu"}
[ "$fps" = 30 ] || routes=${ROUTES:-menu}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The save a player has when the level's slot opens, and the taps that reach it (one line each).
route() {
    /usr/bin/python3 - "$1" "$2" <<'EOF'
import json, sys
level, save = sys.argv[1:3]
rows = json.load(open("assets/levels/levels.json", encoding="utf-8"))["levels"]
i = [r["scene"] for r in rows].index(level)
# The slot before it opens this one: the previous level's flag, or for a block's first level its potion.
before = "" if i == 0 else ("item%d" % (i // 5) if i % 5 == 0 else rows[i - 1]["flag"])
print(before)
taps = "".join("tap Canvas/ButtonRight\nwait 0.7\n" for _ in range(rows[i]["page"] - 1))
print(("await Menu 20\nload MenuPlay\nawait MenuPlay\n%stap Canvas/Page%d/Slot%d" % (taps, rows[i]["page"], i % 5 + 1))
      .replace("\n", "\\n"))
EOF
}

for level in "${levels[@]}"; do
    for how in $routes; do
        rm -rf "$dir/data" && mkdir "$dir/data"
        ./build/bin/mossbrew-save new "$dir/data/data.save" >/dev/null
        sets=("framerate=$fps")
        args=(--scene "$level")
        prefix=""
        if [ "$how" = menu ]; then
            mapfile -t r < <(route "$level" "$dir/data/data.save")
            [ -n "${r[0]}" ] && sets+=("${r[0]}=true")
            args=()
            prefix="${r[1]}\n"
        fi
        ./build/bin/mossbrew-save set "$dir/data/data.save" "${sets[@]}" >/dev/null
        if [ -n "${START:-}" ]; then
            read -r scale shadows <<<"$START"
            printf '{"quality": {"%s": {"renderScale": %d, "shadows": %d}}}\n' "$fps" "$scale" "$shadows" \
                >"$dir/data/settings.json"
        fi
        # The presses are counted in frames at 30 a second; at 60 each wait is twice the frames.
        presses=$(sed -E "s/^frames ([0-9]+)/echo frames \$((\1 * $fps \/ 30))/e" "assets/levels/$level.solution")
        printf "${prefix}await %s\nprint stats\n%s\nprint stats\nquit\n" "$level" "$presses" >"$dir/script.txt"
        out=$(taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS="$threads" \
            "$bin" "${args[@]}" --width 1280 --height 720 --data-dir "$dir/data" \
            --script "$dir/script.txt" 2>/dev/null | grep '"frames"')
        stats=$(/usr/bin/python3 -c '
import json, sys
first, last = (json.loads(l) for l in sys.stdin.read().splitlines()[-2:])
last["late_in_level"] = last["frames_late"] - first["frames_late"]
print(json.dumps(last, separators=(",", ":")))' <<<"$out")
        echo "$level $how $stats"
    done
done
