#!/usr/bin/env bash
# The ThreadSanitizer options of a thread check whose processes write their
# reports into <reports> (a file report.<pid> each) and exit as they would have
# without them.
#   TSAN_OPTIONS="$(scripts/tools/thread-options.sh <reports>)"
# The sanitizer splits its options at spaces, colons and commas; a value in
# quotes is read whole up to the same quote (there is no escape), so the path
# goes in double quotes, or in single ones when it holds a double quote.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 <reports>  (an existing folder)" >&2
  exit 2
fi
path="$(cd "$1" && pwd)/report"
case "$path" in
  *\"*\'* | *\'*\"*)
    echo "ThreadSanitizer cannot be given a reports path with both kinds of quote: $path" >&2
    exit 2
    ;;
  *\"*) quoted="'$path'" ;;
  *) quoted="\"$path\"" ;;
esac
printf 'halt_on_error=0:exitcode=0:second_deadlock_stack=1:log_path=%s\n' "$quoted"
