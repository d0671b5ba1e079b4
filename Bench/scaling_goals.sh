#!/usr/bin/env bash
# Prints, for each path that must grow no faster than its input, how much longer it takes at the
# larger size than at the smaller one, against its goal. On a shared machine one run of each size
# can land in a busy moment: each pair runs many short times (a tenth of a second each) with the
# two sizes' runs shuffled together, and the fastest run of each size is compared, the time the
# work itself takes. Short runs are more likely to fall between a neighbour's bursts than long
# ones.
# Usage: scaling_goals.sh BENCH_BUILD_FOLDER [REPETITIONS]
set -uo pipefail

build="${1:?usage: scaling_goals.sh BENCH_BUILD_FOLDER [REPETITIONS]}"
repetitions="${2:-20}"

status=0
printf '%-44s %10s %10s %8s  %s\n' "path (smaller / larger)" "smaller" "larger" "ratio" "goal"

# Binary, the smaller and the larger benchmark's full names, the most the ratio may be.
pair() {
    local exe="$build/Bench/$1" small="$2" large="$3" most="$4"
    if [ ! -x "$exe" ]; then
        echo "scaling_goals: $exe is not built" >&2
        status=1
        return
    fi
    local filter times
    filter="^(${small//\//\\/}|${large//\//\\/})\$"
    # The repetitions' own runs only, not the aggregates made of them nor a run that failed.
    times="$(QT_QPA_PLATFORM=offscreen "$exe" --benchmark_filter="$filter" </dev/null \
        --benchmark_repetitions="$repetitions" --benchmark_min_time=0.1 \
        --benchmark_enable_random_interleaving=true \
        --benchmark_format=json 2>/dev/null |
        awk -F': ' -v s="$small" -v l="$large" '
            { gsub(/[",]/, "", $2) }
            $1 ~ /"name"$/ { name = $2; failed = 0 }
            $1 ~ /"run_type"$/ { type = $2 }
            $1 ~ /"error_occurred"$/ { failed = ($2 == "true") }
            $1 ~ /"real_time"$/ && type == "iteration" && !failed {
                t = $2 + 0
                if (name == s && (!ns++ || t < ms)) ms = t
                if (name == l && (!nl++ || t < ml)) ml = t
            }
            END { if (ns && nl) print ms, ml }')"
    if [ -z "$times" ]; then
        echo "scaling_goals: $1 gave no times for $small and $large" >&2
        status=1
        return
    fi
    read -r ms ml <<<"$times"
    awk -v n="${small#BM_} / ${large#*/}" -v s="$ms" -v l="$ml" -v g="$most" 'BEGIN {
        r = l / s
        printf "%-44s %7.3f ms %7.3f ms %7.3fx  at most %.1fx: %s\n", n, s, l, r, g,
            (r <= g ? "met" : "NOT met")
    }'
}

while read -r exe small large most; do
    pair "$exe" "$small" "$large" "$most"
done < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/scaling_pairs")
exit $status
