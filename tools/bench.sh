#!/bin/sh
# Runs the benchmark programs and prints one table of their ratios against their
# targets. A measurement, not a test: it exits 0 whatever it measures.
#   sh tools/bench.sh [filter...]     build if needed, run the programs whose name
#                                     matches a filter (a regular expression
#                                     searched in the name; all without one)
#   sh tools/bench.sh --check [filter] the same, exit 1 when a target is missed
#                                     (a row at its floor or at edge is not
#                                     missed) or a row could not be measured
#   sh tools/bench.sh --cores N ...   pin every program to the same N processors
#                                     (the last N this shell may use), as a
#                                     machine of N cores would run them
#   sh tools/bench.sh --dry-run ...   print the command each program would run
#                                     with, build and run nothing
#   sh tools/bench.sh --list [filter] the programs and rows it knows, no build
#   sh tools/bench.sh --check-lists   exit 1 unless the table, docs/benchmarks.md
#                                     and the build's benchmark programs agree
# Without --cores each program runs pinned (taskset, when present) to as many
# processors as it runs threads: one for most, PROGRAM_CPUS for the programs
# that time a thread split. TF_BENCH_CPU chooses the first of them, else they
# are the last ones this shell may use. Each program runs from the repository
# root TF_BENCH_REPETITIONS times (default 3); a row's figure is the median,
# read from Google Benchmark's JSON output.
# A row with a floor (FLOORS) is "at floor" when it misses its target, its floor
# row (the work the behaviour cannot skip, timed against the same peer) misses
# the target too, and the row stays within FLOOR_MARGIN of that floor (a row of
# FLOOR_TARGETS, whose target is its floor, within its margin of the floor whatever
# the floor measures against the target). A row
# that misses its target by less than 3 % with at least 5 repetitions is "at
# edge". Neither counts as missed.
set -e
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'EOF'
import json, os, re, shutil, subprocess, sys, tempfile

