#!/bin/sh
# Writes the road mesh models of the transport display's tests, each one box through the scene
# graph's model writer, into Game/Dev/GameClient/Display/DisplayTransport/tests/data:
#   r_wy_twolanes_10x40.sgbin     a carriageway 40 long (x 0 to 40), 10 wide, 0.4 high, dark grey
#   r_bd_kerb_0,5x40x15cm.sgbin   a kerb 40 long, 0.5 wide, 0.15 high, light grey
#   r_dk_round8.sgbin             a deck tile 10 by 10, 0.2 high, brown (its look only: a deck
#                                 model draws its corner fan)
#   r_dk_stone.sgbin              a junction deck's material, 8 long, 4 wide, 0.3 high, stone grey
#                                 (a deck mesh model takes its tile size from these bounds)
# Run from the repository root after configuring the build folder:
#     sh tools/make_road_test_models.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target sgPlaceholderModel
tool="$build/Platform/Libs/viRiv/SceneGraph/sgPlaceholderModel"
out=Game/Dev/GameClient/Display/DisplayTransport/tests/data
mkdir -p "$out"
"$tool" "$out/r_wy_twolanes_10x40.sgbin" 70 70 76 0 -5 0 40 5 0.4
"$tool" "$out/r_bd_kerb_0,5x40x15cm.sgbin" 200 200 190 0 -0.25 0 40 0.25 0.15
"$tool" "$out/r_dk_round8.sgbin" 150 110 70 -5 -5 0 5 5 0.2
"$tool" "$out/r_dk_stone.sgbin" 160 160 150 -4 -2 0 4 2 0.3
