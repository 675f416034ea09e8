# The slopes of a soak's samples over the run's second half, per hour, and its verdict.
# Input: lines "seconds rss_kB descriptors threads cpu_ticks", one every 10 s.
# Variables: hz (clock ticks a second), limit (MB an hour), alive (0 when the program died).
# Usage: awk -v hz=100 -v limit=2 -v alive=1 -f scripts/soak_slopes.awk SAMPLES
#
# A sample can fall inside a passing peak (a report being laid out, a dialog's picture), so
# beside the slope of every sample the verdict takes that of the floor: the lowest sample of
# each two minutes, about one round of operator actions, which is what stays resident.
function slope(tt, y, from, to,   i, n, mt, my, sxy, sxx) {
    n = 0; mt = 0; my = 0
    for (i = from; i <= to; ++i) { mt += tt[i]; my += y[i]; ++n }
    mt /= n; my /= n; sxy = 0; sxx = 0
    for (i = from; i <= to; ++i) { sxy += (tt[i] - mt) * (y[i] - my); sxx += (tt[i] - mt) ^ 2 }
    return sxx > 0 ? 3600 * sxy / sxx : 0
}
{ t[NR] = $1; rss[NR] = $2 / 1024; fds[NR] = $3; thr[NR] = $4; cpu[NR] = $5 }
END {
    window = 12
    if (NR < 4) { print "soak: too few samples"; exit 1 }
    first = int(NR / 2) + 1
    floors = 0
    for (i = first; i + window - 1 <= NR; i += window) {
        lowest = i
        for (j = i; j < i + window; ++j) { if (rss[j] < rss[lowest]) lowest = j }
        ++floors; floor_t[floors] = t[lowest]; floor_rss[floors] = rss[lowest]
    }
    printf "samples %d over %.0f min; second half from %.0f min\n", NR, t[NR] / 60, t[first] / 60
    printf "RSS: %.1f MB at the start, %.1f at the end, %+.2f MB/h over the second half\n", \
        rss[1], rss[NR], slope(t, rss, first, NR)
    rising = slope(t, rss, first, NR)
    if (floors >= 3) {
        rising = slope(floor_t, floor_rss, 1, floors)
        printf "RSS floor (the lowest of each 2 min): %.1f to %.1f MB, %+.2f MB/h\n", \
            floor_rss[1], floor_rss[floors], rising
    }
    printf "file descriptors: %d..%d, %+.2f /h; threads: %d..%d, %+.2f /h\n", \
        fds[1], fds[NR], slope(t, fds, first, NR), thr[1], thr[NR], slope(t, thr, first, NR)
    printf "CPU: %.2f %% of a core over the second half\n", \
        100 * (cpu[NR] - cpu[first]) / hz / (t[NR] - t[first])
    if (!alive) { print "soak: FAILED, the program ended during the run"; exit 1 }
    if (rising > limit) { printf "soak: FAILED, RSS rose faster than %s MB/h\n", limit; exit 1 }
    print "soak: passed"
}