# One row a line: program, kind, benchmark(s), bound, target.
#   cpu A B        A's CPU time over B's (medians)
#   real A B       the same with wall-clock times
#   counter A C    the counter C of benchmark A
#   counters A B C the counter C of A over that of B
#   diff_ns A B    A's CPU time minus B's, in nanoseconds
# bound: max (the figure must stay at or below the target), min (at or above),
# - (no target: the figure is printed only). A benchmark is named by its run
# name (with its arguments, as --benchmark_list_tests prints it).
TABLE = """
appli_command_file_bench cpu BM_ReadCommandFile BM_ParseCommandFile max 2
appli_city_frame_bench counter BM_CityFrameAgainstDirectGl/iterations:20 ratio max 2
appli_city_frame_bench cpu BM_GameFrame BM_DirectFrame - -
appli_frame_passes_bench counter BM_FramePasses/Low ratio max 3
appli_frame_passes_bench counter BM_FramePasses/Low fps min 30
appli_frame_passes_bench counter BM_FramePasses/Medium ratio - -
appli_frame_passes_bench counter BM_FramePasses/High ratio - -
appli_frame_passes_bench counter BM_FramePasses/Low floor_ratio - -
appli_frame_passes_bench counter BM_FramePasses/Low floor_fps - -
appli_prototypes_db_bench cpu ParseClassFiles ReadFromDatabase min 3
appli_prototypes_db_bench cpu ParseClassFiles DigestClassFilesFloor - -
appli_save_scene_bench counter BM_SaveSceneAgainstDeflate ratio max 1.25
budget_agent_bench counter RemoveAgentsInTurn ratio max 2.2
budget_agent_bench counter RemoveAgentsInTurnAfterSetUp ratio - -
budget_agent_bench cpu RemoveAgents40k RemoveAgents20k max 2.2
budget_agent_bench cpu ComputeBudget5k PlainAllFigures5k max 3
budget_agent_bench cpu ComputeBudget5k PlainArrays5k - -
budget_line_bench cpu AccountAddToLine HashMapAdd max 2
building_collision_bench counter BM_BuildingCollisionInTurn ratio max 2
building_collision_bench cpu BM_BuildingCollisionCheck BM_PlainCollisionLoop max 2
building_tolerance_bench counter BM_ToleranceFourThreadsOverSerial speedup min 1.5
camera_update_bench counter BM_CameraUpdateOverPlainInTurn ratio max 2
camera_update_bench counter BM_CameraUpdate allocations_per_update max 0
camera_update_bench cpu BM_CameraUpdate BM_PlainCameraFrame - -
camera_update_bench counter BM_CameraFloorOverPlainInTurn ratio - -
citizen_bench counter LeaveAndDetachedInTurn ratio max 2
citizen_bench counter LeaveAndDetachedInTurnAfterSetUp ratio - -
citizen_bench cpu AllCitizensLeaveCity DisableDetachedCitizens max 2
citizen_bench counter DepartureFloorAndDetachedInTurn ratio - -
citizen_bench cpu DepartureFloor DisableDetachedCitizens - -
citizen_bench cpu ComputeJobStatistics PlainArrayStatistics max 3
citizen_bench cpu ComputeSatisfactionSummaries PlainArrayStatistics max 3
city_bonus_bench cpu BonusManagerFirmProduction HashMapFirmProduction max 2
collision_grid_bench cpu LinearScan GridQuery - -
construction_bench cpu AddRemoveStates20k UnorderedSet20k max 3
construction_bench cpu Update20k PlainFloats20k max 4
core_bench counter BM_XMLReaderOverExpat/manual_time ratio - -
core_bench counter BM_OxMemAgainstMalloc/16 time_ratio - -
core_bench counter BM_OxMemAgainstMalloc/16/real_time/threads:4 throughput_ratio - -
core_bench cpu BM_PackRead BM_ZlibInflate - -
culture_bench cpu CultureVehicleQueries PlainVectorReads max 2
d3d11gl_bench cpu ThroughStandIn DirectGl max 1.3
d3d11gl_bench counter NullClearLargeOverSmallInTurn ratio max 1.5
directxtex_bench cpu SquishBC1 CompressBC1 min 0.9
directxtex_bench cpu SquishBC3 CompressBC3 min 0.9
display_collection_bench cpu CollectionRemove MapIndexErase max 2
display_decoration_bench counter DecorationVisibilityInTurn ratio max 2
display_forest_bench counter ForestRebuildInTurn ratio max 2
display_layout_visibility_bench counter LayoutVisibilityInTurn ratio max 2
display_layout_visibility_bench counter LayoutVisibilityInTurn allocations_per_update max 0
display_object_pool_bench cpu CollectionCreateDestroy ObjectPoolCreateDestroy max 1.5
display_object_pool_bench cpu FloorChainAndHeldMarks ObjectPoolCreateDestroy - -
display_bucketing_bench cpu BucketMeshes SortKeyPointerPairs max 1.5
display_visibility_bench cpu UpdateVisibility EngineCull max 3
dyn_instancing_bench cpu InstancingRefreshAndDraw PlainMatrixCopyAndDraw max 1.5
dyn_instancing_bench cpu PlainTwoCopiesAndDraw PlainMatrixCopyAndDraw - -
expand_bench counter BuilderOverFrontInTurn ratio max 1.5
expand_bench cpu BuilderPlaza20 FrontPlaza20 max 1.5
expand_bench cpu FrontPlaza20 BuilderPlaza20 max 1.5
expand_bench cpu BuilderPlaza80 BuilderPlaza20 max 4.5
expand_bench cpu FrontPlaza80 FrontPlaza20 max 4.5
firm_stats_bench counter FirmPassInTurn ratio max 3
firm_stats_bench cpu FirmPass5k FirmPlainAllFigures5k max 3
firm_stats_bench cpu FirmPass5k FirmPlainArrays5k - -
firm_stats_bench cpu FirmFloorFiguresAndExport5k FirmPlainAllFigures5k - -
forest_preview_bench counter BM_ForestPreviewInTurn ratio max 2
forest_preview_bench cpu BM_ForestPreview BM_PlainScatterLoop max 2
foundation_bench cpu ChainLayout2k SortClearances2k max 5
gamecore_entity_bench cpu LookupThroughMap LookupThroughPattern min 1
gamegraphics_dyngeom_bench cpu ShapesShowFillRender PlainVectorFillUpload max 1.2
gamegraphics_param_bench cpu GameParamsApply GameParamsDirect max 1.3
gamegraphics_tree_bench cpu PrepareRenderVisibleModels PlainLevelsOverArrays max 1.5
gamegraphics_param_bench cpu SetVectorByName SetVectorByHandle min 5
gg_building_cull_bench cpu BuildingCull PlainMetricLoop max 2
gg_far_actor_bench cpu FarActorFill PlainBoxAndQuadLoop max 1.5
gg_far_actor_bench cpu ScatteredNodeWalk PlainBoxAndQuadLoop - -
gg_far_actor_bench cpu ScatteredNodeWalkAndWrite PlainBoxAndQuadLoop - -
gg_kdtree_bench cpu BruteForceSphereLoop KdTreeCull min 3
gg_shadow_bench cpu ShadowManagerFourSplits DirectSplitDraws max 1.3
gg_shadow_bench cpu SceneGraphSplitDrawsFloor DirectSplitDraws - -
gg_shadow_bench cpu ShadowManagerFourSplits SceneGraphSplitDrawsFloor - -
gt_text_bench cpu TextRendererDrawText PlainVectorGlyphUpload max 1.5
graph3d_bench diff_ns DeviceContextDrawIndexed BareDrawIndexedUnderMutex max 50
graph3d_bench cpu VertexCacheFill MemcpyOfTheCacheBytes max 1.5
graph3d_bench cpu MeshPackAndUnpack QuantiseAndBack max 1.2
graph3d_effect_bench cpu HundredEffectsCold HundredEffectsWarmCache min 10
graph3d_font_bench cpu GlyphByGlyphText CachedText min 5
graph3d_megashot_bench cpu PlacedTiles RowCopy max 1.5
graph3d_particle_bench cpu ManagerGradientRow3 MemcmpScan max 2
graph3d_particle_geometry_bench cpu GeometryUnregister VectorErase max 1.5
graph3d_particle_geometry_bench cpu GeometryDynamicUpdate PlainDynamicLoop max 2
graph3d_pick_bench cpu HullPick FlatMollerTrumbore max 1.2
graph3d_shader_bench cpu ShaderApplyParams DirectEffectSets max 1.2
hardware_benchmark_bench counter BM_VertexTestsOverDirectInTurn ratio max 1.3
history_export_bench cpu HistoryExportToLua RawPushAndSetField max 2
landscape_update_bench counter BM_EntityUpdateComputeOverPlainLoop ratio max 3
landscape_update_bench cpu BM_EntityUpdateComputeWithNewRecords BM_PlainHeightLoop - -
layer_bench cpu ShapeLayerRefresh1024 RtreeRefresh1024 max 1.5
layer_bench counters ConvertToBytes1024 ConvertToBytes256 ns_per_cell max 1.25
layer_bench cpu ConvertToBytes1024 PlainFloatToByte1024 max 3
layer_blur_bench cpu BlurPass CopyFourMegabytes max 8
layout_binding_bench cpu InstantiateWithFactory InstantiateWithObjectPool max 1
layout_binding_bench cpu TransformsOfBindings TransformsAsMatrixProducts max 3
layout_choice_bench cpu RebuildWithSearchCache RebuildWithoutSearchCache max 0.1
layout_file_bench counter LoadOverExpatInTurn ratio max 3
layout_file_bench cpu LoadLayoutFiles ParseWithExpat max 3
led_brush_bench cpu BrushTick PlainHeightsAndNormals max 2
live_postprocess_bench counter PostProcessInTurn ratio max 1.5
live_pool_bench counter AcquireReleaseInTurn ratio max 1.5
live_deferred_saynetes_bench counter DeferredSaynetesInTurn ratio max 1.2
live_bloc_bench counter BlocTreesInTurn ratio max 1.5
live_report_form_bench counter LargeFormAgainstSmallForms/iterations:3 ratio max 3
live_context_rescan_bench counter RescanInTurn ratio max 1.5
live_lane_bench counter LanePassInTurn ratio max 1.5
live_lane_bench counter LanePassInTurn allocations max 0
live_binding_bench counter PassageStepInTurn ratio max 2
live_traffic_bench counter TrafficFrameInTurn/2000 ratio max 2.5
live_traffic_bench counter TrafficFrameInTurn/2000 allocations max 0
live_traffic_bench counter TrafficFrameInTurn/10000 ratio max 2.5
live_traffic_bench counter TrafficFrameInTurn/10000 allocations max 0
live_traffic_bench counter TrafficFloorInTurn/2000 ratio - -
live_traffic_bench counter TrafficFloorInTurn/10000 ratio - -
live_pedestrian_bench counter PedestrianLaneInTurn ratio max 0.5
lnd_height_bench counter LandscapeAndPlainInTurn ratio max 1.5
lnd_height_bench cpu LandscapeGetHeight PlainBilinear - -
lnd_terrain_pass_bench cpu TerrainPassRenderer PlainIndexedDraws max 1.3
motion_bench counter MotionAndFlatInTurn ratio max 2
motion_bench cpu MotionChannels FlatKeyArrays - -
netapi_binding_bench cpu BM_ModuleIndexReads BM_HandIndexReads max 2
netapi_binding_bench cpu BM_ModuleAttributeReads BM_HandAttributeReads max 2
network_dispatch_bench counter BM_DispatchOverArgsRead/manual_time ratio max 2
network_dispatch_bench counter BM_TradingContractsOverArgsRead/manual_time ratio max 2
network_dispatch_bench counter BM_MainMenuCitiesForPlanetOverArgsRead/manual_time ratio max 2
network_dispatch_bench counter BM_MainMenuAllCitiesOverArgsRead/manual_time ratio max 2
network_dispatch_bench counter BM_UpdateCityItemsOverArgsRead/manual_time ratio max 2
network_layer_bench cpu BM_SpreadSearch BM_SpreadDijkstra - -
network_layer_bench cpu BM_ComputeDiffusion/100 BM_ComputeDiffusion/50 max 4.5
network_layer_bench cpu BM_ComputeDiffusion/200 BM_ComputeDiffusion/100 max 4.5
network_layer_bench counter BM_DiffusionAndCsrInTurn ratio max 1.5
network_layer_bench counter BM_SpreadFloorAndDijkstraInTurn ratio - -
network_layer_bench counter BM_SpreadAndDijkstraInTurn ratio max 2
network_layer_bench counter BM_SpreadLoggedAndObservedInTurn ratio - -
network_layer_bench cpu BM_DiffusionFloor/100 BM_DiffusionFloor/50 - -
network_layer_bench cpu BM_DiffusionFloor/200 BM_DiffusionFloor/100 - -
network_layer_bench counter BM_DiffusionFloorAndCsrInTurn ratio - -
network_records_bench counter CityList_Write/ratio ratio max 1.2
network_records_bench counter CityList_Read/ratio ratio max 1.2
network_records_bench counter Topology_Write/ratio ratio max 1.2
network_records_bench counter Topology_Read/ratio ratio max 1.2
network_records_bench cpu CityData_Write/netgen CityData_Write/thrift max 1.2
network_records_bench cpu CityData_Read/netgen CityData_Read/thrift max 1.2
network_records_bench cpu SaveMacro_Write/netgen SaveMacro_Write/thrift max 1.2
network_records_bench cpu SaveMacro_Read/netgen SaveMacro_Read/thrift max 1.2
network_records_bench counter CityBatch_ReadCopy/ratio ratio max 1.2
network_records_bench cpu ItemTexts_Read/record ItemTexts_Read/from_chars max 1.5
network_transport_bench counter BM_ReceiveShuffledCompressedMessage ratio max 1.3
network_update_bench cpu PreviewRoadAcrossGrid CommitRoadAcrossGrid max 1
pathfinder_bench counter BM_PFSearchOverDijkstra ratio max 1.5
plot_cutting_bench counter BM_PlotCuttingInTurn ratio max 3
plot_cutting_bench cpu BM_PlotCutting BM_PlainStripOverlapLoop max 3
pluginsim_beach_bench cpu RulesChooseActivitiesForAnHour PlainScoreOverArrays max 2
pluginsim_beach_bench cpu PlainScoreReadingActivitiesFloor PlainScoreOverArrays - -
pluginsim_citizen_bench cpu ComputeCitizenProcess PlainCountdownLoop max 2
pluginsim_firm_bench cpu FirmImmigrationGrid FirmImmigrationScan max 0.1
pluginsim_gembuilding_bench counter ReadBackAndPlainArraysInTurn ratio - -
pluginsim_gembuilding_bench cpu GemBuildingUpdateFromLuaInfo PlainArraysWithSort - -
pluginsim_gembuilding_bench counter ReadBackAndTablesReadInTurn ratio max 1.5
pluginsim_gembuilding_bench counter ReadBackAndRawTablesReadInTurn ratio - -
pluginsim_gembuilding_bench counter RawTablesReadAndPlainArraysInTurn ratio - -
pluginsim_gembuilding_bench counter TablesAndTouristsReadAndPlainArraysInTurn ratio - -
pluginsim_gembuilding_bench cpu PlainReadFromTablesAndTourists PlainArraysWithSort - -
pluginsim_housing_bench cpu FindBestHousingKept FindBestHousingPerZone max 0.2
pluginsim_jobpath_bench counter BM_JobSearchOverDijkstra ratio max 2
pluginsim_layer_bench cpu EnvironmentFunction EnvironmentPlainLoop max 1.2
pluginsim_layer_bench cpu TransportLayerRules TransportLayerShortestPaths max 2
pluginsim_skidomain_bench counter DomainAndPlainInTurn ratio max 2
pluginsim_skidomain_bench cpu DomainAddAndRemoveBuildings PlainRecountOverArrays max 2
pluginsim_skiline_bench cpu SkiLineComputeLevels SkiLinePlainLoop max 1.5
pluginsim_skipath_bench cpu SkiPathChecks PlainSearches max 2
pluginsim_skipath_bench cpu SkiRequestSearchAndWalkFloor PlainSearches - -
pluginsim_skiscript_bench cpu DomainStepWith3000Objects RawLuaTablesWith3000Objects max 1.5
pluginsim_tourism_tables_bench cpu TourismTablesFillAndExport PlainArraysAndLuaTables max 2
pluginsim_traffic_bench cpu UpdateTraficStatsTracks PlainLevelLoop max 1.5
resource_agent_bench counter HashedCheckInTurn ratio max 2.2
resource_agent_bench cpu HashedCheck10k HashedCheck5k max 2.2
resource_agent_bench cpu LinearCheck5k HashedCheck5k min 50
resource_manager_bench counter HashedStepInTurn ratio max 2.2
resource_manager_bench cpu HashedStep10k HashedStep5k max 2.2
resource_manager_bench cpu LinearStep5k HashedStep5k min 20
road_crossing_bench counter BM_RoadSelfCrossingOverPlainLoop ratio max 2
road_crossing_bench cpu BM_RoadSelfCrossingStep BM_PlainSegmentPairLoop max 2
roadmap_interior_bench counter BM_InteriorInsetInTurn ratio max 3
roadmap_interior_bench cpu BM_InteriorInset BM_BoostBufferInset max 3
roadmap_zone_bench counter BM_RoadmapZonePassInTurn ratio max 4
roadmap_zone_bench cpu BM_RoadmapZonePass BM_RoadmapGeneration max 4
route_update_bench counter BM_RouteUpdateInTurn ratio max 2
route_update_bench cpu BM_RouteUpdate BM_RouteUpdatePeer max 2
scenegraph_actor_bench counter ActorAndFlatInTurn ratio max 2
scenegraph_actor_bench cpu ActorUpdate FlatTransforms - -
scenegraph_bench cpu CullAndRenderList FlatSphereFrustum max 3
scenegraph_bench counter WorldMatricesInTurn ratio max 2
scenegraph_bench cpu MovedRootsWorldMatrices ParentIndexProducts max 2
scenegraph_bench counter LoadModelPackOverCacheInTurn ratio min 3
scenegraph_bench cpu LoadModelFromPack LoadModelFromCache min 3
script_dispatch_bench cpu BM_DispatchedTableCall BM_BareCFunction max 1.5
script_rankings_bench cpu RankingProfit5k RankingPlainLoop5k max 2
script_counts_bench cpu CountWaste20k CountWastePlainLoop20k max 2
script_jobstats_bench cpu JobsStats100k JobsPlainLoop100k max 1.5
script_jobstats_bench cpu JobsCostFloor100k JobsPlainLoop100k - -
section_layout_bench cpu RebuildChangedSection RebuildAllSections max 0.3
sim_city_bench counter BM_SampleCityMonth ratio max 20
sim_city_bench counter BM_MonthDisplayedOverBare ratio - -
sim_city_bench counter BM_YearOverStartUp/gl ratio max 2
sim_city_bench counter BM_YearOverStartUp/null ratio - -
sim_city_bench counter BM_YearOverBareYear/null ratio max 1.5
sim_tourism_set_bench cpu BM_TouristSetUpdate BM_PlainVectorUpdate max 2
sim_tourist_records_bench cpu ChunkWriteRead PlainWriteRead max 2
snap_search_bench counter BM_SnapSearchesOverBruteForce ratio max 2
snap_search_bench cpu BM_SnapSearches BM_BruteForceSnapDistances max 2
snap_search_bench cpu BM_SnapSearches BM_PlainSnapDistanceLoop - -
surface_bench real SplitSequential SplitTwoThreads min 1.6
st_tree_lod_bench cpu TreeInstanceLod PlainDistanceLoop max 1.5
su_surface_bench cpu GeometryManagerRegisterUnregister VectorEraseRegisterUnregister max 2
surface_bench counter SplitSidesInTurn ratio min 1.6
surface_bench cpu EarClipping MathTriangulation max 2
surfacegeometry_bench cpu ClipperOffsetOutline OffsetOutline min 1
surfacegeometry_bench cpu BoostIntersects RectIntersects min 1
terraforming_manager_bench counter BM_ManagerGetHeightOverPlainLoop ratio max 3
tourist_activity_bench cpu BM_ActivityBookings BM_PlainActivityArrays max 2
tourist_hotel_bench cpu BM_HotelPasses BM_PlainHotelArrays max 3
tourist_hotel_bench cpu BM_HotelPassesAfterAStayWrite BM_PlainHotelArrays max 3
tourist_hotel_bench counter BM_AfterAStayWriteInTurn ratio max 3
tourist_manager_bench cpu BM_TouristManagerAddRemove BM_PlainVectorAddRemove max 2.5
tourist_manager_bench cpu BM_PlainOrderedAddRemoveFloor BM_PlainVectorAddRemove - -
track_fixup_bench cpu PatchFiling PatchScan max 0.1
traffic_movement_bench cpu MoveActors MovePlainWalkers max 3
transport_frame_bench counter FrameInTurn ratio max 1.5
transport_frame_bench cpu TransportFrame PlainFrameLoop max 1.5
transport_frame_bench cpu FrameWalkFloor PlainFrameLoop - -
transport_frame_bench counter FrameFloorInTurn ratio - -
transport_frame_bench counter RebuildInTurn ratio max 2
transport_frame_bench cpu TransportRebuild PlainRebuildLoop max 2
transport_frame_bench cpu NodeUpdateFloor PlainRebuildLoop - -
transport_lod_bench counter LodInTurn ratio max 1.5
transport_lod_bench cpu LodQuads PlainQuadLoop max 1.5
transport_probe_bench counter ProbeInTurn ratio max 2
transport_probe_bench cpu ProbeInstances PlainGlmProbe max 2
transport_road_buffer_bench counter FrameInTurn ratio max 1.5
transport_road_buffer_bench cpu RoadBufferFrame PlainBucketFrame max 1.5
transport_route_lanes_bench counter LanesInTurn ratio max 3
transport_route_lanes_bench cpu RouteLanes SortSweepColouring max 3
video_bench cpu BM_FrameIntoTexture BM_Memcpy max 2
walk_search_bench counter BM_WalkAndPositionDijkstraInTurn ratio max 2
walk_search_bench cpu BM_PPSearchGrid BM_BoostDijkstraWalkPositions - -
walk_search_bench cpu BM_PPSearchGrid BM_BoostDijkstraWalkGrid - -
zone_house_ground_bench counter BM_ZoneHouseGroundInTurn ratio max 2.5
zoning_factory_bench counter BM_ZoningFactoryInTurn ratio max 1.5
zoning_factory_bench cpu BM_ZoningFactoryElements BM_SynchronizedPoolElements max 1.5
"""

