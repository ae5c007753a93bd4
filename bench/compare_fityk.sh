#!/bin/sh
# The same synthetic C 1s fit by this program's engine and by fityk (a peer program, installed
# here only for the comparison): wall time, evaluations and final reduced chi-square of each.
# Usage: sh bench/compare_fityk.sh [POINTS]   (run from the project folder after the build)
set -e
cd "$(dirname "$0")/.."
points=${1:-300}
inputs=bench/data
data=$(mktemp /tmp/c1s.XXXXXX)
trap 'rm -f "$data"' EXIT
if ! command -v cfityk >/dev/null 2>&1; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends fityk >/dev/null
fi
python3 "$inputs/make_c1s.py" "$points" "$data"
for method in newton search; do
    ./build/bench/corvane_fitc1s "$data" "$method" 20 | head -1
done
start=$(date +%s.%N)
out=$(cfityk -n -q -c "@0 < $data" "$inputs/fityk_c1s.fit" </dev/null 2>&1)
end=$(date +%s.%N)
evaluations=$(printf '%s\n' "$out" | sed -n 's/.*: \([0-9]*\) evaluations.*/\1/p')
wssr=$(printf '%s\n' "$out" | sed -n 's/^WSSR: \([0-9.e+-]*\).*/\1/p')
awk -v t0="$start" -v t1="$end" -v n="$points" -v e="$evaluations" -v w="$wssr" \
    'BEGIN { printf "fityk           wall %.4f s  evaluations %s (full models)  reduced chi-square %.4f\n", t1 - t0, e, w / n }'
