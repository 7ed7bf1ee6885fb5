#!/bin/bash
# The rebuild figure: `inkpost-setup news rebuild` of a conference of
# 20-line messages in all four files, beside a `dd` of the same bytes (the
# four outputs, from the page cache, to a new file) and beside the four
# files written and each put in place over an old one as the rebuild does
# (the file system's own cost of replacing them, in one process), in the
# same run. Prints min / median / max of the runs, the ratios of the
# medians, and the system calls a message costs (strace -c -f, when strace
# is installed).
#
#   bench/rebuild_figures.sh build/inkpost-setup [MESSAGES [RUNS [STYLE]]]
set -euo pipefail

setup=$(realpath "$1")
messages=${2:-2000}
runs=${3:-5}
style=${4:-2}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir news
dos_dir="C:$(printf '%s' "$dir/news" | tr / '\\')"
"$setup" create >/dev/null
"$setup" board --name "Harbour Lights BBS" >/dev/null
"$setup" set 0 --name "Bench News" --dir "$dos_dir" --ascii-bulletin NEWS.ASC \
  --ansi-bulletin NEWS.ANS --ascii-notice FLASH.TXT --ansi-notice FLASH.ANS \
  --notice-width 60 --sysop "Ada Marsh" --next-message 1 --style "$style" >/dev/null 2>&1
for i in $(seq 1 20); do printf 'Line %d of the news, a line of sixty characters or so....\n' "$i"; done |
  "$setup" news add --headline "Headline" -c 0 >/dev/null
# The one message, repeated: the rebuild reads each as it comes.
one=$(ls news | grep -i '^quarv\.wp$')
cp "news/$one" one.wp
: >"news/$one"
for _ in $(seq 1 "$messages"); do cat one.wp; done >>"news/$one"

now_us() { date +%s%6N; }
stats() { sort -n | awk '{a[NR]=$1} END {printf "%d / %d / %d", a[1], a[int((NR+1)/2)], a[NR]}'; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >door.times
: >dd.times
: >put.times
for _ in $(seq 1 "$runs"); do
  # Each run starts with the disk idle, as an R does some time after the
  # last: otherwise a run waits for the writes of the run before it.
  sync
  t0=$(now_us)
  "$setup" news rebuild -c 0 >/dev/null 2>&1 </dev/null
  t1=$(now_us)
  echo $((t1 - t0)) >>door.times
  cat news/NEWS.ASC news/NEWS.ANS news/FLASH.TXT news/FLASH.ANS >all.out
  rm -f copy.out
  sync
  t0=$(now_us)
  dd if=all.out of=copy.out bs=64K status=none
  t1=$(now_us)
  echo $((t1 - t0)) >>dd.times
  # The same four files written in 64 KB blocks and each put in place over
  # an old one of its size as the rebuild puts its files (a rename, then the
  # directory committed): what the file system alone costs for a
  # replacement. One process does all four and times itself, so no start of
  # a program is counted.
  mkdir -p put
  for f in NEWS.ASC NEWS.ANS FLASH.TXT FLASH.ANS; do
    cp "news/$f" "put/$f.src"
    [ -e "put/$f" ] || cp "news/$f" "put/$f"
  done
  sync
  python3 - put NEWS.ASC NEWS.ANS FLASH.TXT FLASH.ANS >>put.times <<'PUT'
import os, sys, time
where, names = sys.argv[1], sys.argv[2:]
start = time.monotonic_ns()
for name in names:
    path = os.path.join(where, name)
    with open(path + ".src", "rb", buffering=0) as src, open(path + ".new", "wb", buffering=0) as out:
        while block := src.read(65536):
            out.write(block)
    os.rename(path + ".new", path)
    directory = os.open(where, os.O_RDONLY | os.O_DIRECTORY)
    os.fsync(directory)
    os.close(directory)
print((time.monotonic_ns() - start) // 1000)
PUT
done
bytes=$(stat -c %s all.out)
door_med=$(median <door.times)
dd_med=$(median <dd.times)
put_med=$(median <put.times)
echo "rebuild of $messages messages (style $style, $bytes bytes in four files), $runs runs, µs:"
printf '  %-36s %s\n' "inkpost-setup news rebuild" "$(stats <door.times)"
printf '  %-36s %s\n' "dd of the same bytes" "$(stats <dd.times)"
printf '  %-36s %s\n' "the four files put in place" "$(stats <put.times)"
built=$((messages < 2000 ? messages : 2000))  # the rebuild's bound
awk -v a="$door_med" -v b="$dd_med" -v c="$put_med" -v n="$built" \
  'BEGIN {printf "  ratio (medians) %.1f to dd, %.1f to the files put in place; %.1f µs a message built\n",
          a / b, a / c, a / n}'
if command -v strace >/dev/null; then
  strace -c -f -o strace.out "$setup" news rebuild -c 0 >/dev/null 2>&1 </dev/null
  awk -v n="$messages" '$NF ~ /^[a-z_0-9]+$/ && $4 ~ /^[0-9]+$/ && $NF != "total" {
      calls[$NF] = $4; total += $4 }
    END { printf "  system calls a message: %.1f (", total / n; sep = ""
      for (c in calls) if (calls[c] / n >= 0.5) { printf "%s%s %.1f", sep, c, calls[c] / n; sep = ", " }
      print ")" }' strace.out
fi
