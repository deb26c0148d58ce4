#!/usr/bin/env bash
# Runs scripts/orvano.sh as a user would, in a copy of the repository's scripts
# folder whose build results are stand-ins (the real build is not repeated),
# with apt-get, sudo and cmake replaced by recorders.
#   check_scripts.sh setup  <repo>                : a run on a complete machine installs nothing
#   check_scripts.sh demo   <repo> <demo-settings>: a demo folder keeps the user's settings
set -euo pipefail
what=$1
repo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin" "$work/root/build/release/src/app" \
    "$work/root/build/release/tools/instrument-sim" "$work/root/build/release/tools/demo-settings"
cp "$repo/scripts/orvano.sh" "$work/root/scripts/"
for tool in apt-get sudo cmake; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done
# The program stand-in notes each start and the settings it was started with.
cat >"$work/root/build/release/src/app/orvano" <<STUB
#!/bin/sh
echo started >>"$work/starts"
[ -z "\${ORVANO_HOME:-}" ] || cp "\$ORVANO_HOME/orvano.ini" "$work/ini-at-start"
STUB
chmod +x "$work/root/build/release/src/app/orvano"
export PATH="$work/bin:$PATH" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
fail() { echo "FAIL: $*" >&2; exit 1; }
key() { tr -d '\r' <"$work/ini-at-start" | sed -n "s/^$1=//p"; }

case "$what" in
setup)
    # Every package of the list is installed on this machine (the suite was built here).
    bash "$work/root/scripts/orvano.sh" run >"$work/out" 2>&1 || { cat "$work/out"; fail "run failed"; }
    [ -f "$work/starts" ] || fail "the program was not started"
    if grep -E '^(apt-get|sudo)' "$work/calls"; then
        fail "a run on a machine with everything installed called the package tools"
    fi
    ;;
demo)
    ln -s "$3" "$work/root/build/release/tools/demo-settings/orvano-demo-settings"
    # A simulator stand-in on a new port at every start, as the real one takes a free port.
    cat >"$work/root/build/release/tools/instrument-sim/orvano-instrument-sim" <<STUB
#!/bin/sh
n=\$(cat "$work/sims" 2>/dev/null || echo 40000); n=\$((n + 1)); echo \$n >"$work/sims"
echo "tcp-port \$n"
exec sleep 30
STUB
    chmod +x "$work/root/build/release/tools/instrument-sim/orvano-instrument-sim"
    export ORVANO_DEMO_HOME="$work/home"
    bash "$work/root/scripts/orvano.sh" demo >"$work/out" 2>&1 || { cat "$work/out"; fail "first demo failed"; }
    [ "$(key 'Remote Port')" = 40001 ] || fail "first demo: port $(key 'Remote Port')"
    [ "$(key 'Communication port')" = TCP/IP ] || fail "first demo: not on TCP/IP"
    [ "$(key 'WorkFolder')" = "$work/home/recordings" ] || fail "first demo: work folder $(key WorkFolder)"
    # The program's own defaults, not zeros of missing keys.
    for pair in "Show label=1" "Show pick=1" "Black area=1" "Canali su asse X=1" "Cut mode=1" \
        "SEG2 Extension File=dat" "SEGY Extension File=sgy" "File name required=1" "Language=0"; do
        [ "$(key "${pair%%=*}")" = "${pair#*=}" ] || fail "first demo: ${pair%%=*} is '$(key "${pair%%=*}")'"
    done
    [ "$(tr -d '\r' <"$work/ini-at-start" | wc -l)" = 27 ] || fail "the settings file is not whole"
    # The user switches to Italian and hides the labels; the program saves its settings.
    sed -i 's/^Language=0\r$/Language=1\r/; s/^Show label=1\r$/Show label=0\r/' "$work/home/orvano.ini"
    printf 'Version=1.0\r\nConfiguration=Mine\r\n' >"$work/home/work.ini"
    bash "$work/root/scripts/orvano.sh" demo >"$work/out" 2>&1 || { cat "$work/out"; fail "second demo failed"; }
    [ "$(key 'Remote Port')" = 40002 ] || fail "second demo: port $(key 'Remote Port')"
    [ "$(key Language)" = 1 ] || fail "second demo lost the language"
    [ "$(key 'Show label')" = 0 ] || fail "second demo lost Show label"
    [ "$(key 'SEGY Extension File')" = sgy ] || fail "second demo: SEG-Y extension $(key 'SEGY Extension File')"
    grep -q '^Configuration=Mine' "$work/home/work.ini" || fail "second demo replaced the work file"
    [ "$(wc -l <"$work/starts")" = 2 ] || fail "the program did not start twice"
    ;;
*)
    echo "usage: $0 setup|demo repo [demo-settings]" >&2
    exit 2
    ;;
esac
echo ok
