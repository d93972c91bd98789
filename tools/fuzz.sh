#!/bin/sh
# Builds one fuzz harness (build-fuzz/, clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds inside a
# scratch folder, with HOME and the XDG folders pointed there: some readers create and
# delete files where their input points. Seeds are written first by the project's writers.
#   sh tools/fuzz.sh <harness> <seconds>      for example: sh tools/fuzz.sh fuzz_xml 60
# The scratch folder is removed after a clean run and kept (with the finding) otherwise.
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 <harness> <seconds>" >&2
  echo "harnesses: fuzz_pack fuzz_xml fuzz_ini fuzz_loc fuzz_propbin fuzz_propxml fuzz_save fuzz_zip fuzz_logcfg fuzz_packet fuzz_rpc fuzz_image fuzz_m3u fuzz_wav fuzz_tagsearch fuzz_tagmanager fuzz_shader fuzz_movie fuzz_connector fuzz_player fuzz_protorecord fuzz_citysave fuzz_simchunks fuzz_commands fuzz_transport fuzz_budget fuzz_culture fuzz_netapi fuzz_polygon fuzz_fx fuzz_layout_file fuzz_wordfilter fuzz_citymgr fuzz_resourceparams fuzz_light fuzz_budget_agent fuzz_layers fuzz_citizens fuzz_construction fuzz_mesh fuzz_records fuzz_layout_saves fuzz_font fuzz_ground fuzz_particles fuzz_vertexbuffer fuzz_citybonus fuzz_scenenode fuzz_sgbin fuzz_megatile fuzz_networklayers fuzz_foundation fuzz_batchitems fuzz_motion fuzz_shaderparams fuzz_sigraph fuzz_surfaceoperation fuzz_firmstats fuzz_history fuzz_layout_conversion fuzz_section_layouts fuzz_tourism fuzz_expand fuzz_gemsections fuzz_siminfo fuzz_tourstaff fuzz_gemcfg fuzz_scenecreation fuzz_tourismcfg fuzz_gemhistory fuzz_landscape_maps fuzz_displaychunks fuzz_preloading fuzz_landscape_file fuzz_avatar_bones fuzz_environment fuzz_spt fuzz_stars fuzz_avatar_constraints fuzz_roadinstance fuzz_widetext fuzz_water fuzz_skyenv fuzz_iconatlas fuzz_lodfiles fuzz_terraforming fuzz_commercials fuzz_camera_record fuzz_planet fuzz_avatar fuzz_viewsections fuzz_cursorsave fuzz_placementrules fuzz_cameras fuzz_interfacesave fuzz_avatarprs fuzz_regionmap fuzz_editorcfg fuzz_zone_tool fuzz_zone_surfaces fuzz_zone_result fuzz_roadmap_params fuzz_object_surface fuzz_edited_prototype fuzz_live_entries fuzz_live_chunk fuzz_txtlines fuzz_settingsfile fuzz_live_blocs fuzz_live_saynete fuzz_curfiles fuzz_live_ambiances fuzz_live_sampler fuzz_rendermode fuzz_cmdline fuzz_gfxmovie fuzz_mission_file fuzz_objective_state fuzz_chat_decode fuzz_report_file fuzz_script_api" >&2
  exit 2
fi
harness=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TF_FUZZ_BUILD_DIR:-$root/build-fuzz}
cc=${CC:-clang-14}
cxx=${CXX:-clang++-14}

if [ ! -f "$build/build.ninja" ]; then
  CC=$cc CXX=$cxx cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_FUZZ=ON \
    -DTF_BUILD_TESTS=OFF -DTF_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" -j3 --target "$harness" tf_fuzz_seeds

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tffuzz.$harness.XXXXXX")
mkdir -p "$scratch/home" "$scratch/work" "$scratch/corpus" "$scratch/seeds"
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_PICTURES_DIR="$HOME/Pictures"
cd "$scratch/work"
# The seed writer keeps its managers to the end of the process: no leak report for them.
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/tf_fuzz_seeds" "$scratch/seeds"

set +e
"$build/fuzz/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -artifact_prefix="$scratch/" "$scratch/corpus" "$scratch/seeds/$harness"
rc=$?
set -e
cd "$root"
if [ $rc -eq 0 ]; then
  rm -rf "$scratch"
  echo "$harness: no finding in $seconds s"
else
  echo "$harness: finding (exit $rc); input and folder kept in $scratch" >&2
fi
exit $rc