ARITY = {"cpu": 2, "real": 2, "counter": 2, "counters": 3, "diff_ns": 2}


def parse_table():
    rows = []
    for number, line in enumerate(TABLE.strip().splitlines(), 1):
        fields = line.split()
        kind = fields[1] if len(fields) > 1 else ""
        if kind not in ARITY or len(fields) != 2 + ARITY[kind] + 2:
            sys.exit("tools/bench.sh: table line %d does not read: %s" % (number, line))
        names = fields[2:2 + ARITY[kind]]
        bound, target = fields[-2], fields[-1]
        if bound not in ("max", "min", "-") or (bound == "-") != (target == "-"):
            sys.exit("tools/bench.sh: table line %d has a bad bound or target: %s" % (number, line))
        rows.append({"program": fields[0], "kind": kind, "names": names, "bound": bound,
                     "target": None if target == "-" else float(target)})
    return rows


def row_label(row):
    n = row["names"]
    if row["kind"] == "counter":
        return "%s:%s" % (n[0], n[1])
    if row["kind"] == "counters":
        return "%s:%s / %s:%s" % (n[0], n[2], n[1], n[2])
    if row["kind"] == "diff_ns":
        return "%s - %s (ns)" % (n[0], n[1])
    return "%s / %s%s" % (n[0], n[1], " (wall)" if row["kind"] == "real" else "")


