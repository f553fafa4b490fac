#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them for a while, side by
# side:   bash fuzz/run.sh [seconds per target, default 300]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=(matroska mp4 mpeg share_request)

command -v clang++ >/dev/null || { echo "clang++ is needed for the fuzz targets" >&2; exit 1; }
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}"

# Seed corpora: small real files from ffmpeg and mkvmerge, when they are installed.
corpus="$build/corpus"
if [ ! -d "$corpus" ]; then
    mkdir -p "$corpus"/{matroska,mp4,mpeg}
    if command -v ffmpeg >/dev/null; then
        seeds=$(mktemp -d)
        src=(-v error -y -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=48000 -t 0.3)
        ffmpeg "${src[@]}" -c:v libvpx -c:a libvorbis "$corpus/matroska/vp8-vorbis.webm"
        ffmpeg "${src[@]}" -c:v libvpx-vp9 -deadline realtime -c:a libopus "$corpus/matroska/vp9-opus.webm"
        ffmpeg "${src[@]}" -c:v libx264 -preset ultrafast -c:a aac "$corpus/matroska/h264-aac.mkv"
        for codec in mp2 libmp3lame aac ac3; do
            ffmpeg "${src[@]}" -c:v libx264 -preset ultrafast -c:a "$codec" -movflags +faststart "$corpus/mp4/$codec.mp4"
        done
        ffmpeg "${src[@]}" -c:v libx264 -preset ultrafast -c:a aac "$corpus/mp4/aac.mov"
        ffmpeg -v error -y -f lavfi -i sine=sample_rate=48000 -t 0.1 -c:a libmp3lame "$seeds/a.mp3"
        head -c 16 "$seeds/a.mp3" >"$corpus/mpeg/mp3-frame"
        if command -v mkvmerge >/dev/null; then
            ffmpeg -v error -y -f lavfi -i sine=sample_rate=48000 -t 0.3 -c:a libvorbis "$seeds/a.ogg"
            ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=10 -t 0.3 -c:v libx264 -preset ultrafast "$seeds/v.h264"
            mkvmerge -q -o "$corpus/matroska/xiph.mkv" --engage lacing_xiph "$seeds/v.h264" "$seeds/a.ogg" || true
            mkvmerge -q -o "$corpus/matroska/ebml.mkv" --engage lacing_ebml "$seeds/v.h264" "$seeds/a.mp3" || true
        fi
        rm -rf "$seeds"
    fi
    # An "esds" payload with an AAC LC configuration.
    printf '\x00\x00\x00\x00\x03\x19\x00\x02\x00\x04\x11\x40\x15\x00\x00\x00\x00\x01\xf4\x00\x00\x01\xf4\x00\x05\x02\x12\x10\x06\x01\x02' \
        >"$corpus/mpeg/esds-aac"
fi

# Request heads for the Share preview server.
if [ ! -d "$corpus/share_request" ]; then
    mkdir -p "$corpus/share_request"
    printf 'GET /stills/a%%20b.jpg?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n\r\n' >"$corpus/share_request/get"
    printf 'GET /%%2E%%2E/outside.txt HTTP/1.1\r\nHost: localhost:8765\r\n\r\n' >"$corpus/share_request/parent"
    printf 'HEAD //stills/./inner/up/../in.jpg\nHost: x\n\n' >"$corpus/share_request/links"
fi

mkdir -p "$build/artifacts"
declare -A pids
for target in "${targets[@]}"; do
    "$build/fuzz_$target" "$corpus/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" >"$build/fuzz_$target.log" 2>&1 &
    pids[$target]=$!
done
# Each target's own exit status: a crash, leak, time-out or memory limit in any
# of them fails the run.
status=0
for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then
        result="no crash"
    else
        result="FAILED"
        status=1
    fi
    echo "== fuzz_$target ($result): $(grep -E '^(Done|stat::number_of_executed_units)' "$build/fuzz_$target.log" | tr '\n' ' ')"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$build/fuzz_$target.log" || true
done
exit "$status"
