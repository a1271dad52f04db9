#!/bin/sh
# The player's start, from the process start to its first frame on screen, on an Xvfb screen.
# Build the default preset (with -DOMBRIX_BENCH=ON) first.
# usage: bench/player/run.sh <build dir> [runs] [where the written program stays]
build=${1:-build/default}
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bin/player_start" "${2:-15}" ${3:+"$3"}
