#!/bin/sh
# A suite of real-keyring tests (the test program, then the suite's name):
# its WithoutASecretService tests with no session bus at all, the others in
# a private D-Bus session whose gnome-keyring Secret Service is unlocked with
# a throw-away password. Each run has its own temporary home; the
# failure log goes to a folder outside it, so the no-bus run can show that
# nothing was written into the home. Exit status 77 marks a skip.
set -eu
tests="$1"
suite="$2"

for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "Skipped: $tool is not installed, so the real keyring cannot be tried."
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/session/home" "$work/session/runtime" "$work/nobus/home" "$work/nobus/runtime" "$work/state"
chmod 700 "$work/session/runtime" "$work/nobus/runtime"

homeFor() {
    export HOME="$work/$1/home"
    export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_RUNTIME_DIR="$work/$1/runtime" XDG_STATE_HOME="$work/state/$1"
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
}

(
    homeFor session
    QM_KEYRING_SUITE=session dbus-run-session -- sh -c '
        printf "%s" "quillmark-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        exec "$1" --gtest_filter="$2.*-$2.WithoutASecretService*"
    ' keyring-session "$tests" "$suite"
)

(
    homeFor nobus
    QM_KEYRING_SUITE=nobus DBUS_SESSION_BUS_ADDRESS="unix:path=$work/nobus/no-such-bus" \
        "$tests" --gtest_filter="$suite.WithoutASecretService*"
)
