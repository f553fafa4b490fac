#!/usr/bin/env bash
# Fails when a file under src/ includes a file of a higher layer.
# Layers, lowest first: platform → log → model → stills, social → ingest →
# analysis → export, pipeline, share → app → ui → main.cpp.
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

failures=0
while IFS= read -r file; do
  own="$(level_of "$file")"
  if [[ -z "$own" ]]; then
    echo "$file: this folder has no layer; add it to scripts/check-layers.sh" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r line target; do
    target_level="$(level_of "$target")"
    [[ -z "$target_level" ]] && continue
    if ((target_level > own)); then
      echo "src/$file:$line: includes \"$target\", which is in a higher layer" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -n -E '^\s*#\s*include\s+"[^"]+"' "$file" | sed -E 's/^([0-9]+):\s*#\s*include\s+"([^"]+)".*/\1:\2/')
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) ! -name '*.in' | sed 's|^\./||' | sort)

if ((failures > 0)); then
  echo "check-layers: $failures include(s) break the layer order." >&2
  exit 1
fi
echo "check-layers: every include points down or sideways."
