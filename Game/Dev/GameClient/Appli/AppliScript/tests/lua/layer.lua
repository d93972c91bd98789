-- The Layer table on the game running the test city: values and gradients of the data
-- layers, the shapes under a point, layers made at run time, and what the layer, track and
-- path displays show.
fixture{ level = "city", turns = 1 }

local ERROR = 1
local ASSERT = 2
local ARRAY, SHAPE, BITMAP = 0, 1, 7
local SMOKESTACK = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Layers/Smokestack.class"
local TEXTURE = "Data/Engine/SimInfosGradient.tga"

-- A smokestack standing at (x, y), its shapes filed at that place: its handle and ID.
local function smokestack(x, y)
	local id = Test:Spawn(SMOKESTACK, x, y)
	eq(1, Test:RefileShapes(id), "one shape")
	return Entity:GetEntityByID(id), id
end

case("a_missing_layer_answers_its_fallbacks", function()
	eq(0, Layer:GetValue("NoSuchLayer", 0, 0, 0))
	eq(-1, Layer:GetGradient("NoSuchLayer"))
	eq(0, #log.during(function() Layer:SetGradient("NoSuchLayer", 128) end), "no report")
	eq(nil, Test:LayerGradient("NoSuchLayer"), "no layer was made")
	eq(false, Layer:IsLayerExist("NoSuchLayer"))
	local h = smokestack(0, 200)
	eq(0, Layer:GetValueBuilding("NoSuchLayer", h))
	eq(0, Layer:GetValueBuilding("PollutionAir", Test:Forged()), "a forged entity")
	eq(0, Layer:GetValueBuilding("PollutionAir", Test:NullHandle()), "no entity")
end)

local wholes = { { 0 }, { 1 }, { 254 }, { 255 } }
for v = 10, 250, 10 do
	wholes[#wholes + 1] = { v }
end
cases("a_whole_gradient_reads_back", wholes, function(row)
	local v = row[1]
	Layer:SetGradient("PollutionAir", v)
	near(v / 255, Test:LayerGradient("PollutionAir"), 1e-7, "stored as value / 255")
	eq(v, Layer:GetGradient("PollutionAir"))
	-- Every whole value of the decade reads back as well.
	for w = v, math.min(v + 9, 255) do
		Layer:SetGradient("PollutionAir", w)
		eq(w, Layer:GetGradient("PollutionAir"), "the value " .. w)
	end
end)

cases("a_new_bitmap_layer_takes_the_gradient_in_either_form",
	{ { 1, 1 / 255 }, { 0.5, 0.5 }, { 255, 1 }, { 51, 0.2 } }, function(row)
	Layer:AddLayerTexture("ScriptBitmap", TEXTURE, row[1])
	eq(BITMAP, Test:LayerKind("ScriptBitmap"))
	near(row[2], Test:LayerGradient("ScriptBitmap"), 1e-7)
	eq("", Test:LayerResource("ScriptBitmap"), "no associated resource")
	-- A second call reloads the same layer with the new gradient.
	Layer:AddLayerTexture("ScriptBitmap", TEXTURE, 0.25)
	near(0.25, Test:LayerGradient("ScriptBitmap"), 1e-7)
end)

case("a_gradient_that_is_no_number_is_taken_as_0", function()
	log.expect("not a finite number", function() Layer:AddLayerTexture("ScriptBitmap", TEXTURE, 0 / 0) end, ERROR)
	eq(0, Test:LayerGradient("ScriptBitmap"))
	eq(0, Layer:GetGradient("ScriptBitmap"))
	log.expect("not a finite number", function()
		Layer:AddLayerArray("ScriptArray", "", 1 / 0, 4, 1, false)
	end, ERROR)
	eq(0, Test:LayerGradient("ScriptArray"))
	Layer:AddLayerTexture("ScriptBitmap", TEXTURE, 3e38)
	eq(2147483647, Layer:GetGradient("ScriptBitmap"), "a gradient no integer holds reads as the bound")
end)

case("a_bitmap_layer_needs_a_texture_inside_the_data_folder", function()
	log.expect("not a relative path inside Data/", function()
		Layer:AddLayerTexture("EscapingBitmap", "/etc/passwd", 1)
	end, ERROR)
	eq(nil, Test:LayerKind("EscapingBitmap"))
	log.expect("not a relative path inside Data/", function()
		Layer:AddLayerTexture("EscapingBitmap", "Data/../../secret.tga", 1)
	end, ERROR)
	eq(nil, Test:LayerKind("EscapingBitmap"))
end)

case("a_bitmap_over_a_layer_of_another_kind_is_refused", function()
	log.expect("invalid pointer!", function() Layer:AddLayerTexture("PollutionAir", TEXTURE, 1) end, ASSERT)
	eq(SHAPE, Test:LayerKind("PollutionAir"), "the layer keeps its kind")
end)

cases("a_planet_resource_texture_is_added_for_a_listed_resource",
	{ { false, {}, true }, { true, { "Oil", "Gas" }, true }, { true, { "Gas" }, false }, { true, {}, false } },
	function(row)
	Test:RestrictPlanetResources(row[1], row[2])
	Layer:AddLayerTexturePlanetResource("PlanetOil", TEXTURE, 0.5, "Oil")
	if row[3] then
		eq(BITMAP, Test:LayerKind("PlanetOil"))
		near(0.5, Test:LayerGradient("PlanetOil"), 1e-7)
		eq("Oil", Test:LayerResource("PlanetOil"), "the layer's associated resource")
	else
		eq(nil, Test:LayerKind("PlanetOil"), "skipped")
	end
end)

case("the_shapes_under_a_point_are_appended", function()
	local h, id = smokestack(-300, 300)
	local shape = Test:EntityShape(id, 1)
	local t = { "kept" }
	Layer:GetShapeUnderPosition(t, "PollutionAir", -300, 330, 0)
	eq(2, #t)
	eq("kept", t[1])
	eq(shape, t[2])
	Layer:GetShapeUnderPosition(t, "PollutionAir", -300, 330, 1000)
	eq(3, #t, "a second call appends again, z plays no part")
	eq(shape, t[3])
	Layer:GetShapeUnderPosition(t, "PollutionAir", -300, 450, 0)
	eq(3, #t, "a point on no shape leaves the table")
	eq(h, Layer:GetShapeEntity(shape))
	near(40, Layer:GetShapeInfluence(shape, -300, 300, 0), 1e-5, "the full influence at the centre")
	near(28, Layer:GetShapeInfluence(shape, -300, 330, 0), 1e-4, "less away from it")
	near(40, Layer:GetValue("PollutionAir", -300, 300, 0), 1e-5, "the layer's value at the centre")
	near(28, Layer:GetValue("PollutionAir", -300, 330, 0), 1e-4, "less away from it")
end)

case("a_point_outside_the_world_reads_the_border_cell", function()
	local h = smokestack(990, 0)
	local t = {}
	Layer:GetShapeUnderPosition(t, "PollutionAir", 1060, 0, 0)
	eq(1, #t, "the circle reaches over the border")
	eq(h, Layer:GetShapeEntity(t[1]))
end)

case("shapes_are_looked_up_only_in_shape_layers", function()
	local t = { "kept" }
	log.expect("is not a valid layer type (<ARRAY>)", function()
		Layer:GetShapeUnderPosition(t, "Array_PollutionAir", 0, 0, 0)
	end, ERROR)
	eq(1, #t, "unchanged")
	log.expect("Layer <NoSuchLayer> not found or invalid layer type", function()
		Layer:GetShapeUnderPosition(t, "NoSuchLayer", 0, 0, 0)
	end, ERROR)
	eq(1, #t, "unchanged")
end)

cases("a_handle_of_no_shape_is_refused", { { "null" }, { "forged" }, { "entity" } }, function(row)
	local h = row[1] == "null" and Test:NullHandle() or (row[1] == "forged" and Test:Forged() or smokestack(0, 0))
	local influence
	log.expect("shape parameter is null", function() influence = Layer:GetShapeInfluence(h, 0, 0, 0) end, ASSERT)
	eq(0, influence)
	local entity
	log.expect("shape parameter is null", function() entity = Layer:GetShapeEntity(h) end, ASSERT)
	eq(Test:NullHandle(), entity)
end)

case("layer_names_ignore_case_and_the_list_leaves_out_the_heightmap", function()
	eq(true, Layer:IsLayerExist("pollutionair"))
	eq(true, Layer:IsLayerExist("POLLUTIONAIR"))
	Layer:AddLayerTexture("heightmap", TEXTURE, 1)
	local t = { "kept" }
	Layer:GetLayerNameList(t)
	eq("kept", t[1])
	local seen = {}
	for i = 2, #t do
		seen[t[i]] = (seen[t[i]] or 0) + 1
	end
	eq(nil, seen["Heightmap"], "the heightmap is not listed")
	eq(1, seen["heightmap"], "a layer named so in another case is")
	eq(1, seen["PollutionAir"])
	eq(1, seen["Array_PollutionAir"])
end)

case("entity_layer_names_come_from_the_prototype", function()
	local h = smokestack(0, 250)
	eq("PollutionAir", Layer:GetEntitySelectionLayerName(h))
	eq("pollutionair", Layer:GetEntityPlacementLayerName(h))
	local road = Entity:GetEntityByID(Test:FindEntityOfType("ROADLINE"))
	eq("", Layer:GetEntitySelectionLayerName(road), "no DISPLAY layer")
	eq("", Layer:GetEntityPlacementLayerName(road), "no PLACEMENT layer")
end)

cases("a_pointer_that_is_no_entity_gives_the_empty_name",
	{ { "GetEntitySelectionLayerName" }, { "GetEntityPlacementLayerName" } }, function(row)
	local name
	log.expect("GetEntityInfo: invalid Entity", function() name = Layer[row[1]](Layer, Test:Forged()) end, ERROR)
	eq("", name)
end)

case("the_selected_building_is_read_at_its_position", function()
	local h = smokestack(300, -300)
	Entity:SetVectorEntSelected({ h })
	near(40, Layer:GetLayerValueForSelectedBuilding("PollutionAir"), 1e-5)
	near(40, Layer:GetValueBuilding("PollutionAir", h), 1e-5)
	eq(0, Layer:GetLayerValueForSelectedBuilding("NoSuchLayer"))
	Entity:SetVectorEntSelected({})
	eq(0, Layer:GetLayerValueForSelectedBuilding("PollutionAir"), "no selection")
end)

case("an_array_layer_is_rebuilt_only_for_another_size", function()
	Layer:AddLayerArray("ScriptArray", "PollutionAir", 255, 16, 3, true)
	eq(ARRAY, Test:LayerKind("ScriptArray"))
	near(1, Test:LayerGradient("ScriptArray"), 1e-7)
	local w, h, modulo = Test:ArraySize("ScriptArray")
	eq(16, w)
	eq(16, h)
	eq(3, modulo)
	Test:SetArrayCell("ScriptArray", 2, 3, 7.5)
	Layer:AddLayerArray("ScriptArray", "PollutionAir", 0.5, 16, 5, false)
	eq(7.5, Test:ArrayCell("ScriptArray", 2, 3), "the same size keeps the grid")
	near(0.5, Test:LayerGradient("ScriptArray"), 1e-7, "but takes the new settings")
	w, h, modulo = Test:ArraySize("ScriptArray")
	eq(5, modulo)
	Layer:AddLayerArray("ScriptArray", "PollutionAir", 0.5, 32, 5, false)
	w, h = Test:ArraySize("ScriptArray")
	eq(32, w)
	eq(32, h)
	eq(0, Test:ArrayCell("ScriptArray", 2, 3), "another size rebuilds the grid at 0")
end)

cases("an_array_size_the_script_cannot_have_is_refused", { { 0 }, { -4 }, { 8193 } }, function(row)
	log.expect("is not from 1 to 8192", function()
		Layer:AddLayerArray("BadArray", "PollutionAir", 1, row[1], 1, false)
	end, ERROR)
	eq(nil, Test:LayerKind("BadArray"))
end)

case("an_array_over_a_layer_of_another_kind_is_refused", function()
	log.expect("invalid pointer!", function() Layer:AddLayerArray("PollutionAir", "", 1, 8, 1, false) end, ASSERT)
	eq(SHAPE, Test:LayerKind("PollutionAir"))
end)

cases("forcing_an_update_recomputes_only_array_and_transport_layers",
	{ { "Array_PollutionAir", true }, { "TLayerComp0", true }, { "PollutionAir", false }, { "ScriptBitmap", false } },
	function(row)
	Layer:AddLayerTexture("ScriptBitmap", TEXTURE, 1)
	Test:SetLayerDuration(row[1], -1)
	Layer:ForceUpdateLayer(row[1])
	eq(row[2], Test:LayerDuration(row[1]) >= 0, "the duration was measured")
	eq(0, #log.during(function() Layer:ForceUpdateLayer("NoSuchLayer") end))
end)

case("a_deleted_layer_is_gone", function()
	Layer:AddLayerTexture("ScriptBitmap", TEXTURE, 1)
	eq(true, Layer:IsLayerExist("ScriptBitmap"))
	Layer:DeleteLayer("ScriptBitmap")
	eq(false, Layer:IsLayerExist("ScriptBitmap"))
	eq(0, #log.during(function() Layer:DeleteLayer("ScriptBitmap") end), "deleting again does nothing")
end)

case("a_bitmap_layer_is_shown_with_its_own_texture", function()
	Test:ClearLayerDisplays()
	Layer:AddLayerTexture("ScriptBitmap", TEXTURE, 102)
	Layer:DisplayLayerTexture("ScriptBitmap")
	local shown, current, gradient, own = Test:LayerDisplay("ScriptBitmap", "LayerTexture")
	eq(true, shown)
	eq("LayerTexture", current)
	near(0.4, gradient, 1e-7, "the layer's gradient")
	eq(true, own, "the renderer holds the layer's texture")
end)

cases("a_layer_of_another_kind_is_not_shown", { { "PollutionAir" }, { "Array_PollutionAir" }, { "NoSuchLayer" } },
	function(row)
	Test:ClearLayerDisplays()
	Layer:DisplayLayerTexture(row[1])
	local shown, current, gradient = Test:LayerDisplay(row[1], "LayerTexture")
	eq(false, shown)
	eq("", current)
	eq(0, gradient)
end)

case("the_test_display_needs_the_environment_layer", function()
	Test:ClearLayerDisplays()
	Layer:DisplayLayerTest()
	local shown, current, gradient, _, texture, width = Test:LayerDisplay("Environment", "LayerTexture")
	eq("Data/Engine/minigrid.tga", texture, "the test grid")
	eq(64, width, "loaded from its file")
	eq(true, shown)
	eq("LayerTexture", current)
	eq(0.5, gradient)
	Test:ClearLayerDisplays()
	Layer:DeleteLayer("Environment")
	Layer:DisplayLayerTest()
	shown, current, gradient = Test:LayerDisplay("Environment", "LayerTexture")
	eq(false, shown, "nothing is shown")
	eq("", current)
	eq(0.5, gradient, "the gradient is set all the same")
end)

case("the_track_display_takes_a_filter_and_an_empty_name_hides_it", function()
	Layer:DisplayTrack("Traffic", true)
	eq("Traffic", Test:TrackFilter())
	Layer:DisplayTrack("NoSuchFilter", false)
	eq("Traffic", Test:TrackFilter(), "an unknown name keeps the current filter")
	Layer:DisplayTrack("Paths", false)
	eq("Paths", Test:TrackFilter())
	Layer:DisplayTrack("", true)
	eq(nil, Test:TrackFilter(), "hidden")
end)

cases("the_path_display_takes_a_vehicle_type",
	{ { "Car", true }, { "Bus", true }, { "Residential", false }, { "NoSuchTag", false } }, function(row)
	Test:SetPathVehicleType(77)
	eq(0, #log.during(function() Layer:DisplayPath(row[1]) end), "no report")
	local kind = Test:PathVehicleType()
	if row[2] then
		eq(true, kind >= 0 and kind ~= 77, "a vehicle type")
	else
		eq(-1, kind)
	end
end)
