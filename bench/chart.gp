# Draws the benchmark summary as an SVG chart (bench/run.sh calls it).
#
# usage: gnuplot -c bench/chart.gp PROGRAMS.tsv SHAPES.tsv OUT.svg TITLE
#   PROGRAMS.tsv  x, comparison, then pairs of a ratio and its target:
#                 ours/peer, ours/copy (wall), ours/copy (CPU), one job per
#                 core against as many copies (wall), CPU per small file
#                 against tr
#   SHAPES.tsv    x, program, then one column per shape (cost per MB moved as
#                 a multiple of ordinary text); the first line names them
# Either table may be "-" (not timed): its panel is left out. A missing
# value is "-".
#
# Top panel: per program (and peer), each ratio as a bar with its target as
# a line across it. Bottom panel: per program, one bar a shape, the target
# (3x) as a line. A bar taller than a panel's cap is cut at the cap and
# its value written above it, so that one bar does not set the scale.

programs = ARG1
shapes = ARG2
panels = (programs ne "-") + (shapes ne "-")

set terminal svg size 1500, (panels == 2 ? 1200 : 650) dynamic noenhanced font "sans,12" background "white"
set output ARG3
set datafile separator "\t"
set datafile missing "-"
set style fill solid 0.85 border -1
set grid ytics lc rgb "#dddddd"
set xtics rotate by -35 left nomirror scale 0 font ",11"
set ytics nomirror
set key outside right top vertical Left reverse box
set bmargin 12
set rmargin 30
set multiplot layout panels, 1 title ARG4


if (programs ne "-") {
    stats programs using 1 nooutput
    xmax = STATS_max
    top = 0
    do for [c in "3 5 7 9 11"] {
        stats programs using (column(int(c))) nooutput
        if (STATS_records > 0 && STATS_max > top) { top = STATS_max }
    }
    # Targets are at most 1.25; the cap keeps them in the lower half.
    cap = 2.5
    ymax = (top < cap ? (top > 1.5 ? top : 1.5) : cap) * 1.12
    set xrange [0.4 : xmax + 0.6]
    set yrange [0 : ymax]
    set title "Ours / peer (wall), ours / copy (dd with the program's block size: wall and CPU), one job per core against as many copies (wall), CPU per small file against tr. Lower is better; a bar under its line meets its target."
    set ylabel "ratio"
    w = 0.16
    array colours[5] = ["#4472c4", "#ed7d31", "#a5a5a5", "#70ad47", "#7030a0"]
    array names[5] = ["ours / peer", "ours / copy", "CPU: ours / copy", "loaded: ours / copies", "CPU per file: ours / tr"]
    clip(v) = v > cap ? cap : v
    over(v) = v > cap ? sprintf("%.1f", v) : ""
    # The first plot only places the names, one under each group of bars:
    # empty labels, which draw nothing.
    plot programs using 1:(0):("") :xtic(2) with labels notitle, \
         for [k = 0 : 4] '' using ($1 - 0.4 + (k + 0.5) * w):(clip(column(3 + 2 * k))):(w * 0.95) \
             with boxes lc rgb colours[k + 1] title names[k + 1], \
         for [k = 0 : 4] '' using ($1 - 0.4 + k * w):(column(4 + 2 * k)):(w):(0) \
             with vectors nohead lw 3 dt 1 lc rgb "black" notitle, \
         for [k = 0 : 4] '' using ($1 - 0.4 + (k + 0.5) * w):(cap):(over(column(3 + 2 * k))) \
             with labels offset 0, 0.6 font ",9" notitle
}

if (shapes ne "-") {
    # stats leaves out values outside the ranges set for the panel above.
    set autoscale xy
    stats shapes skip 1 using 1 nooutput
    xmax = STATS_max
    ncols = int(system("head -n 1 '" . shapes . "' | awk -F'\t' '{ print NF - 2 }'"))
    top = 0
    do for [i = 3 : 2 + ncols] {
        stats shapes skip 1 using i nooutput
        if (STATS_records > 0 && STATS_max > top) { top = STATS_max }
    }
    # The target line (3x) always stands clear of the top border.
    cap = 6.0
    ymax = (top < cap ? (top > 3.0 ? top : 3.0) : cap) * 1.15
    set xrange [0.4 : xmax + 0.6]
    set yrange [0 : ymax]
    set title "Input shapes: cost per MB moved (input + output) as a multiple of the same program on ordinary text"
    set ylabel "x ordinary"
    w = 0.8 / ncols
    clip(v) = v > cap ? cap : v
    over(v) = v > cap ? sprintf("%.1f", v) : ""
    plot shapes using 1:(0):("") :xtic(2) with labels notitle, \
         for [i = 3 : 2 + ncols] '' using ($1 - 0.4 + (i - 2.5) * w):(clip(column(i))):(w * 0.95) \
             with boxes title columnheader(i), \
         for [i = 3 : 2 + ncols] '' using ($1 - 0.4 + (i - 2.5) * w):(cap):(over(column(i))) \
             with labels offset 0, 0.6 font ",9" notitle, \
         3.0 with lines lw 3 dt 2 lc rgb "black" title "target 3x"
}
unset multiplot
