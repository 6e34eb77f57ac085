#!/usr/bin/env bash
# The thread check's verdict over real ThreadSanitizer reports: a small program
# with thread faults (fixtures/ThreadFaults.cpp) is built inside a pretend clone
# at an awkward path and outside it, run, and its reports judged as
# scripts/thread-check.sh judges them.
#   tests/scripts/thread-verdict-test.sh <repository root> [<c++ compiler>]
# Exit status 77 (skipped) where the compiler or the machine cannot run
# ThreadSanitizer.
set -uo pipefail
repo="$1"
cxx="${2:-c++}"
verdict="$repo/scripts/tools/thread-verdict.sh"
fixture="$repo/tests/scripts/fixtures/ThreadFaults.cpp"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A clone under a folder with a space and regular-expression characters, and
# a link to it; a folder outside it with the same folder names.
clone="$work/some dir (a+b)/clone.[1]*"
outside="$work/elsewhere"
mkdir -p "$clone/Platform" "$clone/build/tsan" "$outside/Platform"
ln -s "$clone" "$work/link"
cp "$fixture" "$clone/Platform/"
cp "$fixture" "$outside/Platform/"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

# Builds by absolute path, as the project's build does, and by the relative
# path ccache's base_dir makes of it (from the build folder).
build() {  # <binary> <folder to build in> <source as named>
  local log="$1.log"
  (cd "$2" && "$cxx" -std=c++20 -fsanitize=thread -g -O0 -pthread "$3" -o "$1") >"$log" 2>&1 ||
    skip "$cxx cannot build with ThreadSanitizer: $(head -n 3 "$log")"
}
build "$work/in-clone" "$work" "$clone/Platform/ThreadFaults.cpp" &
build "$work/relative" "$clone/build/tsan" "../../Platform/ThreadFaults.cpp" &
build "$work/outside" "$work" "$outside/Platform/ThreadFaults.cpp" &
for job in $(jobs -p); do wait "$job" || exit $?; done

# Some kernels randomise the address space more than ThreadSanitizer copes
# with; without randomisation it runs.
norandom=()
run() {  # <reports> <binary> <fault>
  mkdir -p "$1"
  TSAN_OPTIONS="halt_on_error=0:exitcode=0:second_deadlock_stack=1:log_path=$1/report" \
    "${norandom[@]}" "$2" "$3" >/dev/null 2>"$1/stderr.txt"
}
# The sanitizer may give up before it reads its options: look at standard error too.
run "$work/probe" "$work/outside" race
if grep -qs 'unexpected memory mapping' "$work/probe"/*; then
  norandom=(setarch "$(uname -m)" -R)
  rm -rf "$work/probe"
  run "$work/probe" "$work/outside" race
  grep -qs 'FATAL: ThreadSanitizer' "$work/probe"/* &&
    skip "ThreadSanitizer cannot run here: $(grep -h -m1 FATAL "$work/probe"/*)"
fi
grep -qs '^WARNING: ThreadSanitizer: data race' "$work/probe"/report.* ||
  skip "ThreadSanitizer reported nothing of a plain race here"

failures=0
# name | binary | fault | root handed to the verdict | expected status | expected report kind ("" for none)
cases=(
  "race in the clone, absolute paths|in-clone|race|$clone|1|data race"
  "race in the clone, paths relative to the build|relative|race|$clone|1|data race"
  "race in the clone, root given through a link|in-clone|race|$work/link|1|data race"
  "race in the clone, root given with a trailing slash|in-clone|race|$clone/|1|data race"
  "race outside the clone|outside|race|$clone|0|"
  "lock order inverted in the clone|in-clone|order|$clone|1|lock-order-inversion"
  "unheld mutex unlocked in the clone|in-clone|unlock|$clone|1|unlock of an unlocked mutex"
  "unheld mutex unlocked outside the clone|outside|unlock|$clone|0|"
)
# The programs first, side by side; then the verdicts.
number=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name binary fault root expected kind <<<"$entry"
  number=$((number + 1))
  run "$work/reports-$number" "$work/$binary" "$fault" &
done
wait
number=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name binary fault root expected kind <<<"$entry"
  number=$((number + 1))
  reports="$work/reports-$number"
  if ! ls "$reports"/report.* >/dev/null 2>&1; then
    echo "FAIL: $name: the program wrote no report"
    failures=$((failures + 1))
    continue
  fi
  output="$("$verdict" "$root" "$reports" 2>&1)"
  status=$?
  kept="$(grep -c '^WARNING: ThreadSanitizer' "$reports/own.txt" 2>/dev/null)"
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $name: status $status, expected $expected"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [ -n "$kind" ] && ! grep -q "^WARNING: ThreadSanitizer: $kind" "$reports/own.txt"; then
    echo "FAIL: $name: no $kind report kept"
    failures=$((failures + 1))
  elif [ -z "$kind" ] && [ "${kept:-0}" -ne 0 ]; then
    echo "FAIL: $name: $kept report(s) kept, expected none"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

# The verdict's status alone over a folder of reports.
expect_status() {
  local name=$1 reports=$2 expected=$3 status=0
  "$verdict" "$clone" "$reports" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $name: status $status, expected $expected"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# A race whose earlier access lost its stack: it stands on the other access.
for where in "$clone|1" "$outside|0"; do
  IFS='|' read -r folder expected <<<"$where"
  mkdir -p "$work/lost-$expected"
  sed "s|@ROOT@|$folder|g" "$repo/tests/scripts/fixtures/lost-stack-report.txt" >"$work/lost-$expected/report.4242"
  expect_status "race with a lost stack, first access in ${folder#"$work"/}" "$work/lost-$expected" "$expected"
done

# No report at all, and a process whose sanitizer gave up: only the first is
# a clean verdict.
mkdir -p "$work/empty" "$work/fatal"
expect_status "no report" "$work/empty" 0
printf '%s\n' "FATAL: ThreadSanitizer: unexpected memory mapping 0x7f0000000000-0x7f0000001000" >"$work/fatal/report.4242"
expect_status "sanitizer gave up" "$work/fatal" 2

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