def target_label(row):
    if row["target"] is None:
        return "-"
    return ("<= " if row["bound"] == "max" else ">= ") + ("%g" % row["target"])


def print_table(header, lines):
    widths = [max(len(str(x[i])) for x in [header] + lines) for i in range(len(header))]
    for line in [header] + lines:
        print("  ".join(str(v).ljust(w) for v, w in zip(line, widths)).rstrip())


def benchmark_names(row):
    return row["names"][:2] if row["kind"] in ("cpu", "real", "counters", "diff_ns") else row["names"][:1]


def check_lists(rows):
    table = {r["program"] for r in rows}
    docs = set()
    with open("docs/benchmarks.md", encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\|\s*`([A-Za-z0-9_]+)`\s*\|", line)
            if m:
                docs.add(m.group(1))
    declared = set()
    listing = os.path.join(os.environ.get("TF_BUILD_DIR", "build"), "tf_benchmarks.txt")
    if os.path.exists(listing):
        with open(listing) as f:
            declared = {line.split()[0] for line in f if line.strip()}
    elif "TF_BUILD_DIR" in os.environ:
        print("tools/bench.sh: %s missing: configure %s again" % (listing, os.environ["TF_BUILD_DIR"]))
        return 1
    else:
        print("tools/bench.sh: %s missing (written by the configure); comparing the table and the docs only"
              % listing)
    problems = []
    for name in sorted(table - docs):
        problems.append("%s is in the table of tools/bench.sh but not in docs/benchmarks.md" % name)
    for name in sorted(docs - table):
        problems.append("%s is in docs/benchmarks.md but not in the table of tools/bench.sh" % name)
    if declared:
        for name in sorted(declared - table):
            problems.append("%s is a benchmark program of the build missing from the table" % name)
        for name in sorted(table - declared):
            problems.append("%s is in the table but the build declares no such benchmark program" % name)
    for p in problems:
        print(p)
    print("%d programs in the table, %d in docs/benchmarks.md, %d declared by the build: %s"
          % (len(table), len(docs), len(declared), "they agree" if not problems else "they differ"))
    return 1 if problems else 0


def find_programs(build, names):
    found = {}
    for folder, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "CMakeFiles"]
        for f in files:
            if f in names and f not in found:
                path = os.path.join(folder, f)
                if os.access(path, os.X_OK):
                    found[f] = path
    return found


