# Sourced by the whole-process benchmarks: CPU, memory and wake-ups of a process
# and every descendant, read from /proc. idle_switches keeps its samples in $tmp.

tree() { # pid: the pid and every descendant
  ps -e -o pid=,ppid= | awk -v root="$1" '{ kids[$2] = kids[$2] " " $1 }
    END { queue[1] = root; n = 1; for (i = 1; i <= n; i++) { print queue[i]; c = split(kids[queue[i]], k, " ");
          for (j = 1; j <= c; j++) queue[++n] = k[j] } }'
}
tree_rss_mb() { # pid
  for p in $(tree "$1"); do cat "/proc/$p/status" 2>/dev/null; done | awk '/^VmRSS/ {s += $2} END {printf "%.1f", s / 1024}'
}
tree_switches() { # pid: "tid count" for every thread of the tree (voluntary + involuntary switches)
  local p t
  for p in $(tree "$1"); do
    for t in /proc/"$p"/task/*; do
      awk -v tid="${t##*/}" '/ctxt_switches/ {s += $2} END {if (NR) print tid, s + 0}' "$t/status" 2>/dev/null || true
    done
  done
}
# idle_switches PID SECONDS: context switches of the tree over SECONDS. The tree is
# sampled every second: a thread that ends in between (a pool thread expiring)
# takes its count with it, so each thread counts up to the last sample that saw
# it, from zero when it was born in the span.
idle_switches() {
  local pid=$1 seconds=$2 start=$tmp/switches-start-$1 samples=$tmp/switches-samples-$1 i
  tree_switches "$pid" >"$start"
  : >"$samples"
  for ((i = 0; i < seconds; i++)); do sleep 1; tree_switches "$pid" >>"$samples"; done
  awk 'NR == FNR {first[$1] = $2; next} {if ($2 > last[$1]) last[$1] = $2}
       END {for (t in last) s += last[t] - first[t]; print s + 0}' "$start" "$samples"
}
tree_ticks() { # pid: utime stime cutime cstime of the tree (exited threads included)
  for p in $(tree "$1"); do cat "/proc/$p/stat" 2>/dev/null; echo; done |
    awk '{ sub(/^.*\) /, ""); s += $12 + $13 + $14 + $15 } END {print s + 0}'
}
