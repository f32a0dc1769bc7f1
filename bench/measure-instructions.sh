#!/bin/bash
# Prints the machine instructions (callgrind) that the test host, duk and mujs spend on every
# workload in bench/scripts that all three run, and the host's ratio to each peer. Instruction
# counts do not vary with the load of a shared machine, unlike wall-clock times.
#   bench/measure-instructions.sh [HOST] [NAME...]
# HOST defaults to build-release/tools/nuvra-host; NAMEs (without .js) default to every workload.
# JOBS (default 4) runs that many engines under valgrind at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=${1:-$root/build-release/tools/nuvra-host}
shift || true
scripts=$root/bench/scripts
# Workloads that need an extension or a fixture no peer has; a peer that cannot run a workload
# (mujs has no Uint8Array for buffer-bytes) shows "failed".
only_host="list-folder read-lines thread-cycles"
if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for file in "$scripts"/*.js; do
        name=$(basename "$file" .js)
        case " $only_host " in *" $name "*) continue ;; esac
        names+=("$name")
    done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one engine on one workload under callgrind; writes the instruction count, or "failed".
count() {
    local engine=$1 program=$2 name=$3
    local out=$work/$name.$engine
    if valgrind --tool=callgrind --callgrind-out-file="$out.cg" "$program" "$scripts/$name.js" \
        >"$out.stdout" 2>"$out.log"; then
        sed -n 's/^summary: *//p' "$out.cg" >"$out.count"
    else
        echo failed >"$out.count"
    fi
}
export -f count
export work scripts

for name in "${names[@]}"; do
    printf '%s %s %s\n' host "$host" "$name" duk duk "$name" mujs mujs "$name"
done | xargs -P "${JOBS:-4}" -L 1 bash -c 'count "$@"' _

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a ~ /^[0-9]+$/ && b ~ /^[0-9]+$/ && b > 0) printf "%.2f", a / b; else printf "-" }'
}
printf '%-14s %15s %15s %15s %9s %9s %s\n' workload host duk mujs host/duk host/mujs output
for name in "${names[@]}"; do
    h=$(cat "$work/$name.host.count")
    d=$(cat "$work/$name.duk.count")
    m=$(cat "$work/$name.mujs.count")
    same=same
    for peer in duk mujs; do
        if [ "$(cat "$work/$name.$peer.count")" != failed ] &&
            ! cmp -s "$work/$name.host.stdout" "$work/$name.$peer.stdout"; then
            same=DIFFERS
        fi
    done
    printf '%-14s %15s %15s %15s %9s %9s %s\n' "$name" "$h" "$d" "$m" "$(ratio "$h" "$d")" "$(ratio "$h" "$m")" "$same"
done
