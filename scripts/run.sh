#!/usr/bin/env bash
# Starts the main program: designer once it is built, else the triangle demo.
set -u
bin=build/bin
for program in designer triangle; do
  if [[ -x $bin/$program ]]; then
    exec "$bin/$program"
  fi
done
echo "No program to run was built." >&2
exit 1
