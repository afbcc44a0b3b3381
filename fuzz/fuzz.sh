#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset) and runs them.
#
#   fuzz/fuzz.sh check              the bounded run that CI makes: a fixed seed and a fixed
#                                   number of runs for each target; fails on any fault
#   fuzz/fuzz.sh long [SECONDS] [WORKERS] [NAME]
#                                   a longer run by hand (default 600 s, every target) on WORKERS
#                                   processes at once (default half the cores, at most 8), with a
#                                   corpus kept in build/fuzz/corpus/NAME; ends with each
#                                   target's executions a second a worker and inputs tried, and
#                                   the machine's load averages after it
#
# NAME is a target without its "_fuzzer": control_file, check (the check against the compile, on
# control files), parameter_file, settings (the values of the settings and diff modes, on
# parameter files), decompiler (both ways, on control files and parameter files), lsp (the
# language server's input: frames, JSON and sequences of messages) or setup (the settings
# editor's screen model: keys on screens of every size, over the example's board) or screen (a
# display file: its SAUCE record, its facts, the caller's terminal and the canvas written).
# A fault leaves the input that caused it in build/fuzz/findings/NAME/; once the fault is fixed,
# the input goes to fuzz/regressions/NAME/, where the test suite and every later fuzz run replay it.
# check_short and decompiler_short hold the check and the decompiler to the same as check and
# decompiler, on inputs of up to 4 KiB with the display files held in memory, several times as
# fast; the inputs that show a fault in them go to the long target's regressions.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/fuzz

targets=(control_file check parameter_file settings decompiler lsp setup)
targets+=(check_short decompiler_short screen)

# The check reads control files: it starts from their seeds, regressions and dictionary too.
declare -A inputs_of=([control_file]=control_file [check]=control_file [parameter_file]=parameter_file
                     [settings]=parameter_file [decompiler]=control_file [lsp]=lsp [setup]=setup)
inputs_of+=([check_short]=control_file [decompiler_short]=control_file [screen]=screen)

# The fast targets hold the engine to what the long ones do: an input that shows a fault in either
# is kept with the long one's.
declare -A regressions_of=([check_short]=check [decompiler_short]=decompiler)

# The longest input of each target: what its input can be. A control file crosses the reader's
# 64 KiB buffer three times (and the check's map of line starts, which forgets what lies 64 KiB
# behind); a parameter file is read up to the head and 65,535 bytes of pool, and a little more
# shows that the rest is never read. The language server's session may hold frames that cross
# the server's 64 KiB read blocks several times: a header and a body on either side of a
# boundary, and nesting near its limit. The settings editor's input is keys and screen sizes.
declare -A max_len=([control_file]=200000 [check]=200000 [parameter_file]=70000
                    [settings]=70000 [decompiler]=70000 [lsp]=300000 [setup]=1024)
# The fast targets' inputs stay short: most faults show on a few lines, and short inputs are run
# several times as often.
max_len+=([check_short]=4096 [decompiler_short]=4096)
# A screen of 10,000 lines of 80 columns, with room for escapes: past the canvas's line limit.
max_len+=([screen]=1000000)

# Runs of the bounded check for each target: one to two minutes each on one core, five minutes
# in all, as long as when the inputs were cut at 4 KiB (then a million runs of the compile and of
# the chart, 20,000 of the check, 40,000 of the decompiler); and a minute more for the values of
# the settings modes, whose long texts are written out in words and as JSON, and one for the
# language server, whose inputs are sessions of many checks each.
declare -A check_runs=([control_file]=130000 [check]=6000 [parameter_file]=550000
                       [settings]=35000 [decompiler]=19000 [lsp]=6000 [setup]=60000)
# The fast targets: 40,000 runs each, about half a minute. With them and the settings editor's
# model (about a minute) the bounded check takes some five minutes, since the check's
# suggestions, the reader and the fuzz build got faster.
check_runs+=([check_short]=40000 [decompiler_short]=40000)
# The screen's target: its inputs grow long slowly, and each costs about what reading it costs.
check_runs+=([screen]=60000)

