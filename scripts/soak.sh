#!/usr/bin/env bash
# A shift on the simulated bench: runs `korvane --simulate` on its own X server (Xvfb) in a fresh
# copy of station/ for the given minutes while a scripted operator presses focus keys, presets,
# auto focus, zoom-track points, reports and LOG, and the bench window switches faults on and
# off (the controller's plug pulled and put back, the controller power-cycled, reply pairs merged,
# a silent controller, garbled replies, the camera's cable pulled). Every 10 s it samples the
# program's resident memory, open file descriptors, threads and CPU time; at the end it prints
# the slope of each over the run's second half (the first half lets caches fill) and ends with
# status 1 when the program died or its resident memory rose faster than the limit, judged on
# the memory's floor, the lowest sample of each two minutes (see scripts/soak_slopes.awk).
#
# Usage: scripts/soak.sh [MINUTES (60)] [PROGRAM (build/korvane)] [MAX_RSS_MB_PER_HOUR (2)]
# Environment: SOAK_DISPLAY (the X display number, 71), SOAK_WRAPPER (a command the program is
# run under, such as "heaptrack -o /tmp/korvane"), SOAK_SAMPLES (a file the samples are copied
# to). Installs what is missing of Xvfb, xdotool, xwd and netpbm.
set -euo pipefail
minutes=${1:-60}
program=$(realpath "${2:-build/korvane}")
limit_mb_per_h=${3:-2}
display=":${SOAK_DISPLAY:-71}"
sample_interval_s=10
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/packages.sh"
korvane_install_missing xvfb xdotool x11-apps netpbm >&2

station=$(mktemp -d)
samples="$station/soak-samples.txt"
cp -r "$here/station/." "$station/"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$station}"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
launcher=""
sampler=""
cleanup() {
    [[ -n "$sampler" ]] && kill "$sampler" 2>/dev/null || true
    [[ -n "$launcher" ]] && kill -TERM "$launcher" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$station"
}
trap cleanup EXIT
sleep 1
export DISPLAY="$display"

cd "$station"
# shellcheck disable=SC2086 # the wrapper is a command with its arguments
${SOAK_WRAPPER:-} "$program" --simulate >"$station/korvane-output.txt" 2>&1 &
launcher=$!
sleep 10 # start-up and homing

# The program itself: the launcher, or under a wrapper the last process it started.
pid=$launcher
while children=$(cat "/proc/$pid/task/"*/children 2>/dev/null) && [[ -n "${children// /}" ]]; do
    pid=$(echo "$children" | tr ' ' '\n' | grep -v '^$' | tail -n 1)
done
echo "soak: $program (pid $pid) for $minutes min on $display, samples every ${sample_interval_s} s"

sample() {
    local start=$SECONDS
    while kill -0 "$pid" 2>/dev/null; do
        local rss fds threads ticks
        rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
        threads=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
        ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
        echo "$((SECONDS - start)) $rss $fds $threads $ticks" >>"$samples"
        sleep "$sample_interval_s"
    done
}
sample &
sampler=$!

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
# Any window of the program's but the main window and the bench window is a message box or a
# file dialog: its default button takes it (OK, Save, Yes; a report's viewer that is not found
# is one more message).
dismiss_dialogs() {
    for _ in 1 2 3; do
        local found=0
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
            case "$(xdotool getwindowname "$w" 2>/dev/null)" in
            "Korvane" | "Simulated bench" | "") ;;
            *)
                found=1
                xdotool windowfocus --sync "$w" 2>/dev/null && xdotool key Return
                sleep 1
                ;;
            esac
        done
        [[ $found == 1 ]] || return 0
    done
}
# The bench window opens collapsed to its title strip in the top-right corner on a 1024 x 768
# screen; its button expands and collapses it.
bench_window() { click 1010 11; }

fault() {
    bench_window
    case $(($1 % 6)) in
    0) click 860 163 20 && click 860 189 ;;           # the plug out for 20 s, and back in
    1) click 860 215 ;;                              # the controller power-cycled
    2) click 725 295 20 && click 725 295 ;;           # reply pairs merged for 20 s
    3) click 725 319 15 && click 725 319 ;;           # a silent controller for 15 s
    4) click 725 343 20 && click 725 343 ;;           # every third reply garbled for 20 s
    5) click 713 66 15 && click 713 66 ;;             # the camera's cable out for 15 s
    esac
    bench_window
    dismiss_dialogs
}

# The power button's picture at the tool strip's left end says the main tools are shown; every
# other screen has its back button there (the power screen's too). The pointer rests over the
# picture, not the button, so no hover light changes it.
strip_glyph() {
    xdotool mousemove 320 240
    sleep 0.3
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut 4 498 40 40 | md5sum | cut -c1-32
}
main_glyph=$(strip_glyph)
to_main_tools() {
    dismiss_dialogs
    for _ in 1 2 3; do
        [[ "$(strip_glyph)" == "$main_glyph" ]] && return 0
        click 26 515
        dismiss_dialogs
    done
}

operate() {
    # Focus keys: coarse and fine steps both ways.
    to_main_tools
    for _ in 1 2 3; do click 26 613 0.5; done
    for _ in 1 2 3; do click 997 613 0.5; done
    click 26 567 0.5
    click 997 567
    # Presets (focus menu, Preset: 0.70 m, then infinity, where the simulated lens is sharp),
    # then auto focus with the curve shown.
    to_main_tools
    click 133 515
    click 79 515
    click 201 423 3
    dismiss_dialogs
    click 79 515
    click 87 423 3
    dismiss_dialogs
    click 560 515
    click 612 515 15
    dismiss_dialogs
    click 560 515
    # A zoom-track point at the keypad's focal length; every fifth round the track deleted.
    to_main_tools
    click 402 515
    click 79 515
    click 571 410
    if (($1 % 5 == 4)); then
        click 331 515
        dismiss_dialogs
    fi
    # The basic evaluation report, saved, and its viewer (none is found: a message).
    to_main_tools
    click 267 515 3
    dismiss_dialogs
    # The service log, from the information screen.
    to_main_tools
    click 79 515
    click 619 515
    dismiss_dialogs
}

deadline=$((SECONDS + minutes * 60))
round=0
while ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null; do
    operate "$round"
    fault "$round"
    round=$((round + 1))
done

alive=1
kill -0 "$pid" 2>/dev/null || alive=0
kill "$sampler" 2>/dev/null || true
sampler=""
[[ -n "${SOAK_SAMPLES:-}" ]] && cp "$samples" "$SOAK_SAMPLES"
kill -TERM "$pid" 2>/dev/null || true
wait "$launcher" 2>/dev/null || true
launcher=""
echo "soak: $round rounds of operator actions and faults"

# The slopes and the verdict; scripts/soak_slopes.awk reads a kept samples file the same way.
awk -v hz="$(getconf CLK_TCK)" -v limit="$limit_mb_per_h" -v alive="$alive" \
    -f "$here/scripts/soak_slopes.awk" "$samples"
