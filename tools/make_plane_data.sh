#!/bin/sh
# Writes the airliners that fly over the city and their smoke trail:
#   Data/Gfx/Vehicles/Plane/LargeAirplane.sgbin   a fuselage 40 m long (along y, nose towards -y)
#                                                 under wings 36 m across, pale grey-blue
#   Data/Gfx/Vehicles/Plane/MediumAirplane.sgbin  a fuselage 28 m long under wings 24 m across,
#                                                 white with a red tint
#   Data/Gfx/Particles/Plane_trail.particles      the smoke puffs left at the wing tips
# The models go through the scene graph's placeholder model writer (one colour a model), the
# trail through the particle manager's writer. Run from the repository root after configuring
# the build folder:
#     sh tools/make_plane_data.sh [build folder]
set -e
build="${1:-build}"
cmake --build "$build" --target sgPlaceholderModel lmcMakePlaneTrail
model="$build/Platform/Libs/viRiv/SceneGraph/sgPlaceholderModel"
mkdir -p Data/Gfx/Vehicles/Plane Data/Gfx/Particles
"$model" Data/Gfx/Vehicles/Plane/LargeAirplane.sgbin 200 210 230 -2 -20 -2 2 20 2 -18 -3 -0.5 18 3 0.5
"$model" Data/Gfx/Vehicles/Plane/MediumAirplane.sgbin 235 200 195 -1.5 -14 -1.5 1.5 14 1.5 -12 -2 -0.4 12 2 0.4
"$build/Game/Dev/GameClient/Live/lmcMakePlaneTrail" Data/Gfx/Particles
