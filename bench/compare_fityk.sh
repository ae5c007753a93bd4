#!/bin/sh
# The same synthetic C 1s fit by this program's engine and by fityk (a peer program, installed
# here only for the comparison): time, evaluations and final reduced chi-square of each.
# The engine's runs: Newton's method and the search method with fixed settings, each the fastest
# of a few runs by its fit time (reading the data and the background are start-up, as fityk's
# are), then "Optimise Region" with the shipped default.opa. fityk's fit time is its
# process time less its start-up (the same process reading the same data and defining the same
# model without fitting), each the fastest of a few runs; the search method's time over fityk's
# is printed with its target (at most 3). fityk fits its background line freely; it runs a
# second time with the line of the engine's background (between averaged end points) held
# fixed, which shows how much of the difference that fixed background accounts for.
# Usage: sh bench/compare_fityk.sh [POINTS] [RUNS]   (run from the project folder after the build)
set -e
cd "$(dirname "$0")/.."
points=${1:-300}
runs=${2:-5}
inputs=bench/data
data=$(mktemp /tmp/c1s.XXXXXX)
fixed=$(mktemp --suffix=.fit /tmp/c1s_fixed.XXXXXX)
nofit=$(mktemp /tmp/c1s_nofit.XXXXXX)
trap 'rm -f "$data" "$fixed" "$nofit"' EXIT
if ! command -v cfityk >/dev/null 2>&1; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends fityk >/dev/null
fi
python3 "$inputs/make_c1s.py" "$points" "$data"
grep -v '^fit' "$inputs/fityk_c1s.fit" > "$nofit"

# The fastest of $runs runs of a command, in seconds; its last output in $out.
fastest() {
    best=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s.%N)
        out=$("$@" </dev/null 2>&1)
        end=$(date +%s.%N)
        best=$(awk -v b="$best" -v t0="$start" -v t1="$end" 'BEGIN { t = t1 - t0; print (b == "" || t < b) ? t : b }')
        i=$((i + 1))
    done
}

search=""
for method in newton search; do
    line=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        this=$(./build/bench/corvane_fitc1s "$data" "$method" 20 | head -1)
        t=$(printf '%s\n' "$this" | sed -n 's/.* fit \([0-9.]*\) s.*/\1/p')
        if [ -z "$line" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then line=$this; best=$t; fi
        i=$((i + 1))
    done
    printf '%s\n' "$line"
    [ "$method" = search ] && search=$best
done
shipped=$(./build/bench/corvane_fitc1s "$data" default.opa)
printf '%s\n' "$shipped" | head -1
a0=$(printf '%s\n' "$shipped" | sed -n 's/.*background a0=\([^ ]*\) a1=.*/\1/p')
a1=$(printf '%s\n' "$shipped" | sed -n 's/.*background a0=[^ ]* a1=\([^ ]*\)$/\1/p')
sed "s/^F += Linear(.*/F += Linear(a0=$a0, a1=$a1)/" "$inputs/fityk_c1s.fit" >"$fixed"

fastest cfityk -n -q -c "@0 < $data" "$nofit"
startup=$best

# Runs fityk with a script and prints its line: name, process, start-up and fit time,
# evaluations, reduced chi-square; the fit time in $fit.
fityk() {
    fastest cfityk -n -q -c "@0 < $data" "$2"
    evaluations=$(printf '%s\n' "$out" | sed -n 's/.*: \([0-9]*\) evaluations.*/\1/p')
    wssr=$(printf '%s\n' "$out" | sed -n 's/^WSSR: \([0-9.e+-]*\).*/\1/p')
    fit=$(awk -v s="$startup" -v w="$best" 'BEGIN { print w - s }')
    awk -v name="$1" -v s="$startup" -v w="$best" -v n="$points" -v e="$evaluations" -v r="$wssr" \
        'BEGIN { printf "%-15s  process %.4f s, start-up %.4f s, fit %.4f s  evaluations %s (full models)  reduced chi-square %.4f\n", name, w, s, w - s, e, r / n }'
}
fityk fityk "$inputs/fityk_c1s.fit"
awk -v c="$search" -v f="$fit" -v n="$points" 'BEGIN {
    if (f > 0) printf "search method over fityk'\''s fit time, %d points: %.2f (target 3.00: %s)\n", n, c / f, c / f <= 3 ? "met" : "NOT met"
}'
fityk "fityk, the engine's background fixed" "$fixed"
