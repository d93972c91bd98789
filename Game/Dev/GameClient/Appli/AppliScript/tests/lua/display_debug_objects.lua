-- The DisplayDebug switches of the scene objects on the running city: their values in a fresh
-- game, the show-everything call, and each setter changing its own switch alone.
fixture{ level = "city" }

-- Every render switch, the instancing controller's two and the statistics word, as one text.
local function state()
	return Test:RenderSwitches() .. "|" .. Test:InstancingSwitches() .. "|" .. Test:StatsBits()
end

-- The positions at which two texts of the same length differ.
local function changed(a, b)
	local at = {}
	for i = 1, #a do
		if a:sub(i, i) ~= b:sub(i, i) then at[#at + 1] = i end
	end
	return at
end

cases("a_fresh_game_starts_with_the_scene_shown_and_no_boxes", {
	{ "GetShowAll", true },
	{ "GetShowBuilding", true },
	{ "GetBuildingInstancing", true },
	{ "GetBuildingInstancingRenderEnable", true },
	{ "GetBuildingInstancingRenderShadowEnable", true },
	{ "GetShowBuildingBoundings", false },
	{ "GetShowFurnitureBoundings", false },
	{ "GetShowCharacterBoundings", false },
	{ "GetShowVehicleBoundings", false },
	{ "GetShowSurfaceBoundings", false },
	{ "GetDebugRoadBoundings", false },
	{ "GetDebugFurnitureBoxes", false },
	{ "GetDebugForestBoxes", false },
}, function(row)
	eq(row[2], DisplayDebug[row[1]](DisplayDebug), row[1])
end)

-- Each switch pair of the table: the setter turns over its own switch and nothing else.
cases("a_setter_changes_its_own_switch_alone", {
	{ "ShowKdTree", 1 }, { "RenderSim", 1 }, { "DisplayRender", 1 }, { "CullingKdTree", 1 },
	{ "LockFrustum", 1 }, { "RenderByShader", 1 }, { "FlushQueries", 1 }, { "ShowBuilding", 1 },
	{ "BuildingInstancing", 1 }, { "BuildingInstancingRenderEnable", 1 },
	{ "BuildingInstancingRenderShadowEnable", 1 }, { "ShowFundament", 1 }, { "FundamentInstancing", 1 },
	{ "ShowBuildingBoundings", 1 }, { "ShowFurniture", 1 }, { "FurnitureInstancing", 1 },
	{ "DebugFurnitureBoxes", 1 }, { "ShowFurnitureBoundings", 1 }, { "AnimateCharacter", 1 },
	{ "ShowCharacter", 1 }, { "ShowCharacterBoundings", 1 }, { "ShowVehicle", 1 },
	{ "ShowVehicleBoundings", 1 }, { "ShowRoad", 1 }, { "ShowRoadCorner", 1 }, { "ShowRoadDeck", 1 },
	{ "DebugRoadBoundings", 1 }, { "ShowSpeedTree", 1 }, { "ShowCityTrees", 1 }, { "ApplyTreePolicy", 1 },
	{ "DebugForestBoxes", 1 }, { "ShowSurface", 1 }, { "ShowSurfaceBoundings", 1 }, { "ShowLandscape", 1 },
	{ "TestLandscapePicking", 1 }, { "DebugTerraforming", 1 }, { "ShowSky", 1 }, { "Water", 1 },
	{ "RenderCubeMap", 1 }, { "RenderShadow", 1 }, { "RenderShadowFurniture", 1 }, { "ShowQuad", 1 },
	{ "ShowUI", 1 }, { "DoUIUpdate", 1 },
}, function(row)
	local get, set = DisplayDebug["Get" .. row[1]], DisplayDebug["Set" .. row[1]]
	local was = get(DisplayDebug)
	local before = state()
	set(DisplayDebug, not was)
	eq(not was, get(DisplayDebug))
	eq(row[2], #changed(before, state()), "switches changed")
	set(DisplayDebug, was)
	eq(was, get(DisplayDebug))
	eq(before, state())
end)

case("show_all_off_hides_the_set_and_keeps_the_boxes_and_updates", function()
	DisplayDebug:SetShowVehicleBoundings(true)
	local before = state()
	DisplayDebug:SetShowAll(false)
	eq(false, DisplayDebug:GetShowAll())
	eq(false, DisplayDebug:GetShowVehicle())
	eq(true, DisplayDebug:GetShowVehicleBoundings(), "the boxes keep their value")
	eq(true, DisplayDebug:GetDoUIUpdate(), "the interface is still updated")
	eq(false, DisplayDebug:GetShowUI(), "but no longer drawn")
	eq(true, DisplayDebug:GetBuildingInstancing())
	eq(true, DisplayDebug:GetBuildingInstancingRenderEnable())
	eq(25, #changed(before, state()), "the show-everything set")
	DisplayDebug:SetShowAll(true)
	eq(before, state())
end)

case("show_all_off_then_buildings_on_shows_only_the_buildings", function()
	DisplayDebug:SetShowAll(false)
	local hidden = state()
	DisplayDebug:SetShowBuilding(true)
	eq(true, DisplayDebug:GetShowBuilding())
	eq(false, DisplayDebug:GetShowAll(), "single switches do not bring it back")
	for _, kind in ipairs({ "ShowVehicle", "ShowCharacter", "ShowFundament", "ShowFurniture", "ShowRoad",
		"ShowRoadCorner", "ShowRoadDeck", "ShowSpeedTree", "ShowCityTrees", "ShowSurface", "ShowLandscape",
		"ShowSky", "Water" }) do
		eq(false, DisplayDebug["Get" .. kind](DisplayDebug), kind)
	end
	eq(1, #changed(hidden, state()))
end)

cases("a_switch_without_a_reader_changes_only_its_getter", {
	{ "SetShowFundament", "GetShowFundament" },
	{ "SetRenderShadowFurniture", "GetRenderShadowFurniture" },
	{ "SetFundamentInstancing", "GetFundamentInstancing" },
}, function(row)
	local before = state()
	DisplayDebug[row[1]](DisplayDebug, false)
	eq(false, DisplayDebug[row[2]](DisplayDebug))
	eq(1, #changed(before, state()))
end)

cases("a_number_is_no_boolean", {
	{ "SetShowBuilding", 1 },
	{ "SetShowAll", 0 },
	{ "SetBuildingInstancingRenderEnable", 0 },
}, function(row)
	local before = state()
	raises("bad argument", DisplayDebug[row[1]], DisplayDebug, row[2])
	eq(before, state())
	eq(true, DisplayDebug:GetShowBuilding())
end)
