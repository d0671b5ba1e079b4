#!/usr/bin/env bash
# Prints, for each path that must grow no faster than its input, how many more instructions it
# runs at the larger size than at the smaller one, against the same goals as scaling_goals.sh.
# The count does not depend on what else the machine is doing, so it shows whether the work
# itself grows with the input where the timings of a shared machine swing by more than the goals
# allow; it leaves out the time spent waiting for memory and in the kernel, which only the
# timings show.
# Each size runs once under callgrind, counting only the functions that do the timed work, for the
# same number of passes at both sizes. Every run is started at once and the script waits for all.
# Usage: scaling_work.sh BENCH_BUILD_FOLDER
set -uo pipefail

build="${1:?usage: scaling_work.sh BENCH_BUILD_FOLDER}"
if ! command -v valgrind >/dev/null; then
    echo "scaling_work: valgrind is not installed" >&2
    exit 1
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# The functions whose instructions are counted, for each benchmark binary: none of them calls
# another of its list, as callgrind turns counting off again on entering a nested one.
declare -A counted=(
    [bench_scaling]="TSearchFilterFactory::CreateManualSelectionSearchFilter*
TSearchFilterFactory::CreateStoredSelectionSearchFilter*
TSearch::Execute*
TCategoryGrouping::TCategoryGrouping*"
    [bench_dbread]="TDatabaseLoader::Load*
TFileIO::TryReadAllText*"
    [bench_database]="TDatabaseLoader::Load*
TFileIO::TryReadAllText*"
    [bench_srcgen]="TSourceGen::IncludeSnippet*
TSourceGen::UnitAsString*"
)

# Binary and benchmark's full name: where that run's files go, less their endings.
run_file() {
    echo "$out/$(echo "$1 $2" | tr -c 'A-Za-z0-9\n' '_')"
}

# Binary and benchmark's full name: one run of it, in the background.
count() {
    local exe="$1" name="$2" file toggles=()
    file="$(run_file "$exe" "$name")"
    while IFS= read -r fn; do
        toggles+=("--toggle-collect=$fn")
    done <<<"${counted[$exe]}"
    # A minimum time of nothing: each benchmark's loop passes once (or as often as it is fixed to).
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no "${toggles[@]}" \
        --callgrind-out-file="$file.out" "$build/Bench/$exe" \
        --benchmark_filter="^${name//\//\\/}\$" --benchmark_min_time=0 >"$file.log" 2>&1 </dev/null &
}

# The instructions counted for that run, or nothing if it gave none or the benchmark failed.
counted_in() {
    local file
    file="$(run_file "$1" "$2")"
    grep -q "ERROR OCCURRED" "$file.log" 2>/dev/null && return
    awk '$1 == "summary:" || $1 == "totals:" { n = $2 } END { if (n != "") print n }' \
        "$file.out" 2>/dev/null
}

mapfile -t pairs < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/scaling_pairs")

status=0
for p in "${pairs[@]}"; do
    read -r exe small large most <<<"$p"
    if [ ! -x "$build/Bench/$exe" ]; then
        echo "scaling_work: $build/Bench/$exe is not built" >&2
        exit 1
    fi
    count "$exe" "$small"
    count "$exe" "$large"
done
wait

printf '%-44s %14s %14s %8s  %s\n' "path (smaller / larger)" "smaller" "larger" "ratio" "goal"
for p in "${pairs[@]}"; do
    read -r exe small large most <<<"$p"
    s="$(counted_in "$exe" "$small")"
    l="$(counted_in "$exe" "$large")"
    if [ -z "$s" ] || [ -z "$l" ] || [ "$s" -eq 0 ]; then
        echo "scaling_work: $exe counted nothing for $small or $large:" >&2
        tail -n 3 "$(run_file "$exe" "$small").log" "$(run_file "$exe" "$large").log" >&2
        status=1
        continue
    fi
    awk -v n="${small#BM_} / ${large#*/}" -v s="$s" -v l="$l" -v g="$most" 'BEGIN {
        r = l / s
        printf "%-44s %14.0f %14.0f %7.3fx  at most %.1fx: %s\n", n, s, l, r, g,
            (r <= g ? "met" : "NOT met")
    }'
done
exit $status
