#!/usr/bin/env bash
# Builds an older commit and the work tree side by side (Release builds of the three programs) and
# runs both sets of programs on the same inputs, to show that a change changed nothing.
#
#   tests/compare_builds.sh OLD-COMMIT [--count N] [--seed N] [--jobs N] [--show N]
#
# The work tree is built as it stands, uncommitted changes included; OLD-COMMIT is checked out in
# a temporary git worktree. Each run of a program happens in a fresh folder (the second
# build's in the one the first left, when that run left every file as it was placed); its exit
# status, both streams and every file it leaves (name and bytes) must be the same for both
# builds. The inputs are the fuzz seeds and regressions, the bundled example, the control files
# that the tests write, and --count generated control files and as many parameter files (5000;
# the same --seed gives the same files). Each control file is compiled and also checked
# (TarnCtl --check), each parameter file and each one that both compilers write alike is charted
# and also decompiled (TarnCtl --decompile): on a pipe, and some checks and decompiles also
# on a terminal, on one in a UTF-8 locale (LANG) or to /dev/full. Some of them are also planned
# (--plan, text and JSON), edited (--set and --unset, real and --dry-run), served to a scripted
# language-server session, listed (TarnChart --settings, text and JSON) and compared with the
# example (TarnChart --diff, text and JSON); TarnSetup walks through the example and a few
# generated boards on a tmux terminal, each screen read as text. Prints a summary and the first
# --show differences (5), keeps the differing cases in build/compare/differences/, and exits with
# 1 on any difference, 0 when there is none and 2 when it cannot compare.
set -euo pipefail

usage() {
  sed -n '5p' "$0" | sed 's/^# *//' >&2
  exit 2
}

[ $# -ge 1 ] || usage
case "$1" in -*) usage ;; esac
old_commit=$1
shift
passed=()
while [ $# -gt 0 ]; do
  case "$1" in
    --count | --seed | --jobs | --show)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage
      passed+=("$1" "$2")
      shift 2
      ;;
    *) usage ;;
  esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
old_revision=$(git -C "$root" rev-parse --verify --quiet "$old_commit^{commit}") || {
  echo "compare_builds: $old_commit is not a commit of this repository" >&2
  exit 2
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tarn-compare-builds.XXXXXX")
cleanup() {
  git -C "$root" worktree remove --force "$work/old-source" >/dev/null 2>&1 || true
  rm -rf "$work"
  git -C "$root" worktree prune >/dev/null 2>&1 || true
}
trap cleanup EXIT

generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

# Builds the two programs of a source tree into a folder; its log is shown only when it fails.
build() {
  local source=$1 binary=$2 what=$3
  if ! { cmake -S "$source" -B "$binary" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
           -DTARN_BUILD_TESTS=OFF &&
         cmake --build "$binary" -j "$jobs" --target TarnCtl TarnChart TarnSetup; } >"$binary.log" 2>&1; then
    cat "$binary.log" >&2
    echo "compare_builds: the build of $what failed" >&2
    exit 2
  fi
}

echo "compare_builds: building $old_commit (${old_revision:0:12}) and the work tree"
git -C "$root" worktree add --detach "$work/old-source" "$old_revision" >/dev/null 2>&1 || {
  echo "compare_builds: cannot check out $old_commit in a temporary worktree" >&2
  exit 2
}
build "$work/old-source" "$work/old-build" "$old_commit"
build "$root" "$work/new-build" "the work tree"

keep=$root/build/compare/differences
mkdir -p "$root/build/compare"
python3 "$root/tests/compare_builds.py" "$work/old-build" "$work/new-build" --source "$root" \
  --keep "$keep" "${passed[@]}"
