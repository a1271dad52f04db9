#!/bin/sh
# The recording benchmark on a 1920 x 1080 Xvfb screen. Build with -DOMBRIX_BENCH=ON first.
# usage: bench/capture/run.sh <build dir> [seconds]
build=${1:-build/default}
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bin/capture_recording" "${2:-5}"
