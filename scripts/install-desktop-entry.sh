#!/usr/bin/env bash
# Puts Quillmark in the desktop's application list and under "Open With" for
# video and audio files, for the current user only. It never makes Quillmark
# the default player. Usage: install-desktop-entry.sh <path to the quillmark binary>
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="$(realpath "$1")"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
applications="$data_home/applications"
icons="$data_home/icons/hicolor/scalable/apps"
mkdir -p "$applications" "$icons"

entry="$(mktemp "$applications/.quillmark.desktop.XXXXXX")"
# Exec quotes the path: inside the quotes ", `, $ and \ take a backslash, and
# the file's own string escaping then doubles every backslash.
python3 - "$binary" "$here/data/quillmark.desktop.in" "$entry" <<'PY'
import sys
binary, template, entry = sys.argv[1:]
quoted = "".join("\\" + c if c in '"`$\\' else c for c in binary).replace("\\", "\\\\")
with open(template, encoding="utf-8") as source, open(entry, "w", encoding="utf-8") as target:
    target.write(source.read().replace("@QM_EXEC@", '"' + quoted + '"'))
PY
chmod 644 "$entry"
mv -f "$entry" "$applications/quillmark.desktop"
install -m 644 "$here/data/quillmark.svg" "$icons/quillmark.svg"

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$applications" || true
fi
