#!/usr/bin/env bash
# Sets up a Debian 12 machine for Ramifex, builds it, and then starts the editor ("run") or
# checks it ("test"): the formatting, a build with warnings as errors and its test suite, the
# tidy pass, the same suite under the sanitizers, and a one-minute fuzzing pass of each file
# reader.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
action="${1:-run}"

# qt6-translations-l10n gives Qt's own dialogs (buttons, file and print dialogs) their French.
packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
    zlib1g-dev fonts-dejavu-core poppler-utils shared-mime-info clang-format)
# The fuzzing pass needs clang with its libFuzzer runtime; the tidy pass needs clang-tidy.
if [ "$action" = test ]; then
    packages+=(clang libclang-rt-14-dev clang-tidy)
fi

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# RAMIFEX_JOBS caps the parallel jobs on a shared machine.
jobs="${RAMIFEX_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# A compiler cache, where there is one, spares a fresh clone most of its two builds.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths taken relative to the clone, so that a fresh clone in another folder finds what an
    # earlier one left in the cache.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
fi

configure() { # build dir, extra cmake arguments...
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
}

install_missing
case "$action" in
run)
    configure build -DRAMIFEX_WERROR=OFF
    cmake --build build -j "$jobs"
    exec ./build/app/ramifex "${@:2}"
    ;;
test)
    # The four checks that need nothing of each other start at once: the tidy pass and the fuzzing
    # pass run in the background beside the builds and the two suites. The tidy pass and the fuzz
    # targets' build run at a lower priority, so that they take the cores the builds leave
    # (while linking, at the ends of a build); the fuzzers then run at the normal one, each on a
    # core of its own. Each runs in a session of its own so that a failure further on stops it
    # whole.
    background=()
    trap 'for p in "${background[@]}"; do kill -- -"$p" 2>/dev/null || true; done' EXIT
    stage() { echo "--- $* (at ${SECONDS} s) ---"; }
    # The checks need line numbers in a report, not the variables: the lighter debug information
    # spares a tenth to a fifth of each file's compile time. The sanitizer build is also at -O1,
    # as the sanitizers' guides advise, which with it halves that build's time.
    configure build -DRAMIFEX_WERROR=ON -DRAMIFEX_TIDY_JOBS="$jobs" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    configure build-asan -DRAMIFEX_SANITIZE=ON -DRAMIFEX_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
    stage "clang-tidy over src/ and app/, every finding an error (in the background)"
    setsid nice -n 10 cmake --build build --target tidy >build/tidy.log 2>&1 &
    tidy=$!
    background+=("$tidy")
    fuzz=
    fuzz_targets=(modES outline freemind opml markdown branch)
    if command -v clang++ >/dev/null; then
        stage "fuzzing each reader for 60 seconds, side by side (in the background): ${fuzz_targets[*]}"
        mkdir -p fuzz-out
        setsid bash scripts/fuzz.sh pass 60 "${fuzz_targets[@]}" >fuzz-out/pass.log 2>&1 &
        fuzz=$!
        background+=("$fuzz")
    else
        stage "clang is not installed: no fuzzing pass"
    fi
    stage "build, warnings as errors"
    cmake --build build -j "$jobs"
    stage "formatting"
    cmake --build build --target format-check
    stage "test suite"
    (cd build && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure)
    stage "the same suite under AddressSanitizer and UndefinedBehaviorSanitizer: build"
    cmake --build build-asan -j "$jobs"
    stage "the same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
    (cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -j "$jobs" --output-on-failure)
    stage "waiting for clang-tidy"
    if ! wait "$tidy"; then
        echo "clang-tidy found:" >&2
        grep -E 'error:|warning:' build/tidy.log | grep -v 'warnings generated' >&2 || tail -n 40 build/tidy.log >&2
        exit 1
    fi
    stage "clang-tidy: no finding"
    if [ -n "$fuzz" ]; then
        stage "waiting for the fuzzing pass"
        if ! wait "$fuzz"; then
            cat fuzz-out/pass.log >&2
            exit 1
        fi
        stage "fuzzing: nothing found"
    fi
    trap - EXIT
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
