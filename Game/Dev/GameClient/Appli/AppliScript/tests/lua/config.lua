-- The Config table on the running game: values of the configuration files and the global
-- settings, the graphics options, and the level-of-detail sliders blending the four shipped
-- render-settings presets (High, Medium, Low, VeryLow) into the engine objects.
fixture{ level = "city" }

-- The shipped presets' values, in the order High, Medium, Low, VeryLow.
local BUILDING = {
	{ 0.25, 0.375, 0.5, 1 }, { 0.125, 0.1875, 0.25, 0.5 }, { 0.0625, 0.09375, 0.125, 0.25 }, { 0, 0, 0, 0.125 },
}
local FURNITURE = {
	{ 0.34375, 0.46875, 0.5, 1.5 }, { 0.171875, 0.234375, 0.25, 0.75 }, { 0.0859375, 0.1171875, 0.125, 0.375 },
	{ 0, 0, 0, 0.1875 },
}
local HIGH, MEDIUM, LOW, VERYLOW = 1, 2, 3, 4

local function lods(family)
	local t = {}
	for level = 0, 3 do t[#t + 1] = TestDisplay.Lod(family, level) end
	return t
end

local function numbers(text)
	local t = {}
	for w in string.gmatch(text, "%S+") do t[#t + 1] = tonumber(w) end
	return t
end

-- A preset value blended as the sliders do: the segment's lower preset plus the step to the
-- next better one times x * 0.33333334.
local function blend(values, lower, x)
	return values[lower] + (values[lower - 1] - values[lower]) * x * 0.33333334
end

case("configuration_values_come_from_the_file_of_the_name", function()
	eq("1", Config:GetString("Sim", "Sim/Citizen/SatisfactionWeight/Services"))
	eq(1, Config:GetValue("Sim", "sim\\citizen\\satisfactionweight\\services"), "names without case, either separator")
	local text = log.expect("GetEntityType: value info not accessible, key <Sim/Nothing> in <Data/Config/Sim.cfg>",
		function() eq("", Config:GetString("Sim", "Sim/Nothing")) end)
	eq(true, text ~= nil)
	log.expect("GetEntityType: value info not accessible, key <Sim/Nothing> in <Data/Config/Sim.cfg>",
		function() eq(0, Config:GetValue("Sim", "Sim/Nothing")) end)
	log.expect("Can't load <Data/Config/NoSuchFile.cfg>", function() eq("", Config:GetString("NoSuchFile", "a")) end)
	for _, name in ipairs({ "../x", "RenderSettings/High", "..", "C:Sim", "/etc/passwd" }) do
		log.expect("is not a file name of Data/Config/", function() eq("", Config:GetString(name, "a")) end)
	end
end)

case("settings_strings", function()
	local texts = log.during(function() eq("", Config:GetSettingsString("")) end)
	eq(0, #texts, "an empty path is no report")
	eq("88", Config:GetSettingsString("Game/RandomSeed"), "the command line's setting")
	texts = log.during(function() eq("", Config:GetSettingsString("No/Such/Setting")) end)
	eq(0, #texts)
end)

cases("the_building_slider_blends_the_presets", {
	{ x = 1, segment = nil, what = "High exactly" },
	{ x = 5, segment = nil, what = "beyond High: High" },
	{ x = 0, segment = VERYLOW, what = "VeryLow exactly" },
	{ x = -0.3, segment = VERYLOW, what = "beyond VeryLow, away from Low" },
	{ x = 0.5, segment = LOW, what = "Low to Medium, weight 0.16666667" },
	{ x = 0.9, segment = MEDIUM, what = "Medium to High, weight 0.3" },
}, function(row)
	Config:SetLODBuilding(row.x)
	eq(Test:Float(row.x), Config:GetLODBuilding())
	local got = lods("Building")
	for level = 1, 4 do
		if row.segment == nil then
			eq(BUILDING[level][HIGH], got[level], row.what .. " level " .. (level - 1))
		elseif row.x == 0 then
			eq(BUILDING[level][VERYLOW], got[level], row.what .. " level " .. (level - 1))
		else
			near(blend(BUILDING[level], row.segment, row.x), got[level], 1e-6, row.what .. " level " .. (level - 1))
		end
	end
end)

case("the_weights_are_the_slider_times_a_third_in_every_segment", function()
	Config:SetLODBuilding(0.5)
	near(0.25 + (0.1875 - 0.25) * 0.16666667, lods("Building")[1 + 1], 1e-7, "level 1: Low + (Medium - Low) x 0.16666667")
	Config:SetLODBuilding(0.9)
	near(0.1875 + (0.125 - 0.1875) * 0.3, lods("Building")[1 + 1], 1e-7, "level 1: Medium + (High - Medium) x 0.3")
	Config:SetLODBuilding(-0.3)
	near(0.5 + (0.25 - 0.5) * -0.1, lods("Building")[1 + 1], 1e-7, "level 1: VeryLow moved away from Low")
end)

case("furniture_vehicle_and_pedestrian_sliders_reach_their_sets_and_miniquads", function()
	Config:SetLODFurniture(1)
	for level = 1, 4 do eq(FURNITURE[level][HIGH], lods("Furniture")[level]) end
	Config:SetLODFurniture(0)
	for level = 1, 4 do eq(FURNITURE[level][VERYLOW], lods("Furniture")[level]) end
	Config:SetLODVehicle(1)
	eq(0.3125, lods("Vehicle")[1])
	eq("512 64", TestDisplay.Miniquads(false), "High's vehicle miniquad distance and height")
	Config:SetLODVehicle(0)
	eq(1.25, lods("Vehicle")[1])
	eq("64 8", TestDisplay.Miniquads(false))
	Config:SetLODPedestrian(1)
	eq(0.28125, lods("Character")[1])
	eq("384 12", TestDisplay.Miniquads(true))
	Config:SetLODPedestrian(0.5)
	local m = numbers(TestDisplay.Miniquads(true))
	near(96 + (192 - 96) * 0.5 * 0.33333334, m[1], 1e-4)
	near(3 + (6 - 3) * 0.5 * 0.33333334, m[2], 1e-6)
	eq(0.5, Config:GetLODPedestrian())
	eq(0, Config:GetLODFurniture())
	eq(0, Config:GetLODVehicle())
end)

case("the_tree_slider_blends_distances_and_snaps_the_policy", function()
	Config:SetLODTree(1)
	eq("96 768 1", TestDisplay.Trees(), "High's values as they stand")
	Config:SetLODTree(0)
	eq("12 96 0.75", TestDisplay.Trees(), "VeryLow")
	-- VeryLow 0.75 and Low 1: a slider of -1.8 blends the policy to 0.6, of -0.6 to 0.7.
	Config:SetLODTree(-1.8)
	eq(0.5, numbers(TestDisplay.Trees())[3], "0.6 is written as 0.5")
	Config:SetLODTree(-0.6)
	local t = numbers(TestDisplay.Trees())
	eq(0.75, t[3], "0.7 is written as 0.75")
	near(12 + (50 - 12) * -0.6 * 0.33333334, t[1], 1e-5)
	near(96 + (400 - 96) * -0.6 * 0.33333334, t[2], 1e-4)
	eq(Test:Float(-0.6), Config:GetLODTree(), "the stored slider")
	Config:SetLODTree(0.8)
	t = numbers(TestDisplay.Trees())
	near(72 + (96 - 72) * 0.8 * 0.33333334, t[1], 1e-5, "Medium to High")
	eq(1, t[3])
end)

case("a_preset_load_puts_the_five_sliders_at_its_place", function()
	Config:SetLODLandscape(7)
	Config:SetLODBuilding(0.1)
	Display:LoadRenderSettings("Medium.xml")
	local two_thirds = Test:Float(2 / 3)
	for _, get in ipairs({ "GetLODBuilding", "GetLODVehicle", "GetLODPedestrian", "GetLODFurniture", "GetLODTree" }) do
		eq(two_thirds, Config[get](Config), get)
	end
	eq(0.25, Config:GetLODLandscape(), "the landscape keeps the value the preset itself gave it")
	Display:LoadRenderSettings("VeryLow.xml")
	eq(0, Config:GetLODTree())
	Display:LoadRenderSettings("High.xml")
	eq(1, Config:GetLODBuilding())
	Config:SetLODLandscape(3.5)
	eq(3.5, Config:GetLODLandscape())
	eq(1, Config:GetLODBuilding(), "the landscape slider is its own")
end)

case("shadows_switch_their_macro_and_rebuild_once_per_change", function()
	TestDisplay.EffectRebuilds()
	Config:SetUseShadow(false)
	eq(false, Config:GetUseShadow())
	eq(nil, TestDisplay.Macro("_SHADOW"))
	local c0 = TestDisplay.EffectRebuilds()
	Config:SetUseShadow(true)
	local c1 = TestDisplay.EffectRebuilds()
	Config:SetUseShadow(true)
	local c2 = TestDisplay.EffectRebuilds()
	eq("true", TestDisplay.Macro("_SHADOW"))
	eq(true, Config:GetUseShadow())
	eq(c0 + 1, c1, "the change rebuilt the effects once")
	eq(c1, c2, "the same value again rebuilds nothing")
	Config:SetShowScattering(true)
	local s1 = TestDisplay.EffectRebuilds()
	Config:SetShowScattering(true)
	local s2 = TestDisplay.EffectRebuilds()
	eq(c2 + 1, s1, "one rebuild")
	eq(s1 + 1, s2, "every scattering call rebuilds")
	eq(true, Config:GetShowScattering())
	Config:SetShowScattering(false)
	eq(false, Config:GetShowScattering())
	eq(nil, TestDisplay.Macro("_SCATTERING"))
end)

case("ground_lights_particles_and_the_other_switches", function()
	Config:SetShowGroundLightning(true)
	eq("1", TestDisplay.Macro("_GLOBAL_NL"))
	eq(true, Config:GetShowGroundLightning())
	Config:SetShowGroundLightning(false)
	eq(false, Config:GetShowGroundLightning())
	local switches = {
		{ "GetShowParticles", "SetShowParticles" },
		{ "GetBigVehiculeCastShadow", "SetBigVehiculeCastShadow" },
		{ "GetUseReflexion", "SetUseReflexion" },
		{ "GetDrawBeaches", "SetDrawBeaches" },
		{ "GetShowCitizenMoves", "SetShowCitizenMoves" },
	}
	for _, s in ipairs(switches) do
		for _, on in ipairs({ false, true, false }) do
			Config[s[2]](Config, on)
			eq(on, Config[s[1]](Config), s[1])
		end
	end
end)

case("the_planet_quality_is_the_opposite_of_its_quick_render", function()
	Config:SetHQRender(false)
	eq(true, TestDisplay.QuickRender())
	eq(false, Config:GetHQRender())
	Config:SetHQRender(true)
	eq(false, TestDisplay.QuickRender())
	eq(true, Config:GetHQRender())
end)

case("choice_lists_and_sizes", function()
	eq("&GFXLow|512||&GFXMedium|1024||&GFXHigh|2048||&GFXVeryHigh|8192", Config:GetShadowMapSizes())
	eq("&GFXLow|0.25||&GFXMedium|0.5||&GFXHigh|1.0", Config:GetTextureSizeFactors())
	Config:SetMapSize(512)
	eq(512, Config:GetMapSize())
	Config:SetTextureSizeFactor(0.25)
	eq(0.25, Config:GetTextureSizeFactor())
	log.expect("Invalid factor must be in ]0;1]", function() Config:SetTextureSizeFactor(0) end)
	eq(0.25, Config:GetTextureSizeFactor())
end)
