#!/usr/bin/env bash
# Builds evolve's command-line fuzzer with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
# Usage: run_evolve_fuzz.sh SOURCE_DIR BUILD_DIR CLANGXX SECONDS
# Exit status 77 tells the test runner that the fuzzer could not be built here.
set -euo pipefail
src=$1
out=$2
clangxx=${3:-}
seconds=${4:-25}

if [[ -z $clangxx || ! -x $clangxx ]]; then
  echo "SKIPPED: clang++ was not found; the fuzzer needs clang's libFuzzer."
  exit 77
fi
mkdir -p "$out/corpus"
probe=$out/probe.cpp
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$clangxx" -fsanitize=fuzzer,address,undefined "$probe" -o "$out/probe" 2>"$out/probe.log"; then
  echo "SKIPPED: $clangxx cannot link -fsanitize=fuzzer,address,undefined (libclang-rt-dev missing?):"
  cat "$out/probe.log"
  exit 77
fi

sources=("$src"/common/rand.cpp "$src"/common/state_folder.cpp "$src"/common/written_file.cpp
  "$src"/fuzz/evolve_fuzz.cpp)
# Every source of the workbench but its entry point and the browser's line source.
for f in "$src"/evolve/*.cpp; do
  case $(basename "$f") in
    main.cpp | web_input.cpp) ;;
    *) sources+=("$f") ;;
  esac
done
"$clangxx" -std=c++20 -g -O1 -ffp-contract=off -I"$src" \
  -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all \
  "${sources[@]}" -o "$out/evolve_fuzz"

# -close_fd_mask=3: the program's own output and warnings would drown the report.
exec "$out/evolve_fuzz" -max_total_time="$seconds" -close_fd_mask=3 -max_len=1024 \
  -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "$out/corpus" "$src/fuzz/corpus/evolve"
