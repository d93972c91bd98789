#!/bin/sh
# Writes the three tier placeholder models, Data/Gfx/Placeholder/b_aahop_t1.sgbin to _t3.sgbin:
# a unit box each, in the tier's colour (t1 red, t2 green, t3 blue), through the scene graph's
# model writer; the standard foundation block (2 by 2, 2 deep, its top at 0), the sample depot's
# model (16 by 6, 12 high, yellow) and its flat placement model (20 by 10, light blue); the sample city's
# shop (orange, 12 by 12, 8 high, an awning over its front), factory (purple, 12 by 12, 10 high, a
# chimney in its back corner) and town hall (pale stone, 12 by 12, 12 high, a tower over its back
# middle), each in its one colour; and the same boxes as the display objects' test models of a plot's decorations
# (a green tree, a red furniture box) beside their layout file; and the editors' marker models under
# Data/Gfx/Editor: the four dummy models the editor objects name (never loaded: their entries show
# only their marker box), the direction arrow of tracks and plugs (a thin orange bar) and the building
# editor's base box (a grey unit box, scaled to the footprint being edited). Run from the repository root after configuring the build folder:
#     sh tools/make_placeholder_models.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target sgPlaceholderModel
tool="$build/Platform/Libs/viRiv/SceneGraph/sgPlaceholderModel"
mkdir -p Data/Gfx/Placeholder
"$tool" Data/Gfx/Placeholder/b_aahop_t1.sgbin 220 40 40
"$tool" Data/Gfx/Placeholder/b_aahop_t2.sgbin 40 200 60
"$tool" Data/Gfx/Placeholder/b_aahop_t3.sgbin 50 80 230
mkdir -p Data/Gfx/Building Data/Gfx/Buildings/Sample
"$tool" Data/Gfx/Building/b_socle.sgbin 150 130 100 -1 -1 -2 1 1 0
"$tool" Data/Gfx/Buildings/Sample/SampleDepot.sgbin 230 190 40 -8 -3 0 8 3 12
"$tool" Data/Gfx/Buildings/Sample/SampleDepotPlacement.sgbin 80 160 220 -10 -5 0 10 5 0.5
"$tool" Data/Gfx/Buildings/Sample/SampleShop.sgbin 230 130 40 -6 -6 0 6 6 8 -6 -8 3 6 -6 3.5
"$tool" Data/Gfx/Buildings/Sample/SampleFactory.sgbin 140 90 170 -6 -6 0 6 6 10 3 3 10 5 5 18
"$tool" Data/Gfx/Buildings/Sample/SampleTownHall.sgbin 230 220 200 -6 -6 0 6 6 12 -2 2 12 2 6 18
decorations=Game/Dev/GameClient/Display/DisplayObject/tests/data
"$tool" $decorations/decoration_tree.sgbin 40 200 60
"$tool" $decorations/decoration_box.sgbin 220 40 40
mkdir -p Data/Gfx/Editor
"$tool" Data/Gfx/Editor/dummy.sgbin 255 160 0
"$tool" Data/Gfx/Editor/dummy-person.sgbin 255 160 0 -0.3 -0.3 0 0.3 0.3 1.8
"$tool" Data/Gfx/Editor/junction.sgbin 0 200 220
"$tool" Data/Gfx/Editor/track.sgbin 0 160 60 -0.5 -0.5 0 0.5 0.5 1
"$tool" Data/Gfx/Editor/arrow.sgbin 255 120 0 -0.1 0 -0.1 0.1 1 0.1
"$tool" Data/Gfx/Editor/base.sgbin 200 200 200
