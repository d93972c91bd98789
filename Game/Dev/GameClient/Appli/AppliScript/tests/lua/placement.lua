-- The Placement and PlacingZone tables on the game running the test city: the current
-- placement's tool, cost, click count and feedback texts, and the categories of a zone.
fixture{ level = "city", turns = 1 }

local ERROR = 1
local CITY = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
local ZONE = CITY .. "Zones/Categories.class"
local SMOKESTACK = CITY .. "Layers/Smokestack.class"
local ROAD = "Data/Design/Buildings/Construction/Road/r_Road.class"
local SURFACE_ZONE = "Data/Design/Buildings/Construction/Zone/LineZone.class"

-- The file names the entity manager keeps (lower case).
local function file(name)
	return string.lower(CITY .. name)
end
local BARE, HOUSE, OFFICE = file("Bare.class"), file("House.class"), file("Office.class")
local HOTEL, WASTE = file("Hotel.class"), file("WastePlant.class")

case("a_zone_file_not_yet_loaded_is_loaded_and_answered", function()
	eq(false, Test:PrototypeLoaded(ZONE), "the city does not load it")
	eq(3, PlacingZone:GetCategoriesCount(ZONE), "the unnamed default, Small and Large")
	eq(true, Test:PrototypeLoaded(ZONE))
	eq("", PlacingZone:GetCategoryName(ZONE, 0))
	eq("Small", PlacingZone:GetCategoryName(ZONE, 1))
	eq("Large", PlacingZone:GetCategoryName(ZONE, 2))
end)

cases("a_category_index_out_of_range_gives_the_empty_name", { { 3 }, { 4 }, { -1 }, { 1000000 } }, function(row)
	eq("", PlacingZone:GetCategoryName(ZONE, row[1]))
end)

