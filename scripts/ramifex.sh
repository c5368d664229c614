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
# The fuzzing pass needs clang with its libFuzzer runtime, and pkg-config to find Qt; the tidy
# pass needs clang-tidy.
if [ "$action" = test ]; then
    packages+=(clang libclang-rt-14-dev pkg-config clang-tidy)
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
fi

build() { # build dir, extra cmake arguments...
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

install_missing
case "$action" in
run)
    build build -DRAMIFEX_WERROR=OFF
    exec ./build/app/ramifex "${@:2}"
    ;;
test)
    build build -DRAMIFEX_WERROR=ON -DRAMIFEX_TIDY_JOBS="$jobs"
    echo "--- formatting ---"
    cmake --build build --target format-check
    (cd build && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure)
    # The tidy pass reads this build's compile commands and runs beside the sanitizer build and
    # suite, in a session of its own so that a failure further on stops it whole.
    echo "--- clang-tidy over src/ and app/, every finding an error (beside the next step) ---"
    setsid cmake --build build --target tidy >build/tidy.log 2>&1 &
    tidy=$!
    trap 'kill -- -"$tidy" 2>/dev/null || true' EXIT
    echo "--- the same suite under AddressSanitizer and UndefinedBehaviorSanitizer ---"
    build build-asan -DRAMIFEX_SANITIZE=ON -DRAMIFEX_BUILD_BENCH=OFF
    (cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -j "$jobs" --output-on-failure)
    if ! wait "$tidy"; then
        echo "clang-tidy found:" >&2
        grep -E 'error:|warning:' build/tidy.log | grep -v 'warnings generated' >&2 || tail -n 40 build/tidy.log >&2
        exit 1
    fi
    trap - EXIT
    echo "--- clang-tidy: no finding ---"
    if command -v clang++ >/dev/null; then
        # The targets run side by side, each on one core, so the pass takes about a minute.
        targets=(modES outline freemind opml markdown branch)
        echo "--- fuzzing each reader for 60 seconds: ${targets[*]} ---"
        mkdir -p fuzz-out
        pids=()
        for target in "${targets[@]}"; do
            bash scripts/fuzz.sh 60 1 "$target" >"fuzz-out/run-$target.log" 2>&1 &
            pids+=($!)
        done
        failed=0
        for i in "${!targets[@]}"; do
            if ! wait "${pids[$i]}"; then
                echo "fuzzing ${targets[$i]} failed:" >&2
                tail -n 40 "fuzz-out/run-${targets[$i]}.log" >&2
                failed=1
            fi
        done
        [ "$failed" -eq 0 ] || exit 1
    else
        echo "--- clang is not installed: no fuzzing pass ---"
    fi
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
