#!/bin/sh
# Side-by-side GIF encoding: ours, ffmpeg (palettegen then paletteuse), ImageMagick and gifski,
# each on the same source frames. Prints a Markdown table: bytes, wall time, and the mean and
# worst-frame PSNR of the GIF against the source frames, every GIF decoded by ffmpeg.
#
#   bench/gif/run.sh <build dir with bin/gif_corpus and bin/gif_encode> [work dir] [frames]
#
# The encoders compared against are installed when missing (apt: ffmpeg, imagemagick; npm:
# gifski); none of them is a dependency of the programs.
set -eu

build=${1:?usage: run.sh <build dir> [work dir] [frames]}
work=${2:-/tmp/ombrix-gif-bench}
frames=${3:-100}
fps=10

need_apt() {
    command -v "$1" >/dev/null 2>&1 || { apt-get install -y "$2" >/dev/null || sudo apt-get install -y "$2" >/dev/null; }
}
need_apt ffmpeg ffmpeg
# Debian's ImageMagick 6 installs /usr/bin/convert; ImageMagick 7 calls itself magick.
if command -v magick >/dev/null 2>&1; then IM="magick"; elif [ -x /usr/bin/convert ]; then IM=/usr/bin/convert; else
    apt-get install -y imagemagick >/dev/null || sudo apt-get install -y imagemagick >/dev/null; IM=/usr/bin/convert; fi
GIFSKI=$(command -v gifski || true)
if [ -z "$GIFSKI" ]; then
    mkdir -p "$work/npm"
    (cd "$work/npm" && npm install --silent gifski >/dev/null)
    GIFSKI=$(find "$work/npm/node_modules/gifski/bin" -type f -path '*debian*' -name gifski | head -n 1)
    [ -n "$GIFSKI" ] || GIFSKI=$(find "$work/npm/node_modules/gifski/bin" -type f -name gifski | head -n 1)
    chmod +x "$GIFSKI"
fi

mkdir -p "$work/out"
[ -d "$work/corpus/noisy" ] && [ "$(ls "$work/corpus/noisy" | wc -l)" -eq "$frames" ] ||
    "$build/bin/gif_corpus" "$work/corpus" "$frames"

now() { date +%s.%N; }

# mean and worst per-frame PSNR of $1 against the scene's frames
psnr() {
    ffmpeg -v error -i "$1" -framerate $fps -i "$2/%03d.png" \
        -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr=stats_file=$work/psnr.log" -f null - 
    awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { v = substr($i, 10); if (v == "inf") v = 99; s += v; n++;
           if (n == 1 || v < m) m = v } } END { printf "%.2f | %.2f | %d", s / n, m, n }' "$work/psnr.log"
}

encode() { # encoder scene out
    case $1 in
    ours) "$build/bin/gif_encode" "$2" "$3" 10 1 ;;
    ffmpeg) ffmpeg -v error -y -framerate $fps -i "$2/%03d.png" -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$3" ;;
    imagemagick) $IM -delay 10 -loop 0 "$2"/*.png "$3" ;;
    gifski) "$GIFSKI" --quiet --fps $fps -o "$3" "$2"/*.png ;;
    esac
}

echo "| scene | encoder | bytes | time (s) | mean PSNR (dB) | worst frame PSNR (dB) | frames decoded |"
echo "|---|---|---:|---:|---:|---:|---:|"
for scene in gradient flat_ui sprite noisy; do
    for encoder in ours ffmpeg imagemagick gifski; do
        out="$work/out/${scene}_$encoder.gif"
        rm -f "$out"
        start=$(now)
        if ! encode $encoder "$work/corpus/$scene" "$out" 2>"$work/err.log"; then
            echo "| $scene | $encoder | failed: $(head -c 80 "$work/err.log" | tr '\n|' '  ') | | | | |"
            continue
        fi
        end=$(now)
        bytes=$(stat -c %s "$out")
        seconds=$(echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }')
        echo "| $scene | $encoder | $bytes | $seconds | $(psnr "$out" "$work/corpus/$scene") |"
    done
done
