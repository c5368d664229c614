#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs it: fuzz.sh [SECONDS (60)] [JOBS (1)] [modES|outline|freemind|opml|markdown|readLimits|branch].
# "modES" fuzzes the map file reader, "outline" the text outline import, "freemind", "opml" and
# "markdown" the readers of other editors' files, "readLimits" the readers' pre-scan, "branch" a branch read from the clipboard and
# pasted. The corpus grows in fuzz-out/corpus (fuzz-out/corpus_<target> for the others);
# crashing inputs are kept in fuzz-out/.
# `fuzz.sh build` builds every target and runs none; `fuzz.sh pass SECONDS TARGET...` builds
# them, at a lower priority, then runs each on one process, side by side, and fails when one
# does (the test command's pass).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
out="$here/build-fuzz"
targets=(modES outline freemind opml markdown readLimits branch)

# The targets are built by CMake (fuzz/CMakeLists.txt) in one folder, the readers' sources
# compiled once for all of them; one build at a time in it. RAMIFEX_JOBS caps its compilations.
build_targets() { # [nice] targets...
    local priority=()
    if [ "$1" = nice ]; then
        priority=(nice -n 10)
        shift
    fi
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    mkdir -p "$out"
    (
        flock 9
        [ -f "$out/build.ninja" ] \
            || cmake -S fuzz -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
        "${priority[@]}" cmake --build "$out" -j "${RAMIFEX_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
            --target "${@/#/fuzz_}"
    ) 9>"$out/.lock"
}

usage() {
    local names="${targets[*]}"
    echo "usage: $0 [SECONDS] [JOBS] [${names// /|}] | $0 build | $0 pass SECONDS TARGET..." >&2
    exit 2
}

case "${1:-}" in
build)
    build_targets "${targets[@]}"
    exit 0
    ;;
pass)
    [ $# -ge 3 ] || usage
    seconds="$2"
    shift 2
    build_targets nice "$@"
    mkdir -p fuzz-out
    pids=()
    for target in "$@"; do
        bash "$here/scripts/fuzz.sh" "$seconds" 1 "$target" >"fuzz-out/run-$target.log" 2>&1 &
        pids+=($!)
    done
    failed=0
    i=0
    for target in "$@"; do
        if ! wait "${pids[$i]}"; then
            echo "fuzzing $target failed:" >&2
            tail -n 40 "fuzz-out/run-$target.log" >&2
            failed=1
        fi
        i=$((i + 1))
    done
    exit "$failed"
    ;;
esac

seconds="${1:-60}"
jobs="${2:-1}"
target="${3:-modES}"
case "$target" in
modES) corpus=corpus ;;
outline | freemind | opml | markdown | readLimits | branch) corpus="corpus_$target" ;;
*) usage ;;
esac

mkdir -p "fuzz-out/$corpus"
cp -n "fuzz/$corpus"/* "fuzz-out/$corpus/" 2>/dev/null || true
# The real Freeplane maps of the tests seed the .mm reader too.
[ "$target" = freemind ] && cp -n tests/data/*.mm "fuzz-out/$corpus/" 2>/dev/null || true

build_targets "$target"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
# Each target keeps its job logs (fuzz-N.log) in a folder of its own, so two targets can run
# side by side.
mkdir -p "fuzz-out/logs-$target"
cd "fuzz-out/logs-$target"
exec "$out/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
    -max_len=16384 -timeout=10 -rss_limit_mb=4096 -dict="$here/fuzz/$target.dict" \
    -artifact_prefix="$here/fuzz-out/$target-" "../$corpus"
