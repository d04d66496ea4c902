#!/usr/bin/env bash
# scripts/plot-fitness on the statistics of a real session, with file names
# that gnuplot must take as names, not as commands.
# Usage: plot_fitness_test.sh SOURCE_DIR EVOLVE PLOT_FITNESS
# Exit status 77 tells the test runner that gnuplot is missing here.
set -euo pipefail
src=$1
evolve=$2
plot=$3

if ! command -v gnuplot >/dev/null; then
  echo "skipped: gnuplot is not installed (gnuplot-nox)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }
is_png() { [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]]; }

# A name that would run a command if it were pasted into the plot's text.
csv="rows 'q' \"d\" \$x; system('touch injected'); .csv"
png="out 'q'; system('touch injected'); .png"
printf 'LEN=20\nGO 30\nQUIT\n' | "$evolve" --seed 9 --stats "$csv" >/dev/null 2>&1
"$plot" "$csv" "$png" || fail "plot-fitness failed on a good file"
is_png "$png" || fail "no PNG written"
[[ ! -e injected ]] || fail "a file name ran as a gnuplot command"

# Refusals: the usage, no rows yet, a missing file, a name with a line end.
status=0; "$plot" "$csv" 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "one argument: status $status, not 2"
printf 'QUIT\n' | "$evolve" --seed 9 --stats empty.csv >/dev/null 2>&1
status=0; "$plot" empty.csv empty.png 2>/dev/null || status=$?
[[ $status -eq 1 && ! -e empty.png ]] || fail "no rows: status $status, not 1"
status=0; "$plot" missing.csv missing.png 2>/dev/null || status=$?
[[ $status -eq 1 ]] || fail "missing file: status $status, not 1"
status=0; "$plot" "$csv" $'line\nend.png' 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "name with a line end: status $status, not 2"
echo "plot-fitness: all checks passed"
