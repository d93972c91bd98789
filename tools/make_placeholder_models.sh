#!/bin/sh
# Writes the three tier placeholder models, Data/Gfx/Placeholder/b_aahop_t1.sgbin to _t3.sgbin:
# a unit box each, in the tier's colour (t1 red, t2 green, t3 blue), through the scene graph's
# model writer; and the same boxes as the display objects' test models of a plot's decorations
# (a green tree, a red furniture box) beside their layout file. Run from the repository root after configuring the build folder:
#     sh tools/make_placeholder_models.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target sgPlaceholderModel
tool="$build/Platform/Libs/viRiv/SceneGraph/sgPlaceholderModel"
mkdir -p Data/Gfx/Placeholder
"$tool" Data/Gfx/Placeholder/b_aahop_t1.sgbin 220 40 40
"$tool" Data/Gfx/Placeholder/b_aahop_t2.sgbin 40 200 60
"$tool" Data/Gfx/Placeholder/b_aahop_t3.sgbin 50 80 230
decorations=Game/Dev/GameClient/Display/DisplayObject/tests/data
"$tool" $decorations/decoration_tree.sgbin 40 200 60
"$tool" $decorations/decoration_box.sgbin 220 40 40
