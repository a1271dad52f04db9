#!/bin/sh
# The designer at rest, opening a draft, and playback on screen, on an Xvfb screen (one X server
# per case, so no case sees another's windows). Build the default preset first (target on_screen).
# usage: bench/on_screen/run.sh <build dir> [seconds of each play case, default 60] [seconds at rest, default 60]
build=${1:-build/default}
play=${2:-60}
rest=${3:-60}
run() {
    xvfb-run -a -s "-screen 0 1600x1200x24" "$build/bin/on_screen" "$@"
}
run idle-reference "$rest"
run idle 0 "$rest"
run idle 1000000 "$rest"
run open 5 "$rest"
for fps in 30 10; do
    run play designer "$fps" "$play"
    run play player "$fps" "$play"
done