# Copies the seeds of a target that lie elsewhere in the tree into a folder (its corpus).
copy_other_seeds() {
  case "${inputs_of[$1]}" in
    control_file) cp "$root"/examples/*.Ctl "$2"/ ;;
  esac
  # The language server opens control files as its documents.
  if [ "$1" = lsp ]; then cp "$root"/fuzz/seeds/control_file/* "$2"/; fi
  # The decompiler reads each input as a parameter file too.
  case "$1" in
    decompiler | decompiler_short) cp "$root"/fuzz/seeds/parameter_file/* "$2"/ ;;
  esac
}

# Fills the folder in which a target runs: the compiler's looks like the bundled example, so that
# the display files that its control file names are there.
prepare_run_folder() {
  case "${inputs_of[$1]}" in
    control_file) cp -R "$root/examples/." "$2" ;;
  esac
}

# Address-space randomisation reaches into the fuzzer's tables of compared values; without it, the
# same seed gives the same run.
fixed_addresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed_addresses=(setarch "$(uname -m)" -R); fi

usage() {
  sed -n '4,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
  exit 2
}

# Half the cores, at least one and at most 8: the machine is shared, and a long run on every core
# slows each worker down more than it adds.
default_workers() {
  local half=$(( $(nproc) / 2 ))
  (( half < 1 )) && half=1
  (( half > 8 )) && half=8
  echo "$half"
}

build_targets() {
  mkdir -p "$root/build"
  cmake --workflow --preset fuzz >"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
}

# Sets `dictionary` to the fuzzer's option for the target's dictionary of words, if it has one.
find_dictionary() {
  dictionary=()
  local file=$root/fuzz/${inputs_of[$1]}.dict
  if [ -f "$file" ]; then dictionary=(-dict="$file"); fi
}

# Sets `inputs` to the folders of inputs that a target starts from.
collect_inputs() {
  local name=${regressions_of[$1]:-$1} kind=${inputs_of[$1]} folder
  local folders=("$root/fuzz/seeds/$kind" "$root/fuzz/regressions/$kind")
  if [ "$kind" != "$name" ]; then folders+=("$root/fuzz/regressions/$name"); fi
  inputs=()
  for folder in "${folders[@]}"; do
    if [ -d "$folder" ]; then inputs+=("$folder"); fi
  done
}

report_findings() {
  local name=$1 findings=$2
  local found
  found=$(find "$findings" -type f 2>/dev/null | sort)
  [ -z "$found" ] && return 0
  echo "== $name: the fuzzer found a fault; the inputs that show it:"
  for file in $found; do
    echo "-- $file"
    od -A d -c "$file" | head -40
  done
  echo "Fix the fault, then add each input to fuzz/regressions/${regressions_of[$name]:-$name}/."
  return 1
}

run_check() {
  local name=$1
  local work findings status=0
  collect_inputs "$name"
  find_dictionary "$name"
  work=$(mktemp -d)
  findings=$build/findings/$name
  rm -rf "$findings" && mkdir -p "$findings" "$work/corpus" "$work/run"
  copy_other_seeds "$name" "$work/corpus"
  prepare_run_folder "$name" "$work/run"
  echo "== fuzzing $name: seed 1, ${check_runs[$name]} runs"
  # The target runs in a folder of its own, which is also drives C: and D:; its own output is sent
  # to /dev/null (-close_fd_mask), the fuzzer's and the sanitizers' are kept.
  (cd "$work/run" && export TARN_DRIVE_C=$PWD TARN_DRIVE_D=$PWD &&
     "${fixed_addresses[@]}" "$build/fuzz/${name}_fuzzer" -seed=1 \
     -runs="${check_runs[$name]}" -max_len="${max_len[$name]}" -timeout=10 -rss_limit_mb=2048 \
     -close_fd_mask=3 -print_final_stats=1 "${dictionary[@]}" -artifact_prefix="$findings/" \
     "$work/corpus" "${inputs[@]}") >"$work/log" 2>&1 || status=$?
  grep -E '^(INFO: seed corpus|#[0-9]+[[:space:]]+DONE|Done |stat::)' "$work/log" || true
  if [ $status -ne 0 ] ||
     grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$work/log"; then
    tail -60 "$work/log"
    report_findings "$name" "$findings" || true
    rm -rf "$work"
    echo "== $name: FAILED"
    return 1
  fi
  rm -rf "$work"
  echo "== $name: no fault"
}

# The number of inputs that the workers of a long run tried: the last count in each one's log.
count_inputs() {
  local log total=0 last
  for log in "$1"/fuzz-*.log; do
    [ -f "$log" ] || continue
    last=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    total=$((total + ${last:-0}))
  done
  echo "$total"
}

# The executions a second of one worker of a long run, the mean of what each one's log ends with.
executions_a_second() {
  local log total=0 workers=0 rate
  for log in "$1"/fuzz-*.log; do
    [ -f "$log" ] || continue
    rate=$(grep -oE '^stat::average_exec_per_sec:[[:space:]]+[0-9]+' "$log" | tail -1 |
             grep -oE '[0-9]+$') || continue
    total=$((total + rate))
    workers=$((workers + 1))
  done
  (( workers > 0 )) && echo $((total / workers)) || echo "?"
}

# The machine's load averages over 1, 5 and 15 minutes, where the system tells them: the rates of a
# shared machine depend on them.
load_averages() {
  if [ -r /proc/loadavg ]; then cut -d' ' -f1-3 /proc/loadavg; else echo "?"; fi
}

# One line for each target that a long run fuzzed, printed again together at its end.
rates=()

run_long() {
  local seconds=$1 workers=$2 name=$3 inputs_tried rate
  local corpus=$build/corpus/$name findings=$build/findings/$name run=$build/run/$name
  mkdir -p "$corpus" "$findings" "$run"
  rm -f "$run"/fuzz-*.log
  collect_inputs "$name"
  find_dictionary "$name"
  copy_other_seeds "$name" "$corpus"
  prepare_run_folder "$name" "$run"
  echo "== fuzzing $name for $seconds s on $workers workers; corpus $corpus"
  (cd "$run" && export TARN_DRIVE_C=$PWD TARN_DRIVE_D=$PWD &&
     "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$name]}" \
     -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 -jobs="$workers" -workers="$workers" \
     -print_final_stats=1 \
     "${dictionary[@]}" -artifact_prefix="$findings/" \
     "$corpus" "${inputs[@]}") || true
  inputs_tried=$(count_inputs "$run")
  rate=$(executions_a_second "$run")
  echo "== $name: $inputs_tried inputs in $seconds s, $rate executions a second a worker"
  rates+=("$(printf '%-18s %8s executions a second a worker, %10s inputs (load %s)' \
    "$name" "$rate" "$inputs_tried" "$(load_averages)")")
  report_findings "$name" "$findings"
}

mode=${1:-}
case "$mode" in
  check)
    build_targets
    failed=0
    for name in "${targets[@]}"; do run_check "$name" || failed=1; done
    exit $failed
    ;;
  long)
    seconds=${2:-600}
    workers=${3:-$(default_workers)}
    [[ "$seconds" =~ ^[0-9]+$ && "$workers" =~ ^[1-9][0-9]*$ ]] || usage
    chosen=("${targets[@]}")
    if [ -n "${4:-}" ]; then
      [[ " ${targets[*]} " == *" $4 "* ]] || usage
      chosen=("$4")
    fi
    build_targets
    failed=0
    for name in "${chosen[@]}"; do run_long "$seconds" "$workers" "$name" || failed=1; done
    echo "== the rates of $seconds s on $workers workers, each target:"
    printf '%s\n' "${rates[@]}"
    exit $failed
    ;;
  *) usage ;;
esac
