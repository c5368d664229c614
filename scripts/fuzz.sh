#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs it: fuzz.sh [SECONDS (60)] [JOBS (1)] [modES|outline|freemind|opml|markdown|readLimits|branch].
# "modES" fuzzes the map file reader, "outline" the text outline import, "freemind", "opml" and
# "markdown" the readers of other editors' files, "readLimits" the readers' pre-scan, "branch" a branch read from the clipboard and
# pasted. The corpus grows in fuzz-out/corpus (fuzz-out/corpus_<target> for the others);
# crashing inputs are kept in fuzz-out/.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
seconds="${1:-60}"
jobs="${2:-1}"
target="${3:-modES}"

files=(src/files/modES.cpp src/files/TextCodec.cpp src/files/TextFile.cpp src/model/NodeExtras.cpp
    src/files/ReadLimits.cpp)
case "$target" in
modES) corpus=corpus ;;
outline) corpus=corpus_outline; files+=(src/files/modESTexte.cpp) ;;
freemind | opml | markdown)
    corpus="corpus_$target"
    files+=(src/files/ExchangeFormats.cpp src/files/FreeMindFile.cpp src/files/OpmlFile.cpp
        src/files/MarkdownFile.cpp src/files/MarkdownInline.cpp src/files/MarkupText.cpp src/files/TreeBuilder.cpp
        src/files/XmlSource.cpp) ;;
readLimits) corpus=corpus_readLimits ;;
branch)
    corpus=corpus_branch
    files+=(src/files/modESTexte.cpp src/files/BranchClipboard.cpp src/model/BranchOps.cpp
        src/files/FreeMindFile.cpp src/files/MarkupText.cpp src/files/TreeBuilder.cpp
        src/files/XmlSource.cpp)
    ;;
*) echo "usage: $0 [SECONDS] [JOBS] [modES|outline|freemind|opml|markdown|readLimits|branch]" >&2; exit 2 ;;
esac

out="$here/build-fuzz"
mkdir -p "$out" "fuzz-out/$corpus"
cp -n "fuzz/$corpus"/* "fuzz-out/$corpus/" 2>/dev/null || true
# The real Freeplane maps of the tests seed the .mm reader too.
[ "$target" = freemind ] && cp -n tests/data/*.mm "fuzz-out/$corpus/" 2>/dev/null || true

# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Wall -Wextra -Wpedantic -I src $(pkg-config --cflags Qt6Core) \
    "fuzz/fuzz_$target.cpp" "${files[@]}" -o "$out/fuzz_$target" $(pkg-config --libs Qt6Core)

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
# Each target keeps its job logs (fuzz-N.log) in a folder of its own, so two targets can run
# side by side.
mkdir -p "fuzz-out/logs-$target"
cd "fuzz-out/logs-$target"
exec "$out/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
    -max_len=16384 -timeout=10 -rss_limit_mb=4096 -dict="$here/fuzz/$target.dict" \
    -artifact_prefix="$here/fuzz-out/$target-" "../$corpus"
