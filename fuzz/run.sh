#!/usr/bin/env bash
# Builds the RTF reader's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it on the seed corpus.
#
#   fuzz/run.sh [SECONDS] [more libFuzzer options]
#
# New corpus entries go to fuzz/build/corpus, crashes to fuzz/build/artifacts. Keep a
# crash's input as a regression case in fuzz/regressions/ once it is fixed: the test
# tst_rtfcorpus replays that folder and fuzz/corpus in the normal build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$here/build"
seconds="${1:-600}"
shift || true

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" rtf_fuzzer
mkdir -p "$build/corpus" "$build/artifacts"
# Short allocation stacks: recording them costs more than the reader itself. Rerun a
# crash's input with ASAN_OPTIONS=malloc_context_size=30 for the full story.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:malloc_context_size=2}"
export QT_QPA_PLATFORM=offscreen
exec "$build/rtf_fuzzer" \
  -dict="$here/rtf.dict" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$@" "$build/corpus" "$here/corpus" "$here/regressions" "$root/tests/data/rtf"
