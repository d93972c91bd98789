#!/bin/sh
# Installs what is missing, builds the game and runs it headless from the
# repository root. With no arguments it plays the sample city (the shipped
# Game/StartCity) for 12 game months, one month line each followed by its live line
# (the vehicles, buses and pedestrians on the streets' lanes), with a report line for each
# report the city's first mission receives, and saves it as
# Sample.sav in the per-user saves folder (Game/CityFolder=Saves); after the last
# month it takes the level shot of the city through the camera MAPPY (1024 x 1024,
# on GL, llvmpipe on a bare server, single-threaded so that every run draws the same
# bytes: LP_NUM_THREADS=1) and prints "picture: <path>"; the file is the next
# levelscreenNNNN.png below the per-user pictures folder's Screenshots, with the vehicles of
# its frame beside it in levelscreenNNNN-live.txt; then the
# quick shot of the game camera at the window's size with the bus line and its stops
# shown (the next gamescreenNNNN.png there), printed on a second "picture:" line.
# Without GL it prints "no picture" and the exit code stays the run's. The run is silent
# (Sound/SoundManager/UseSound=0): its months pass in seconds, and a sound playing in real
# time would decide when the street ambiance draws its next numbers from the live layer's
# generator, so that two runs' traffic would part; Sound/SoundManager/UseSound=1 brings it back.
# Arguments are settings (Path/Name=value) passed on to the game after those
# of the sample run; with Platform/QuitAfterFrames=N among them the run is the
# plain start-up of N frames instead (0 = until closed), and with an empty
# Game/StartCity= the start-up of 300 frames without a city.
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
sh tools/configure.sh
cmake --build build --target townforge
frames=0
nocity=0
for argument in "$@"; do
	case "$argument" in
	Platform/QuitAfterFrames=*) frames=1 ;;
	Game/StartCity=) nocity=1 ;;
	esac
done
status=0
if [ "$frames" = 1 ]; then
	build/bin/townforge "$@" || status=$?
elif [ "$nocity" = 1 ]; then
	build/bin/townforge Platform/QuitAfterFrames=300 "$@" || status=$?
else
	LP_NUM_THREADS=1 build/bin/townforge Platform/QuitAfterTurns=12 PluginEngineSim/TurnReport=1 Game/RandomSeed=88 \
		Game/CityFolder=Saves Game/SaveCityAtQuit=Sample.sav Game/LevelShotAtQuit=2 Game/QuickShotAtQuit=1 \
		Application/ScreenWidth=1024 Application/ScreenHeight=1024 Sound/SoundManager/UseSound=0 "$@" || status=$?
fi
logs="${XDG_STATE_HOME:-$HOME/.local/state}/Kestrel Softworks/Townforge/Log"
echo "townforge exited with code $status; its log files are in: $logs"
exit $status