def configure_and_build(build, programs):
    if not os.path.exists(os.path.join(build, "build.ninja")):
        subprocess.run(["cmake", "-S", ".", "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG", "-DTF_UNITY_TESTS=ON", "-DTF_UNITY_LIBS=ON",
                        "-DTF_WERROR=ON"], check=True)
    result = subprocess.run(["cmake", "--build", build, "--target"] + sorted(programs))
    if result.returncode != 0:
        print("tools/bench.sh: the build failed; the programs that exist are run")


# Programs that measure a parallel loop against its serial form, with the
# number of threads they time, each given as many processors.
PROGRAM_CPUS = {"building_tolerance_bench": 4, "surface_bench": 2}

# A row with a target, by program and row label, and the row of the same
# program that times the floor of the same work against the same peer.
FLOORS = {
    ("appli_frame_passes_bench", "BM_FramePasses/Low:ratio"): "BM_FramePasses/Low:floor_ratio",
    ("appli_frame_passes_bench", "BM_FramePasses/Low:fps"): "BM_FramePasses/Low:floor_fps",
    ("camera_update_bench", "BM_CameraUpdateOverPlainInTurn:ratio"): "BM_CameraFloorOverPlainInTurn:ratio",
    ("citizen_bench", "LeaveAndDetachedInTurn:ratio"): "DepartureFloorAndDetachedInTurn:ratio",
    ("citizen_bench", "AllCitizensLeaveCity / DisableDetachedCitizens"): "DepartureFloor / DisableDetachedCitizens",
    ("display_object_pool_bench", "CollectionCreateDestroy / ObjectPoolCreateDestroy"):
        "FloorChainAndHeldMarks / ObjectPoolCreateDestroy",
    ("dyn_instancing_bench", "InstancingRefreshAndDraw / PlainMatrixCopyAndDraw"):
        "PlainTwoCopiesAndDraw / PlainMatrixCopyAndDraw",
    ("firm_stats_bench", "FirmPass5k / FirmPlainAllFigures5k"): "FirmFloorFiguresAndExport5k / FirmPlainAllFigures5k",
    ("gg_far_actor_bench", "FarActorFill / PlainBoxAndQuadLoop"):
        "ScatteredNodeWalkAndWrite / PlainBoxAndQuadLoop",
    ("gg_shadow_bench", "ShadowManagerFourSplits / DirectSplitDraws"): "SceneGraphSplitDrawsFloor / DirectSplitDraws",
    ("live_traffic_bench", "TrafficFrameInTurn/2000:ratio"): "TrafficFloorInTurn/2000:ratio",
    ("live_traffic_bench", "TrafficFrameInTurn/10000:ratio"): "TrafficFloorInTurn/10000:ratio",
    ("network_layer_bench", "BM_SpreadAndDijkstraInTurn:ratio"): "BM_SpreadFloorAndDijkstraInTurn:ratio",
    ("network_layer_bench", "BM_ComputeDiffusion/100 / BM_ComputeDiffusion/50"):
        "BM_DiffusionFloor/100 / BM_DiffusionFloor/50",
    ("network_layer_bench", "BM_ComputeDiffusion/200 / BM_ComputeDiffusion/100"):
        "BM_DiffusionFloor/200 / BM_DiffusionFloor/100",
    ("network_layer_bench", "BM_DiffusionAndCsrInTurn:ratio"): "BM_DiffusionFloorAndCsrInTurn:ratio",
    ("pluginsim_beach_bench", "RulesChooseActivitiesForAnHour / PlainScoreOverArrays"):
        "PlainScoreReadingActivitiesFloor / PlainScoreOverArrays",
    ("pluginsim_skipath_bench", "SkiPathChecks / PlainSearches"): "SkiRequestSearchAndWalkFloor / PlainSearches",
    ("script_jobstats_bench", "JobsStats100k / JobsPlainLoop100k"): "JobsCostFloor100k / JobsPlainLoop100k",
    ("tourist_manager_bench", "BM_TouristManagerAddRemove / BM_PlainVectorAddRemove"):
        "BM_PlainOrderedAddRemoveFloor / BM_PlainVectorAddRemove",
    ("transport_frame_bench", "FrameInTurn:ratio"): "FrameFloorInTurn:ratio",
    ("transport_frame_bench", "TransportFrame / PlainFrameLoop"): "FrameWalkFloor / PlainFrameLoop",
    ("transport_frame_bench", "TransportRebuild / PlainRebuildLoop"): "NodeUpdateFloor / PlainRebuildLoop",
}
FLOOR_MARGIN = 1.1
# Rows whose target lies below the floor of their own work: their target is their floor, and
# they are at floor within this margin of it, whether or not the floor itself meets the written
# target (docs/benchmarks.md says why for each).
FLOOR_TARGETS = {
    ("network_layer_bench", "BM_SpreadAndDijkstraInTurn:ratio"): 1.3,
    ("network_layer_bench", "BM_ComputeDiffusion/100 / BM_ComputeDiffusion/50"): 1.3,
    ("network_layer_bench", "BM_ComputeDiffusion/200 / BM_ComputeDiffusion/100"): 1.3,
    ("dyn_instancing_bench", "InstancingRefreshAndDraw / PlainMatrixCopyAndDraw"): 1.3,
    ("transport_frame_bench", "TransportFrame / PlainFrameLoop"): 1.3,
    ("transport_frame_bench", "FrameInTurn:ratio"): 1.3,
}
# A row that misses its target by less than EDGE_MARGIN, its median taken over at least
# EDGE_REPETITIONS repetitions, is "at edge": the machine's spread, not the code, decides it.
EDGE_MARGIN = 1.03
EDGE_REPETITIONS = 5


