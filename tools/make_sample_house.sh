#!/bin/sh
# Writes the sample building Data/Gfx/Buildings/Sample/SampleHouse.sgbin: a model whose mesh
# children SampleHouse_L1 to SampleHouse_L4 are its four levels (boxes in red, green, blue and
# yellow, one material each, a 1024-wide white texture on L1), through the graph engine's model
# writer. Run from the repository root after configuring the build folder:
#     sh tools/make_sample_house.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target ggMakeSampleHouse
mkdir -p Data/Gfx/Buildings/Sample
"$build/Game/Dev/GameGraphics/ggMakeSampleHouse" Data/Gfx/Buildings/Sample/SampleHouse.sgbin
