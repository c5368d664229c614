#!/usr/bin/env bash
# Builds the map-reader fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds (default 60).
# The corpus grows in fuzz-out/corpus; crashing inputs are kept in fuzz-out/.
# A third argument "outline" runs the text outline import target instead (corpus in
# fuzz-out/corpus_outline).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
seconds="${1:-60}"
jobs="${2:-1}"
target="${3:-modES}"

out="$here/build-fuzz"
if [ "$target" = outline ]; then
    mkdir -p "$out" fuzz-out/corpus_outline
    cp -n fuzz/corpus_outline/* fuzz-out/corpus_outline/ 2>/dev/null || true
    # shellcheck disable=SC2046
    clang++ -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -Wall -Wextra -Wpedantic -I src $(pkg-config --cflags Qt6Core) \
        fuzz/fuzz_outline.cpp src/files/modESTexte.cpp src/files/modES.cpp src/files/TextCodec.cpp \
        src/files/TextFile.cpp -o "$out/fuzz_outline" $(pkg-config --libs Qt6Core)
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export ASAN_OPTIONS=detect_leaks=1
    cd fuzz-out
    exec "$out/fuzz_outline" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
        -max_len=16384 -timeout=10 -rss_limit_mb=4096 -dict="$here/fuzz/outline.dict" \
        -artifact_prefix="$here/fuzz-out/" corpus_outline
fi
mkdir -p "$out" fuzz-out/corpus
cp -n fuzz/corpus/* fuzz-out/corpus/ 2>/dev/null || true

# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Wall -Wextra -Wpedantic -I src $(pkg-config --cflags Qt6Core) \
    fuzz/fuzz_modES.cpp src/files/modES.cpp src/files/TextCodec.cpp src/files/TextFile.cpp \
    -o "$out/fuzz_modES" $(pkg-config --libs Qt6Core)

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
cd fuzz-out
exec "$out/fuzz_modES" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
    -max_len=16384 -timeout=10 -rss_limit_mb=4096 -dict="$here/fuzz/modES.dict" \
    -artifact_prefix="$here/fuzz-out/" corpus
