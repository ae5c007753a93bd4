#!/bin/sh
# The same synthetic C 1s fit by this program's engine and by fityk (a peer program, installed
# here only for the comparison): wall time, evaluations and final reduced chi-square of each.
# The engine's runs: Newton's method and the search method with fixed settings, then "Optimise
# Region" with the shipped default.opa. fityk fits its background line freely; it runs a second
# time with the line of the engine's background (between averaged end points) held fixed, which
# shows how much of the difference that fixed background accounts for.
# Usage: sh bench/compare_fityk.sh [POINTS]   (run from the project folder after the build)
set -e
cd "$(dirname "$0")/.."
points=${1:-300}
inputs=bench/data
data=$(mktemp /tmp/c1s.XXXXXX)
fixed=$(mktemp --suffix=.fit /tmp/c1s_fixed.XXXXXX)
trap 'rm -f "$data" "$fixed"' EXIT
if ! command -v cfityk >/dev/null 2>&1; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends fityk >/dev/null
fi
python3 "$inputs/make_c1s.py" "$points" "$data"
for method in newton search; do
    ./build/bench/corvane_fitc1s "$data" "$method" 20 | head -1
done
shipped=$(./build/bench/corvane_fitc1s "$data" default.opa)
printf '%s\n' "$shipped" | head -1
a0=$(printf '%s\n' "$shipped" | sed -n 's/.*background a0=\([^ ]*\) a1=.*/\1/p')
a1=$(printf '%s\n' "$shipped" | sed -n 's/.*background a0=[^ ]* a1=\([^ ]*\)$/\1/p')
sed "s/^F += Linear(.*/F += Linear(a0=$a0, a1=$a1)/" "$inputs/fityk_c1s.fit" >"$fixed"

# Runs fityk with a script and prints its line: name, wall time, evaluations, reduced chi-square.
fityk() {
    start=$(date +%s.%N)
    out=$(cfityk -n -q -c "@0 < $data" "$2" </dev/null 2>&1)
    end=$(date +%s.%N)
    evaluations=$(printf '%s\n' "$out" | sed -n 's/.*: \([0-9]*\) evaluations.*/\1/p')
    wssr=$(printf '%s\n' "$out" | sed -n 's/^WSSR: \([0-9.e+-]*\).*/\1/p')
    awk -v name="$1" -v t0="$start" -v t1="$end" -v n="$points" -v e="$evaluations" -v w="$wssr" \
        'BEGIN { printf "%-15s  wall %.4f s  evaluations %s (full models)  reduced chi-square %.4f\n", name, t1 - t0, e, w / n }'
}
fityk fityk "$inputs/fityk_c1s.fit"
fityk "fityk, the engine's background fixed" "$fixed"