cases("a_zone_without_a_section_answers_empty", { { "" }, { CITY .. "NoSuchZone.class" }, { CITY .. "House.class" } },
	function(row)
	eq(0, PlacingZone:GetCategoriesCount(row[1]))
	eq("", PlacingZone:GetCategoryName(row[1], 0))
	local t = { "kept" }
	PlacingZone:GetPrototypeFilesOfCategory(t, row[1], "Small")
	eq(1, #t)
	eq(false, PlacingZone:FillInfo(row[1], {}))
end)

case("a_zone_file_outside_the_install_folder_is_refused", function()
	local count
	log.expect("is not a relative path inside the install folder", function()
		count = PlacingZone:GetCategoriesCount("/etc/" .. ZONE)
	end, ERROR)
	eq(0, count)
	log.expect("is not a relative path inside the install folder", function()
		count = PlacingZone:GetCategoriesCount("Data/../../" .. ZONE)
	end, ERROR)
	eq(0, count)
end)

case("same_named_categories_form_one_with_each_file_once_in_order", function()
	local info = { stale = { "x" } }
	eq(true, PlacingZone:FillInfo(ZONE, info))
	eq(1, #info[""])
	eq(BARE, info[""][1])
	eq(3, #info.Small, "House, Office, then WastePlant; House only once")
	eq(HOUSE, info.Small[1])
	eq(OFFICE, info.Small[2])
	eq(WASTE, info.Small[3])
	eq(1, #info.Large)
	eq(HOTEL, info.Large[1])
	eq("x", info.stale[1], "other keys are left alone")
end)

case("fill_info_replaces_a_table_under_a_category_name", function()
	local info = { Small = { "old", "older", "oldest", "more" } }
	PlacingZone:FillInfo(ZONE, info)
	eq(3, #info.Small)
	eq(HOUSE, info.Small[1])
end)

case("the_files_of_a_category_are_appended", function()
	local t = { "kept" }
	PlacingZone:GetPrototypeFilesOfCategory(t, ZONE, "Large")
	eq(2, #t)
	eq(HOTEL, t[2])
	PlacingZone:GetPrototypeFilesOfCategory(t, ZONE, "Large")
	eq(3, #t, "a second call appends again")
	eq(HOTEL, t[3])
	local unnamed = {}
	PlacingZone:GetPrototypeFilesOfCategory(unnamed, ZONE, "NoSuchCategory")
	eq(1, #unnamed, "an unknown name gives the first category")
	eq(BARE, unnamed[1])
end)

case("the_placement_table_reads_the_zone_of_an_entity", function()
	eq(0, Placement:GetCategoriesCount(Test:NullHandle()))
	eq(0, Placement:GetCategoriesCount(Test:Forged()))
	eq("", Placement:GetCategoryName(Test:Forged(), 0))
	local t = {}
	Placement:GetPrototypeFilesOfCategory(t, Test:Forged(), "Small")
	eq(0, #t)
	local zone = Entity:GetEntityByID(Test:Spawn(ZONE, 400, 400))
	eq(3, Placement:GetCategoriesCount(zone))
	eq("Large", Placement:GetCategoryName(zone, 2))
	eq("", Placement:GetCategoryName(zone, 3))
	Placement:GetPrototypeFilesOfCategory(t, zone, "Small")
	Placement:GetPrototypeFilesOfCategory(t, zone, "Small")
	eq(6, #t, "doubled")
	eq(WASTE, t[3])
	eq(HOUSE, t[4])
end)

case("nothing_placed_answers_nil_and_none", function()
	Test:ClosePlacement()
	eq(nil, Placement:GetCurrentPlacementName())
	eq(nil, Placement:GetCurrentPrototypeName())
	eq("NONE", Placement:GetCurrentPlacementState())
	eq(0, Placement:GetCurrentClickCount())
	eq(0, Placement:GetCurrentFullCost())
	eq("", tostring(Placement:GetCurrentText()))
	eq("", tostring(Placement:GetCurrentFullText()))
end)

case("the_road_tool_is_named", function()
	eq(true, Test:OpenPlacement(ROAD, 1))
	eq("ROAD", Placement:GetCurrentPlacementName())
	eq(string.lower(ROAD), Placement:GetCurrentPrototypeName())
	eq(1, Placement:GetCurrentClickCount())
	Test:ClosePlacement()
	eq(nil, Placement:GetCurrentPlacementName())
end)

case("the_building_tool_counts_one_click", function()
	eq(true, Test:OpenPlacement(SMOKESTACK))
	eq("BUILDING", Placement:GetCurrentPlacementName())
	eq(string.lower(SMOKESTACK), Placement:GetCurrentPrototypeName())
	eq(1, Placement:GetCurrentClickCount())
end)

cases("a_surface_counts_the_points_placed_so_far", { { 0 }, { 1 }, { 3 }, { 5 } }, function(row)
	eq(true, Test:OpenPlacement(SURFACE_ZONE))
	eq("SURFACE", Placement:GetCurrentPlacementName())
	local points = Test:SetPlacementOutline(row[1])
	eq(points, Placement:GetCurrentClickCount())
	if row[1] > 0 then
		eq(true, points > 0, "the outline holds points")
	end
end)

case("the_feedback_texts_are_the_summarys_after_a_refused_placement", function()
	eq(true, Test:OpenPlacement(SMOKESTACK))
	local status, key, detail, text, full = Test:RefusePlacement()
	eq("ERROR", status)
	eq("ERROR", Placement:GetCurrentPlacementState())
	eq(key, Placement:GetCurrentLocKey())
	eq(true, key ~= "", "a key")
	eq(detail, Placement:GetCurrentShortText())
	eq(tostring(text), tostring(Placement:GetCurrentText()))
	eq(tostring(full), tostring(Placement:GetCurrentFullText()))
	eq(true, #tostring(full) >= #tostring(text), "the full text holds the message")
end)

case("the_result_lists_are_kept_until_a_placement_closes", function()
	Test:ClosePlacement()
	eq(0, Test:ZoneLists())
	local t = {}
	PlacingZone:GetPrototypeFilesOfCategory(t, ZONE, "Large")
	eq(1, Test:ZoneLists(), "built on first use")
	PlacingZone:FillInfo(ZONE, {})
	eq(true, PlacingZone:GetCategoriesCount(SURFACE_ZONE) > 0)
	eq(1, Test:ZoneLists(), "counting needs no list")
	PlacingZone:FillInfo(SURFACE_ZONE, {})
	eq(2, Test:ZoneLists(), "one list per zone")
	eq(true, Test:OpenPlacement(SMOKESTACK))
	eq(2, Test:ZoneLists(), "kept while placing")
	Test:ClosePlacement()
	eq(0, Test:ZoneLists(), "dropped once the placement closed")
	PlacingZone:GetPrototypeFilesOfCategory(t, ZONE, "Large")
	eq(2, #t)
	eq(HOTEL, t[2], "built again, the same files")
end)

case("the_full_cost_is_the_placement_states", function()
	eq(true, Test:OpenPlacement(SMOKESTACK))
	local price = Test:PricePlacement(120)
	eq(true, price > 0, "priced")
	eq(price, Placement:GetCurrentFullCost())
	Test:ClosePlacement()
	eq(0, Placement:GetCurrentFullCost(), "0 once the state was reset")
end)

case("validating_a_building_shows_the_layer_its_prototype_names", function()
	Test:ClearLayerDisplays()
	Layer:AddLayerTexture("pollutionair", "Data/Engine/SimInfosGradient.tga", 1)
	eq(true, Test:OpenPlacement(SMOKESTACK))
	eq(true, Test:ValidatePlacement())
	local shown, current, _, own = Test:LayerDisplay("pollutionair", "LayerTexture")
	eq(true, shown)
	eq("LayerTexture", current)
	eq(true, own, "with the layer's own texture")
end)

case("validating_a_building_that_names_no_layer_shows_nothing", function()
	Test:ClearLayerDisplays()
	eq(true, Test:OpenPlacement(CITY .. "House.class"))
	eq(true, Test:ValidatePlacement())
	local _, current = Test:LayerDisplay("PollutionAir", "LayerTexture")
	eq("", current)
end)
