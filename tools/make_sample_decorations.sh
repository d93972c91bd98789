#!/bin/sh
# Writes the small models of the street life the sample's layouts scatter, through the scene
# graph's placeholder model writer (one colour a model, drawn by the placeholder effect):
#   Data/Gfx/Trees/Sample/t_street.sgbin          a tree: a trunk 2 m high under a crown of 6 by
#                                                 6 m up to 6 m, dark green; the roads' layout
#                                                 (Data/Design/Layout/Road/SimpleRoad.layout) sets
#                                                 them beyond the walks
#   Data/Gfx/Furniture/Sample/f_streetlamp.sgbin  a street lamp: a post 4.5 m high under a lamp
#                                                 head of 2 by 2 m, pale yellow, on the roadsides
#   Data/Gfx/Trees/Sample/t_garden.sgbin          a garden tree: a trunk 1.5 m high under a crown
#                                                 of 5 by 5 m up to 5 m, olive green; the homes'
#                                                 yards (Data/Design/Layout/Residence/SampleYard.layout)
#                                                 set one behind each house
#   Data/Gfx/Furniture/Sample/f_gardenbench.sgbin a garden bench of 2.5 by 1.2 m, 0.8 m high,
#                                                 brown, beside the garden tree
# Run from the repository root after configuring the build folder:
#     sh tools/make_sample_decorations.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target sgPlaceholderModel
tool="$build/Platform/Libs/viRiv/SceneGraph/sgPlaceholderModel"
mkdir -p Data/Gfx/Trees/Sample Data/Gfx/Furniture/Sample
"$tool" Data/Gfx/Trees/Sample/t_street.sgbin 30 100 35 -0.3 -0.3 0 0.3 0.3 2 -3 -3 2 3 3 6
"$tool" Data/Gfx/Furniture/Sample/f_streetlamp.sgbin 250 225 110 -0.15 -0.15 0 0.15 0.15 4.5 -1 -1 4.5 1 1 5
"$tool" Data/Gfx/Trees/Sample/t_garden.sgbin 120 150 40 -0.25 -0.25 0 0.25 0.25 1.5 -2.5 -2.5 1.5 2.5 2.5 5
"$tool" Data/Gfx/Furniture/Sample/f_gardenbench.sgbin 140 85 45 -1.25 -0.6 0 1.25 0.6 0.8
