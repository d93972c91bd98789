#!/bin/sh
# Writes the models and the motions of the people and props the sample shop's layout
# (Data/Design/Layout/SampleShop.layout) sets at its door, one flat colour a model, through the
# scene graph's placeholder model writer and the avatar's idle and walk motion writer:
#   Data/Gfx/Actors/Sample/Bench.sgbin    a bench of 2.4 by 1 m, 1 m high, yellow
#   Data/Gfx/Actors/Sample/Lamp.sgbin     a lamp post of 0.6 by 0.6 m, 4 m high, grey
#   Data/Gfx/Actors/Sample/Car.sgbin      a car of 2 by 4 m, 1.6 m high, cyan
#   Data/Gfx/Actors/Sample/Walker.sgbin   a person of 0.8 by 0.8 m, 1.8 m high, magenta
#   Data/Gfx/Actors/Sample/Clerk.sgbin    the ShopTalk scene's own person, orange
#   Data/Gfx/Actors/Sample/idle.motion    the loop the two people play while they stand
#   Data/Gfx/Vehicles/Sample/v_bus.sgbin  the sample city's bus of 2.5 by 12 m, 3.2 m high, orange
#   Data/Gfx/Character/c_ma_gen1.sgbin    the sample city's walker, a magenta person of 1.8 m
#   Data/Gfx/Animation/a_ma_gen_idle1.motion, a_ma_gen_walk1.motion  the walker's "idle" loop
#                                         and its "walk" loop of two steps (the body rising and
#                                         swaying at each stride)
# Run from the repository root after configuring the build folder:
#     sh tools/make_live_sample.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target sgPlaceholderModel ggMakeIdleMotion
model="$build/Platform/Libs/viRiv/SceneGraph/sgPlaceholderModel"
out=Data/Gfx/Actors/Sample
mkdir -p "$out"
"$model" $out/Bench.sgbin 230 200 40 -1.2 -0.5 0 1.2 0.5 1
"$model" $out/Lamp.sgbin 150 150 150 -0.3 -0.3 0 0.3 0.3 4
"$model" $out/Car.sgbin 40 200 220 -1 -2 0 1 2 1.6
"$model" $out/Walker.sgbin 220 40 200 -0.4 -0.4 0 0.4 0.4 1.8
"$model" $out/Clerk.sgbin 255 140 0 -0.4 -0.4 0 0.4 0.4 1.8
"$model" Data/Gfx/Vehicles/Sample/v_bus.sgbin 240 120 20 -1.25 -6 0 1.25 6 3.2
mkdir -p Data/Gfx/Character
"$model" Data/Gfx/Character/c_ma_gen1.sgbin 220 40 200 -0.4 -0.4 0 0.4 0.4 1.8
motion=$(mktemp -d "${TMPDIR:-/tmp}/live_sample.XXXXXX")
trap 'rm -rf "$motion"' EXIT
"$build/Game/Dev/GameGraphics/ggMakeIdleMotion" "$motion"
mv "$motion/Idle_Avatar.motion" $out/idle.motion
cp $out/idle.motion Data/Gfx/Animation/a_ma_gen_idle1.motion
mv "$motion/Walk_Avatar.motion" Data/Gfx/Animation/a_ma_gen_walk1.motion
