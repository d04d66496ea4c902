#!/usr/bin/env bash
# Checks of the installed tree and of the Debian package, one check per call:
#   install_checks.sh CHECK SOURCE_DIR BUILD_DIR WORK_DIR
# install and package prepare WORK_DIR/prefix and WORK_DIR/package; the other
# checks read what they left there.
set -euo pipefail
check=$1
src=$2
build=$3
work=$4
prefix=$work/prefix
manifest=$src/tests/install/installed_files.txt
programs=(designer triangle evolve replay render plot-fitness)
version=$(sed -n 's/^inline constexpr char arboria_version\[\] = "\(.*\)";$/\1/p' \
  "$build/generated/common/version.h")

# The installed files, with the machine's architecture for MULTIARCH.
expected_files() {
  sed "s|/MULTIARCH/|/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/|" "$manifest"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case $check in
  install)
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;

  files)
    diff -u <(expected_files) <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) ||
      fail "the installed files differ from $manifest"
    for program in "${programs[@]}"; do
      [[ -x $prefix/bin/arboria-$program ]] || fail "arboria-$program is not executable"
    done
    ;;

  replay_png)
    out=$work/replay_png
    rm -rf "$out" && mkdir -p "$out"
    "$prefix/bin/arboria-replay" designer --keys D --png "$out/installed.png"
    "$build/bin/replay" designer --keys D --png "$out/build.png"
    cmp "$out/installed.png" "$out/build.png" || fail "the installed replay drew another picture"
    ;;

  options)
    out=$work/options
    mkdir -p "$out"
    for program in "${programs[@]}"; do
      exe=$prefix/bin/arboria-$program
      "$exe" --help >"$out/help" 2>"$out/err" </dev/null || fail "arboria-$program --help failed"
      grep -q "arboria-$program" "$out/help" || fail "arboria-$program --help names no program"
      grep -q "man arboria-$program" "$out/help" || fail "arboria-$program --help names no manual"
      [[ ! -s $out/err ]] || fail "arboria-$program --help wrote to standard error"
      "$exe" --version >"$out/version" </dev/null || fail "arboria-$program --version failed"
      [[ $(cat "$out/version") == "arboria-$program $version" ]] ||
        fail "arboria-$program --version says '$(cat "$out/version")'"
      "$exe" -h </dev/null | cmp -s - "$out/help" || fail "arboria-$program -h is not --help"
      "$exe" -V </dev/null | cmp -s - "$out/version" || fail "arboria-$program -V is not --version"
      long=$(awk 'length > 80' "$out/help")
      [[ -z $long ]] || fail "arboria-$program --help has lines over 80 columns: $long"
      status=0
      "$exe" --no-such-option >"$out/out" 2>"$out/err" </dev/null || status=$?
      [[ $status -eq 2 ]] || fail "arboria-$program with an unknown option exited $status"
      [[ ! -s $out/out ]] || fail "arboria-$program wrote its error to standard output"
      grep -qi usage "$out/err" || fail "arboria-$program gave no usage on standard error"
    done
    ;;

  desktop)
    for entry in "$prefix"/share/applications/*.desktop; do
      desktop-file-validate "$entry" | { grep -v ': hint: ' || true; } >"$work/desktop.log"
      [[ ! -s $work/desktop.log ]] || fail "$(cat "$work/desktop.log")"
      exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
      [[ -x $prefix/bin/$exec_name ]] || fail "$entry starts $exec_name, which is not installed"
      icon=$(sed -n 's/^Icon=//p' "$entry")
      ls "$prefix"/share/icons/hicolor/*/apps/"$icon".png >/dev/null 2>&1 ||
        fail "$entry shows icon $icon, which is not installed"
    done
    for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
      appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
        fail "$(cat "$work/appstream.log")"
      grep -q "<release version=\"$version\" date=" "$metainfo" ||
        fail "$metainfo has no release $version"
    done
    ;;

  version)
    # The version is the project's; the documents written by hand name it too.
    grep -q "^## \[$version\] - [0-9-]*$" "$src/CHANGELOG.md" ||
      fail "CHANGELOG.md has no entry for $version"
    newest=$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' "$src/CHANGELOG.md" | head -1)
    [[ $newest == "$version" ]] ||
      fail "the newest entry of CHANGELOG.md is not $version"
    [[ $(zcat "$prefix/share/doc/arboria/changelog.gz" | head -1) == "arboria ($version) "* ]] ||
      fail "the Debian changelog does not start with $version"
    ;;

  man)
    for program in "${programs[@]}"; do
      page=$prefix/share/man/man1/arboria-$program.1.gz
      warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
      [[ -z $warnings ]] || fail "arboria-$program.1: $warnings"
      for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES EXAMPLES "SEE ALSO"; do
        zcat "$page" | grep -q "^\.SH \"\?$section\"\?$" || fail "arboria-$program.1 has no $section"
      done
    done
    ;;

  package)
    rm -rf "$work/package"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
    ;;

  package_contents)
    deb=$work/package/arboria_${version}_$(dpkg --print-architecture).deb
    [[ -f $deb ]] || fail "no package $deb"
    diff -u <(expected_files | sed 's|^|usr/|') \
      <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort) ||
      fail "the package holds other files than $manifest"
    [[ $(dpkg-deb --field "$deb" Package) == arboria ]] || fail "package name"
    [[ $(dpkg-deb --field "$deb" Version) == "$version" ]] || fail "package version"
    depends=$(dpkg-deb --field "$deb" Depends)
    for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16; do
      [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
    done
    # Every dependency can be met from Debian's own packages.
    apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
      fail "apt cannot install the package: $(cat "$work/apt.log")"
    ;;

  package_lintian)
    deb=$work/package/arboria_${version}_$(dpkg --print-architecture).deb
    # A Debug build (the sanitizers') is built without _FORTIFY_SOURCE, which
    # needs the optimiser: lintian says so, and only then is it no fault.
    suppressed=()
    if grep -q '^CMAKE_BUILD_TYPE:STRING=Debug$' "$build/CMakeCache.txt"; then
      suppressed=(--suppress-tags hardening-no-fortify-functions)
    fi
    lintian --allow-root -I --fail-on error,warning,info "${suppressed[@]}" "$deb" \
      >"$work/lintian.log" 2>&1 ||
      fail "lintian: $(cat "$work/lintian.log")"
    ;;

  run_builds_only_designer)
    # What make run asks of a new build folder: designer and the targets it
    # depends on, none of them a test or a benchmark.
    out=$work/run_build
    rm -rf "$out" && mkdir -p "$out"
    cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      --graphviz="$out/targets.dot" >/dev/null
    needed=$(awk '
      /\[ label = / { match($0, /label = "[^"]*"/); label[$1] = substr($0, RSTART + 9, RLENGTH - 10) }
      / -> / { edge[$1] = edge[$1] " " $3 }
      END {
        for (n in label) if (label[n] == "designer") queue[++tail] = n
        for (head = 1; head <= tail; ++head) {
          n = queue[head]; if (seen[n]++) continue
          print label[n]
          split(edge[n], next_nodes, " ")
          for (i in next_nodes) queue[++tail] = next_nodes[i]
        }
      }' "$out/targets.dot" | sort -u)
    echo "$needed" | grep -qx designer || fail "no designer target"
    if echo "$needed" | grep -Ei 'test|bench|gtest|gmock|probe'; then
      fail "make run would build the targets above"
    fi
    rm -rf "$out"
    ;;

  *)
    fail "unknown check $check"
    ;;
esac
