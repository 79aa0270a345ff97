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
tree_threads() { # pid: "tid switches cpu_ns" for every thread of the tree (voluntary + involuntary
  # switches; time on a processor from schedstat, in nanoseconds), in one read
  local p files=()
  for p in $(tree "$1"); do files+=(/proc/"$p"/task/*/status /proc/"$p"/task/*/schedstat); done
  # grep names each line's file and passes over a thread that ended meanwhile
  { grep -sH -e ctxt_switches -e '^[0-9]' "${files[@]}" || true; } |
    awk -F'[/:]' '{ tid = $5; split($NF, v, /[ \t]+/) }
         $6 == "status" { sw[tid] += v[2] }
         $6 == "schedstat" { ns[tid] = v[1] }
         END { for (t in sw) print t, sw[t], ns[t] + 0 }'
}
# idle_figures PID SECONDS: "switches cpu_ns ms" of the tree over SECONDS: its
# threads' context switches, their time on a processor to the nanosecond (where
# clock ticks count 10 ms each) and the span's length as measured. The tree is
# sampled once a second: a thread that ends in between (a pool thread expiring)
# takes its figures with it, so each thread counts up to the last sample that saw
# it, from zero when it was born in the span.
idle_figures() {
  local pid=$1 seconds=$2 start=$tmp/threads-start-$1 samples=$tmp/threads-samples-$1 i t0 t1 now
  t0=$(date +%s%N)
  tree_threads "$pid" >"$start"
  : >"$samples"
  for ((i = 1; i <= seconds; i++)); do
    now=$(date +%s%N)
    sleep "$(awk -v due=$((t0 + i * 1000000000)) -v now="$now" 'BEGIN {d = (due - now) / 1e9; printf "%.3f", (d > 0 ? d : 0)}')"
    tree_threads "$pid" >>"$samples"
  done
  t1=$(date +%s%N)
  awk -v ms=$(((t1 - t0) / 1000000)) 'NR == FNR {sw[$1] = $2; ns[$1] = $3; next}
       {if ($2 > lsw[$1]) lsw[$1] = $2; if ($3 > lns[$1]) lns[$1] = $3}
       END {for (t in lsw) {s += lsw[t] - sw[t]; n += lns[t] - ns[t]}; printf "%d %d %d\n", s, n, ms}' "$start" "$samples"
}
idle_switches() { # pid seconds: the switches of idle_figures
  idle_figures "$@" | cut -d' ' -f1
}
tree_ticks() { # pid: utime stime cutime cstime of the tree (exited threads included)
  for p in $(tree "$1"); do cat "/proc/$p/stat" 2>/dev/null; echo; done |
    awk '{ sub(/^.*\) /, ""); s += $12 + $13 + $14 + $15 } END {print s + 0}'
}
