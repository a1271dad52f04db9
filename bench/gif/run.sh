#!/bin/sh
# Side-by-side GIF encoding: ours, ffmpeg (palettegen then paletteuse), ImageMagick and gifski,
# each on the same source frames. Prints a Markdown table: bytes, wall and processor time, peak
# resident memory, and the mean and worst-frame PSNR of the GIF against the source frames, every
# GIF decoded by ffmpeg.
#
#   bench/gif/run.sh <build dir with bin/gif_corpus and bin/gif_encode> [work dir] [frames] [scenes...]
#
# ffmpeg and ImageMagick are taken from the system. gifski is taken from the PATH or the work
# dir; when it is in neither, its Linux binary is taken from the npm package gifski@1.7.1 (npm
# pack into a temporary folder) and kept in the work dir once its SHA-256 matches the one below;
# without npm or its registry the table says "not installed". None of them is a dependency of
# the programs. ENCODERS (default: all five) limits the run to some of them. `ours` reads each frame from its
# PNG file when the coder asks for it; `ours-cache` first holds every frame as BMP bytes, as the
# export's frame cache does.
set -eu

# the width of a PNG file, from its header
width() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
encode() { # encoder scene out
    case $1 in
    ours) "$build/bin/gif_encode" "$2" "$3" 10 1 ;;
    ours-cache) "$build/bin/gif_encode" "$2" "$3" 10 1 --cache ;;
    ffmpeg) ffmpeg -v error -y -framerate $fps -i "$2/%03d.png" -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$3" ;;
    imagemagick) $IM -delay 10 -loop 0 "$2"/*.png "$3" ;;
    # gifski scales anything over about 800x600 down unless told the width to keep.
    gifski) "$GIFSKI" --quiet --fps $fps --width "$(width "$2"/000.png)" -o "$3" "$2"/*.png ;;
    esac
}
# One encoding on its own, so that /usr/bin/time measures it alone.
if [ "${1:-}" = --encode ]; then
    shift
    encode "$@"
    exit
fi

build=${1:?usage: run.sh <build dir> [work dir] [frames] [scenes...]}
work=${2:-/tmp/ombrix-gif-bench}
frames=${3:-100}
[ $# -gt 3 ] && shift 3 || set --
scenes=${*:-gradient flat_ui sprite noisy screen_720 screen_1080 photo_pan shaded_sprite ui_scroll}
fps=10
export build fps

IM=$(command -v magick || command -v convert || true)
mkdir -p "$work/out" "$work/bin"
encoders=${ENCODERS:-ours ours-cache ffmpeg imagemagick gifski}

# gifski 1.7.1's Linux binary as npm ships it; anything else is not run.
gifski_sha256=c58e39ba068f6afe1303e572a7e00b03f8a199ab937b4cd9f83edf098c787510
fetch_gifski() {
    command -v npm >/dev/null || return 0
    tmp=$(mktemp -d)
    if (cd "$tmp" && timeout 120 npm pack --silent gifski@1.7.1 >/dev/null 2>&1 &&
        tar xzf gifski-1.7.1.tgz package/bin/debian/gifski 2>/dev/null) &&
        echo "$gifski_sha256  $tmp/package/bin/debian/gifski" | sha256sum -c --status; then
        cp "$tmp/package/bin/debian/gifski" "$work/bin/gifski"
        chmod 755 "$work/bin/gifski"
    fi
    rm -rf "$tmp"
}
GIFSKI=$(command -v gifski || ls "$work/bin/gifski" 2>/dev/null || true)
case " $encoders " in *" gifski "*)
    if [ -z "$GIFSKI" ]; then
        fetch_gifski
        GIFSKI=$(ls "$work/bin/gifski" 2>/dev/null || true)
    fi ;;
esac
export IM GIFSKI
for scene in $scenes; do
    [ -d "$work/corpus/$scene" ] && [ "$(ls "$work/corpus/$scene" | wc -l)" -eq "$frames" ] ||
        "$build/bin/gif_corpus" "$work/corpus" "$frames" "$scene"
done

# mean and worst per-frame PSNR of $1 against the scene's frames, and the frames decoded
psnr() {
    ffmpeg -v error -i "$1" -framerate $fps -i "$2/%03d.png" \
        -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr=stats_file=$work/psnr.log" -f null -
    awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { v = substr($i, 10); if (v == "inf") v = 99; s += v; n++;
           if (n == 1 || v < m) m = v } } END { printf "%.2f | %.2f | %d", s / n, m, n }' "$work/psnr.log"
}


echo "| scene | encoder | bytes | wall (s) | CPU (s) | peak RSS (MB) | mean PSNR (dB) | worst frame PSNR (dB) | frames decoded |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|"
for scene in $scenes; do
    for encoder in $encoders; do
        out="$work/out/${scene}_$encoder.gif"
        rm -f "$out"
        if [ "$encoder" = gifski ] && [ -z "$GIFSKI" ]; then
            echo "| $scene | gifski | not installed | | | | | | |"
            continue
        fi
        if ! /usr/bin/time -f "%e %U %S %M" -o "$work/time.log" \
            sh "$0" --encode $encoder "$work/corpus/$scene" "$out" 2>"$work/err.log"; then
            echo "| $scene | $encoder | failed: $(grep -v '^peak_rss' "$work/err.log" | head -c 80 | tr '\n|' '  ') | | | | | | |"
            continue
        fi
        bytes=$(stat -c %s "$out")
        times=$(tail -n 1 "$work/time.log" | awk '{ printf "%.2f | %.2f | %.0f", $1, $2 + $3, $4 / 1024 }')
        echo "| $scene | $encoder | $bytes | $times | $(psnr "$out" "$work/corpus/$scene") |"
    done
done
