#!/usr/bin/env bash
# Times, on one and the same file, our highlighter and the Pascal highlighters a user could pick
# instead, and prints our throughput as a ratio to each. The file is every unit of the Free Pascal
# compiler joined into one (about 9 MB), the text bench_hiliter highlights. Highlighters that are
# not installed are skipped; they come from the Debian packages enscript, highlight,
# source-highlight, python3-pygments and libkf5syntaxhighlighting-tools (scripts/setup --bench).
# A highlighter only counts when its output really is highlighted: a file with keywords, comments
# and strings must come out with several distinct classes or colours, not, say, all as a comment.
# Usage: compare_hiliters.sh BENCH_BUILD_FOLDER
set -uo pipefail

build="${1:?usage: compare_hiliters.sh BENCH_BUILD_FOLDER}"
bench="$build/Bench/bench_hiliter"
sources=/usr/share/fpcsrc/3.2.2/compiler
goal=20
# The fewest distinct classes or colours a really highlighted output holds.
min_styles=3

if [ ! -x "$bench" ]; then
    echo "compare_hiliters: $bench is not built" >&2
    exit 1
fi
if ! compgen -G "$sources/*.pas" >/dev/null; then
    echo "compare_hiliters: the Free Pascal compiler sources are not installed" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
input="$work/compiler.pas"
LC_ALL=C cat "$sources"/*.pas >"$input"
bytes="$(stat -c %s "$input")"

# Ours: the benchmark's own measure of the same text to a complete XHTML document, in bytes of
# source a second. It holds the source in memory already; the others below also read the file
# and write their output, which on a file of this size is a small part of their time.
ours="$(QT_QPA_PLATFORM=offscreen "$bench" --benchmark_filter='^BM_HiliteCompilerSourcesToXHTML$' \
    --benchmark_format=json 2>/dev/null |
    awk -F': ' '/"bytes_per_second"/ { gsub(/[ ,]/, "", $2); print $2; exit }')"
if [ -z "$ours" ]; then
    echo "compare_hiliters: bench_hiliter gave no throughput" >&2
    exit 1
fi

mbps() { awk -v r="$1" 'BEGIN { printf "%.1f MB/s", r / 1e6 }'; }

echo "file: $bytes bytes of Pascal source"
printf '%-26s %14s %10s\n' "highlighter" "throughput" "ours is"
printf '%-26s %14s %10s\n' "pelorin (XHTML)" "$(mbps "$ours")" "-"

fastest=0
fastest_name=""
# Name, then the command line with IN and OUT standing for the input and output files.
run() {
    local name="$1" exe="$2"
    shift 2
    if ! command -v "$exe" >/dev/null 2>&1; then
        printf '%-26s %14s\n' "$name" "not installed, skipped"
        return
    fi
    local args=() a
    for a in "$@"; do
        a="${a//IN/$input}"
        args+=("${a//OUT/$work/out}")
    done
    rm -f "$work/out"
    local start end
    start="$(date +%s.%N)"
    if ! "$exe" "${args[@]}" >/dev/null 2>"$work/err" || [ ! -s "$work/out" ]; then
        printf '%-26s %14s\n' "$name" "failed, skipped"
        sed -n '1,3p' "$work/err" | sed 's/^/    /'
        return
    fi
    end="$(date +%s.%N)"
    local styles
    styles="$(distinct_styles "$work/out")"
    if [ "$styles" -lt "$min_styles" ]; then
        printf '%-26s %14s\n' "$name" "not highlighted ($styles distinct styles), not counted"
        return
    fi
    local rate ratio
    rate="$(awk -v b="$bytes" -v s="$start" -v e="$end" 'BEGIN { print b / (e - s) }')"
    ratio="$(awk -v o="$ours" -v r="$rate" 'BEGIN { printf "%.1fx", o / r }')"
    printf '%-26s %14s %10s\n' "$name" "$(mbps "$rate")" "$ratio"
    if awk -v r="$rate" -v f="$fastest" 'BEGIN { exit !(r > f) }'; then
        fastest="$rate"
        fastest_name="$name"
    fi
}

# How many distinct classes and colours the span and font tags of an HTML file use.
distinct_styles() {
    grep -aoiE '<(span|font)[^>]*>' "$1" |
        grep -aoiE 'class="[^"]*"|colou?r *[:=] *"?#[0-9a-f]+' |
        tr 'A-Z' 'a-z' | tr -d ' "' | sort -u | wc -l
}

pygmentize=pygmentize
[ -x /usr/bin/pygmentize ] && pygmentize=/usr/bin/pygmentize

run "enscript" enscript --language=html --highlight=pascal --color --quiet --output=OUT IN
run "highlight" highlight --syntax=pas --out-format=xhtml --input=IN --output=OUT
run "source-highlight" source-highlight --src-lang=pascal --out-format=xhtml --input=IN \
    --output=OUT
run "pygmentize -l delphi" "$pygmentize" -l delphi -f html -o OUT IN
run "kate-syntax-highlighter" kate-syntax-highlighter --syntax=Pascal --output-format=html \
    --output=OUT IN

if [ -z "$fastest_name" ]; then
    echo "no other highlighter could be run"
    exit 0
fi
awk -v o="$ours" -v f="$fastest" -v n="$fastest_name" -v g="$goal" 'BEGIN {
    ratio = o / f
    printf "ours against the fastest (%s): %.1fx; goal at least %dx: %s\n", n, ratio, g,
        (ratio >= g ? "met" : "NOT met")
}'
