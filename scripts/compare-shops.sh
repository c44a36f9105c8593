#!/usr/bin/env bash
# Runs the shop_record of two builds on the same seed and compares what they wrote: the
# stored rows, the papers' texts and the statements of the same fixed shops. A change
# that should change nothing a shop sees leaves them identical.
#
#   scripts/compare-shops.sh BUILD_A BUILD_B [SEED] [shop_record options]
#
# BUILD_A and BUILD_B are build folders holding bench/shop_record (build its target
# first); SEED is 1 unless given; options after it go to both runs (--shops 2 --small).
# Exits 0 when the two outputs are identical; otherwise names the files that differ,
# prints the first differences and exits 1 (2 when a run fails).
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_A BUILD_B [SEED] [shop_record options]" >&2
  exit 2
fi
build_a=$1
build_b=$2
seed=${3:-1}
shift $(( $# < 3 ? $# : 3 ))

for build in "$build_a" "$build_b"; do
  if [ ! -x "$build/bench/shop_record" ]; then
    echo "$build/bench/shop_record is missing: build its target shop_record" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
export QT_QPA_PLATFORM=offscreen

# Both runs at once, each with its own output and data folders.
"$build_a/bench/shop_record" --out "$work/a" --data "$work/data-a" --seed "$seed" "$@" >"$work/a.log" 2>&1 &
run_a=$!
"$build_b/bench/shop_record" --out "$work/b" --data "$work/data-b" --seed "$seed" "$@" >"$work/b.log" 2>&1 &
run_b=$!
failed=0
wait "$run_a" || { echo "the run of $build_a failed:" >&2; tail -n 20 "$work/a.log" >&2; failed=1; }
wait "$run_b" || { echo "the run of $build_b failed:" >&2; tail -n 20 "$work/b.log" >&2; failed=1; }
[ "$failed" = 0 ] || exit 2

if diff -r "$work/a" "$work/b" >"$work/diff"; then
  echo "identical: $(find "$work/a" -type f | wc -l) files of seed $seed"
  exit 0
fi
echo "the shops differ (seed $seed): files that differ"
diff -rq "$work/a" "$work/b" | sed "s|$work/a/||; s|$work/b/||" | head -n 40
echo
echo "first differences:"
sed "s|$work/a/||g; s|$work/b/||g" "$work/diff" | head -n 80
exit 1
