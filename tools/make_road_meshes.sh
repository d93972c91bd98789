#!/bin/sh
# Writes the road mesh library of the sample city into Data/Gfx/Road: one small mesh per road
# function its roads use (the deck r_dk_tw serves the junctions of the ways whose identifier
# begins with "tw"), each a box drawn by the road effect with its geometry in the packed
# road vertex. x runs along the road (0 to its length), y across it, z up. Run from the
# repository root after configuring the build folder:
#     sh tools/make_road_meshes.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target ggMakeRoadMeshes
tool="$build/Game/Dev/GameGraphics/ggMakeRoadMeshes"
out=Data/Gfx/Road
mkdir -p "$out"
# title                    red green blue  min x  min y  min z  max x  max y  max z
while read -r title r g b x0 y0 z0 x1 y1 z1; do
  "$tool" "$out/$title.sgbin" "$r" "$g" "$b" "$x0" "$y0" "$z0" "$x1" "$y1" "$z1"
done <<'TABLE'
r_wy_twolanes_10x40        70  70  76      0     -5     0     40     5      0.2
r_bd_kerb_0,5x40x15cm      200 200 190     0     -0.25  0     40     0.25   0.15
r_pv_walk_2x40             170 165 150     0     -1     0     40     1      0.15
r_cr_corner_2x2            90  90  96     -1     -1     0     1      1      0.2
r_rb_ribbon_2x40           120 120 126     0     -1     0     40     1      0.05
r_dk_stone                 160 160 150    -4     -2     0     4      2      0.3
r_dk_tw                    160 160 150    -4     -2     0     4      2      0.3
TABLE
