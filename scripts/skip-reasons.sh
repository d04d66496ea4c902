#!/usr/bin/env bash
# Prints why each test skipped in a ctest run was skipped, one line each,
# from the run's JUnit file (ctest --output-junit FILE) and what the test
# printed: a script's line "skipped: REASON" (before its exit status 77) or
# GoogleTest's GTEST_SKIP() message. Usage: scripts/skip-reasons.sh FILE
set -euo pipefail
[[ -f $1 ]] || exit 0
awk '
  function text(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\x27", s)
    gsub(/&amp;/, "\\&", s)
    return s
  }
  /<testcase / { match($0, /name="[^"]*"/); name = text(substr($0, RSTART + 6, RLENGTH - 7))
                 skipped = 0; reason = ""; next_is_reason = 0 }
  /<skipped/ { skipped = 1 }
  { line = $0; sub(/^[ \t]*<system-out>/, "", line) }
  next_is_reason { reason = line; next_is_reason = 0 }
  line ~ /^skipped: / { reason = substr(line, 10) }
  line ~ /: Skipped$/ { next_is_reason = 1 }
  /<\/testcase>/ { if (skipped) print "  skipped " name ": " (reason == "" ? "(no reason given)" : text(reason)) }
' "$1"
