#!/bin/bash
# Every option that --help names stands in the manual page as mandoc renders
# it (the source escapes its hyphens) and in the README.
# Usage: options.sh PROGRAM MANDOC MANPAGE README
set -u
program=$1 mandoc=$2 manpage=$3 readme=$4
rendered=$("$mandoc" -T utf8 "$manpage" | sed "s/.\x08//g")  # the overstrikes of bold and underline dropped
failures=0
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -qF -- "$option" <<<"$rendered" || { echo "FAIL: $option is not in the manual page"; failures=$((failures + 1)); }
    grep -qF -- "$option" "$readme" || { echo "FAIL: $option is not in the README"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
