#!/bin/sh
# The coder's size-quality curve: every scene of run.sh's corpus encoded with each of the coder's
# choices set by hand in turn (gif_encode's measuring options), one line per encoding:
#   setting scene bytes mean-PSNR
#
#   bench/gif/sweep.sh <build dir> [work dir] [scenes...]   (SETTINGS overrides the settings list)
#
# The corpus is the one run.sh made in the work dir; the PSNR is measured as run.sh does.
set -eu
build=${1:?usage: sweep.sh <build dir> [work dir] [scenes...]}
work=${2:-/tmp/ombrix-gif-bench}
[ $# -gt 2 ] && shift 2 || set --
scenes=${*:-gradient flat_ui sprite noisy screen_720 photo_pan shaded_sprite ui_scroll}
# A setting is dither (0/1) and options, joined by commas; "1" is the coder's own choices.
settings=${SETTINGS:-"1 0 1,--shared-error=0 1,--shared-error=4 1,--shared-error=8 1,--shared-error=16
1,--shared-error=24 1,--shared-error=48 1,--tolerance=0 1,--tolerance=32 1,--tolerance=96 1,--tolerance=192
1,--redraw-frames=0 1,--redraw-frames=1 1,--redraw-frames=2 1,--dither-strength=4 1,--dither-strength=8
1,--dither-strength=12"}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for setting in $settings; do
    dither=${setting%%,*}
    options=$(echo "$setting" | cut -s -d, -f2- | tr , ' ')
    for scene in $scenes; do
        # shellcheck disable=SC2086
        "$build/bin/gif_encode" "$work/corpus/$scene" "$tmp/out.gif" 10 "$dither" $options 2>/dev/null
        ffmpeg -v error -i "$tmp/out.gif" -framerate 10 -i "$work/corpus/$scene/%03d.png" \
            -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr=stats_file=$tmp/psnr.log" -f null -
        psnr=$(awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { v = substr($i, 10); if (v == "inf") v = 99;
                      s += v; n++ } } END { printf "%.2f", s / n }' "$tmp/psnr.log")
        echo "$setting $scene $(stat -c %s "$tmp/out.gif") $psnr"
    done
done