def check_floors(rows):
    labels = {(r["program"], row_label(r)): r for r in rows}
    problems = []
    for key in sorted(FLOOR_TARGETS):
        if key not in FLOORS:
            problems.append("FLOOR_TARGETS names %s %s, which has no floor in FLOORS" % key)
    for (program, label), floor in sorted(FLOORS.items()):
        row = labels.get((program, label))
        if row is None or row["target"] is None:
            problems.append("FLOORS names %s %s, which is no row with a target" % (program, label))
        if (program, floor) not in labels:
            problems.append("FLOORS names the floor %s %s, which is no row" % (program, floor))
    return problems


def usable_cpus():
    return sorted(os.sched_getaffinity(0))


def cpu_plan(program, cores):
    """The processors a program is pinned to, and a note when it gets fewer
    than the threads it times."""
    usable = usable_cpus()
    need = PROGRAM_CPUS.get(program, 1)
    if cores:
        chosen = usable[-cores:]
    else:
        first = os.environ.get("TF_BENCH_CPU")
        if first:
            start = usable.index(int(first))
            chosen = (usable[start:] + usable[:start])[:need]
        else:
            chosen = usable[-need:]
    note = None
    if len(chosen) < need:
        note = "%s times %d threads on %d processor%s" % (program, need, len(chosen), "" if len(chosen) == 1 else "s")
    return ",".join(str(c) for c in chosen), note


