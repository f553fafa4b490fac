#!/usr/bin/env bash
# Fails when a file under src/ includes a file of a higher layer, a library
# header outside the platform layer, or a user-interface folder it must not
# reach.
# Layers, lowest first: platform → log → model → stills, social → ingest →
# analysis → export, pipeline, share → app → ui → main.cpp. Inside ui/, the
# kit lies below the shell, the review, the sheets and the player, and the
# review never includes the shell, which composes the window around it.
set -euo pipefail
cd "$(dirname "$0")/../src"

level_of() {
  case "$1" in
    platform/*) echo 0 ;;
    log/*) echo 1 ;;
    model/*) echo 2 ;;
    stills/* | social/*) echo 3 ;;
    ingest/*) echo 4 ;;
    analysis/*) echo 5 ;;
    export/* | pipeline/* | share/*) echo 6 ;;
    app/*) echo 7 ;;
    ui/*) echo 8 ;;
    main.cpp) echo 9 ;;
    *) echo "" ;;
  esac
}

# The libraries the platform layer wraps, each once: FFmpeg, OpenCV, dlib,
# pocketsphinx, libcurl, libsecret with GLib, OpenSSL, giflib, libvpx, zlib.
third_party='^(libav[a-z]*|libsw[a-z]*|opencv2?|dlib|pocketsphinx|sphinxbase|curl|libsecret|glib|gio|gobject|openssl|vpx)/|^(pocketsphinx|glib|glib-object|gif_lib|vpx_[a-z_]*|zlib)\.h$'

# The two own layers over a library that the design names: the VP8/VP9
# picture decoder of the ingest over libvpx, and the model archive's ZIP
# reader over zlib's raw inflate.
library_allowed() {
  case "$1|$2" in
    "ingest/PictureDecoder.c|vpx/"*) return 0 ;;
    "stills/upscale/ModelArchiveReader.cpp|zlib.h") return 0 ;;
  esac
  return 1
}

# Folders of one layer that still must not include each other.
ui_forbidden() {
  case "$1" in
    ui/kit/*)
      case "$2" in ui/shell/* | ui/review/* | ui/sheets/* | ui/player/*) return 0 ;; esac
      ;;
    ui/review/*)
      case "$2" in ui/shell/*) return 0 ;; esac
      ;;
  esac
  return 1
}

failures=0
while IFS= read -r file; do
  own="$(level_of "$file")"
  if [[ -z "$own" ]]; then
    echo "$file: this folder has no layer; add it to scripts/check-layers.sh" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r line target; do
    if [[ "$file" != platform/* && "$target" =~ $third_party ]] && ! library_allowed "$file" "$target"; then
      echo "src/$file:$line: includes <$target>, a library header only src/platform/ may include" >&2
      failures=$((failures + 1))
      continue
    fi
    target_level="$(level_of "$target")"
    [[ -z "$target_level" ]] && continue
    if ((target_level > own)); then
      echo "src/$file:$line: includes \"$target\", which is in a higher layer" >&2
      failures=$((failures + 1))
    elif ui_forbidden "$file" "$target"; then
      echo "src/$file:$line: includes \"$target\", which ${file%/*}/ must not reach" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -n -E '^\s*#\s*include\s*[<"][^>"]+[>"]' "$file" | sed -E 's/^([0-9]+):\s*#\s*include\s*[<"]([^>"]+)[>"].*/\1:\2/')
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) ! -name '*.in' | sed 's|^\./||' | sort)

if ((failures > 0)); then
  echo "check-layers: $failures include(s) break the layer order." >&2
  exit 1
fi
echo "check-layers: every include points down or sideways."
