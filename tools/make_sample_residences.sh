#!/bin/sh
# Writes the models of the sample city's residences, Data/Gfx/Buildings/Sample/ResidenceR1.sgbin
# to ResidenceR4.sgbin, one a richness level (the class files of Data/Design/Buildings/Residence
# name them): a house body and a flat roof over it, both in the level's colour (one mesh: a
# building takes its model's meshes for its levels of detail), through the scene graph's
# placeholder model writer. Sizes come from the
# footprint (16 by 16 m, what fits between the sample's plots 30 m apart): the body stands 1 m
# inside it, the roof covers all of it, 1.5 m thick; the richer the level, the taller the body.
# And ResidencePlaceholder.sgbin, the grey box the classes name for a model that is missing or damaged,
# and House.sgbin, the house the Build menu places and the box zones fill their plots with
# (Data/Design/Buildings/Residence/House.class), from that class's collision shape.
# Run from the repository root after configuring the build folder:
#     sh tools/make_sample_residences.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target sgPlaceholderModel
tool="$build/Platform/Libs/viRiv/SceneGraph/sgPlaceholderModel"
width=16
depth=16
mkdir -p Data/Gfx/Buildings/Sample
# level, body height, colour
house() {
	x=$(awk "BEGIN { print $width / 2 }")
	y=$(awk "BEGIN { print $depth / 2 }")
	bx=$(awk "BEGIN { print $x - 1 }")
	by=$(awk "BEGIN { print $y - 1 }")
	top=$(awk "BEGIN { print $2 + 1.5 }")
	"$tool" "Data/Gfx/Buildings/Sample/Residence$1.sgbin" $3 $4 $5 -$bx -$by 0 $bx $by $2 \
		-$x -$y $2 $x $y $top
}
house R1 5 200 70 50
house R2 6 220 160 30
house R3 8 40 120 210
house R4 10 150 60 190
# The box drawn when a residence's model is missing or damaged: grey, the body's size, 5 m high.
"$tool" Data/Gfx/Buildings/Sample/ResidencePlaceholder.sgbin 128 128 128 -7 -7 0 7 7 5
# The house of House.class, its collision shape's 10 by 10 m and 8 m high: the body 0.5 m inside the
# footprint, 6.5 m high, and a roof over all of it up to 8 m.
"$tool" Data/Gfx/Buildings/Sample/House.sgbin 210 150 90 -4.5 -4.5 0 4.5 4.5 6.5 -5 -5 6.5 5 5 8