def check_cpu_options(cores):
    usable = usable_cpus()
    if cores is not None and not 1 <= cores <= len(usable):
        return "--cores %d: this shell may use %d processor%s" % (cores, len(usable), "" if len(usable) == 1 else "s")
    first = os.environ.get("TF_BENCH_CPU")
    if first and (not first.isdigit() or int(first) not in usable):
        return "TF_BENCH_CPU=%s is no processor this shell may use (%s)" % (first, ",".join(map(str, usable)))
    return None


def program_command(path, rows, repetitions, cpus, out):
    names = sorted({n for r in rows for n in benchmark_names(r)})
    pattern = "^(" + "|".join(re.escape(n) for n in names) + ")(/|$)"
    command = [path, "--benchmark_filter=" + pattern, "--benchmark_repetitions=%d" % repetitions,
               "--benchmark_report_aggregates_only=true", "--benchmark_out=" + out,
               "--benchmark_out_format=json"]
    if shutil.which("taskset"):
        command = ["taskset", "-c", cpus] + command
    return command


def run_program(path, rows, repetitions, cpus):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.json")
        command = program_command(path, rows, repetitions, cpus, out)
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            tail = result.stderr.strip().splitlines()[-3:]
            print("tools/bench.sh: %s exited %d%s" % (os.path.basename(path), result.returncode,
                                                      (": " + " / ".join(tail)) if tail else ""))
        try:
            with open(out) as f:
                return json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            return []


def medians(entries):
    table = {}
    for e in entries:
        if e.get("run_type") == "aggregate" and e.get("aggregate_name") != "median":
            continue
        table.setdefault(e.get("run_name", e.get("name")), e)
    return table


def lookup(table, name):
    if name in table:
        return table[name]
    for run, entry in table.items():
        if run.startswith(name + "/"):
            return entry
    return None


NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def measure(row, table):
    entries = [lookup(table, n) for n in benchmark_names(row)]
    if any(e is None for e in entries):
        return None
    kind = row["kind"]
    try:
        if kind == "counter":
            return float(entries[0][row["names"][1]])
        if kind == "counters":
            c = row["names"][2]
            return float(entries[0][c]) / float(entries[1][c])
        field = "real_time" if kind == "real" else "cpu_time"
        a = float(entries[0][field]) * NS.get(entries[0].get("time_unit", "ns"), 1.0)
        b = float(entries[1][field]) * NS.get(entries[1].get("time_unit", "ns"), 1.0)
        return a - b if kind == "diff_ns" else a / b
    except (KeyError, ValueError, ZeroDivisionError):
        return None


