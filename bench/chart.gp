# Draws the benchmark summary as an SVG chart (bench/run.sh calls it).
#
# usage: gnuplot -c bench/chart.gp PROGRAMS.tsv SHAPES.tsv OUT.svg TITLE
#   PROGRAMS.tsv  x, comparison, ours/peer, peer target, ours/copy, copy target
#   SHAPES.tsv    x, program, then one column per shape (cost per MB moved as
#                 a multiple of ordinary text); the first line names them
# Either table may be "-" (not timed): its panel is left out. A missing
# value is "-".
#
# Top panel: per program (and peer), ours/peer and ours/copy as bars, each
# bar's target as a line across it. Bottom panel: per program, one bar a
# shape, the target (3x) as a line.

programs = ARG1
shapes = ARG2
panels = (programs ne "-") + (shapes ne "-")

set terminal svg size 1400, (panels == 2 ? 1150 : 620) dynamic noenhanced font "sans,12" background "white"
set output ARG3
set datafile separator "\t"
set datafile missing "-"
set style fill solid 0.85 border -1
set grid ytics lc rgb "#dddddd"
set xtics rotate by -35 left nomirror scale 0 font ",11"
set ytics nomirror
set key outside right top vertical Left reverse box
set bmargin 12
set rmargin 22
set multiplot layout panels, 1 title ARG4

if (programs ne "-") {
    stats programs using 1 nooutput
    set xrange [0.4 : STATS_max + 0.6]
    set yrange [0 : *]
    set title "Time, file to file: ours / peer, and ours / copy (dd with the program's block size). Lower is faster; a bar under its line meets the target."
    set ylabel "ratio of median times"
    # The first plot only places the labels, one under each pair of bars.
    plot programs using 1:(0):xtic(2) with points ps 0 notitle, \
         '' using ($1 - 0.2):3:(0.38) with boxes lc rgb "#4472c4" title "ours / peer", \
         '' using ($1 + 0.2):5:(0.38) with boxes lc rgb "#ed7d31" title "ours / copy", \
         '' using ($1 - 0.4):4:(0.4):(0) with vectors nohead lw 3 dt 1 lc rgb "#1f3864" title "peer target", \
         '' using ($1):6:(0.4):(0) with vectors nohead lw 3 dt 1 lc rgb "#843c0c" title "copy target"
}

if (shapes ne "-") {
    stats shapes skip 1 using 1 nooutput
    set xrange [0.4 : STATS_max + 0.6]
    set yrange [0 : *]
    set title "Input shapes: cost per MB moved (input + output) as a multiple of the same program on ordinary text"
    set ylabel "x ordinary"
    ncols = 6
    w = 0.8 / ncols
    plot shapes using 1:(0):xtic(2) with points ps 0 notitle, \
         for [i = 3 : 2 + ncols] '' using ($1 - 0.4 + (i - 2.5) * w):i:(w * 0.95) \
             with boxes title columnheader(i), \
         3.0 with lines lw 3 dt 2 lc rgb "black" title "target 3x"
}
unset multiplot