def verdict(row, value, floor=None, repetitions=0, margin=FLOOR_MARGIN, on_floor=False):
    if value is None:
        return "not measured"
    if row["target"] is None:
        return "-"

    def meets(v):
        return v <= row["target"] if row["bound"] == "max" else v >= row["target"]

    if meets(value):
        return "met"
    # A row whose target is its floor (on_floor, FLOOR_TARGETS) is judged on the floor alone, also
    # when the floor happens to meet the written target.
    if floor is not None and (on_floor or not meets(floor)):
        near = value <= floor * margin if row["bound"] == "max" else value >= floor / margin
        if near:
            return "at floor"
    if repetitions >= EDGE_REPETITIONS:
        edge = value <= row["target"] * EDGE_MARGIN if row["bound"] == "max" else value >= row["target"] / EDGE_MARGIN
        if edge:
            return "at edge"
    return "missed"


def main(argv):
    rows = parse_table()
    mode, rest, cores, dry_run = "run", [], None, False
    args = list(argv)
    while args:
        a = args.pop(0)
        if a in ("--list", "--check", "--check-lists"):
            mode = a[2:]
        elif a == "--dry-run":
            dry_run = True
        elif a == "--cores" or a.startswith("--cores="):
            value = a.split("=", 1)[1] if "=" in a else (args.pop(0) if args else "")
            if not value.isdigit():
                print("tools/bench.sh: --cores takes a number of processors, not \"%s\"" % value)
                return 1
            cores = int(value)
        elif a in ("-h", "--help"):
            print(open("tools/bench.sh").read().split("set -e")[0])
            return 0
        else:
            rest.append(a)
    if mode == "check-lists":
        problems = check_floors(rows)
        for p in problems:
            print(p)
        return check_lists(rows) or (1 if problems else 0)
    try:
        filters = [re.compile(f) for f in rest]
    except re.error as e:
        print("tools/bench.sh: the filter does not read as a regular expression: %s" % e)
        return 1
    wanted = [r for r in rows if not filters or any(f.search(r["program"]) for f in filters)]
    if not wanted:
        print("tools/bench.sh: no program matches %s; sh tools/bench.sh --list shows them" % " ".join(rest))
        return 1 if mode == "check" else 0
    if mode == "list":
        print_table(["program", "row", "target"], [[r["program"], row_label(r), target_label(r)] for r in wanted])
        print("%d rows of %d programs" % (len(wanted), len({r["program"] for r in wanted})))
        return 0
    problem = check_cpu_options(cores)
    if problem:
        print("tools/bench.sh: " + problem)
        return 1
    build = os.environ.get("TF_BUILD_DIR", "build")
    programs = sorted({r["program"] for r in wanted})
    repetitions = int(os.environ.get("TF_BENCH_REPETITIONS", "3"))
    if dry_run:
        paths = find_programs(build, set(programs)) if os.path.isdir(build) else {}
        for program in programs:
            cpus, note = cpu_plan(program, cores)
            mine = [r for r in wanted if r["program"] == program]
            command = program_command(paths.get(program, program), mine, repetitions, cpus, "<out.json>")
            print(" ".join(command))
            if note:
                print("note: " + note)
        return 0
    configure_and_build(build, programs)
    paths = find_programs(build, set(programs))
    start = os.getloadavg()
    pinning = ("%d processors for every program" % cores if cores else "one processor a thread") \
        if shutil.which("taskset") else "not pinned (no taskset)"
    print("load average at the start: %.2f %.2f %.2f; %s; %d repetitions" % (start + (pinning, repetitions)))
    lines, missed = [], 0
    for program in programs:
        mine = [r for r in wanted if r["program"] == program]
        table = {}
        if program in paths:
            cpus, note = cpu_plan(program, cores)
            print("running %s on processor%s %s%s" % (program, "s" if "," in cpus else "", cpus,
                                                      "; " + note if note else ""), flush=True)
            table = medians(run_program(paths[program], mine, repetitions, cpus))
        else:
            print("tools/bench.sh: %s was not built" % program)
        values = {row_label(r): measure(r, table) for r in mine}
        for r in mine:
            value = values[row_label(r)]
            floor_label = FLOORS.get((program, row_label(r)))
            floor = values.get(floor_label) if floor_label else None
            on_floor = (program, row_label(r)) in FLOOR_TARGETS
            margin = FLOOR_TARGETS.get((program, row_label(r)), FLOOR_MARGIN)
            v = verdict(r, value, floor, repetitions, margin, on_floor)
            missed += v in ("missed", "not measured")
            lines.append([program, row_label(r), "-" if value is None else "%.3g" % value, target_label(r),
                          "-" if floor is None else "%.3g" % floor, v])
    end = os.getloadavg()
    print()
    print_table(["program", "row", "median", "target", "floor", "verdict"], lines)
    print("load average at the start %.2f, at the end %.2f (1 minute)" % (start[0], end[0]))
    print("%d rows, %d missed or not measured" % (len(lines), missed))
    return 1 if mode == "check" and missed else 0


sys.exit(main(sys.argv[1:]))
EOF
