-- The terrain and planet-view functions of the Display table on the running game: the landscape
-- grid and flat share, the planet's transport lines and its resources map.
fixture{ level = "city" }

local A, B, C = { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }

local function line(i)
	local t = {}
	for w in string.gmatch(TestDisplay.PlanetLine(i), "%S+") do t[#t + 1] = tonumber(w) end
	return t
end

case("the_flat_share_is_strictly_below_the_slope", function()
	eq(0, Display:LandscapeRatioUnderSlope(0), "no slope is below 0")
	eq(1, Display:LandscapeRatioUnderSlope(1e30), "every slope is below a huge one")
	local low, high = Display:LandscapeRatioUnderSlope(0.05), Display:LandscapeRatioUnderSlope(5)
	eq(true, low >= 0 and low <= high and high <= 1, "the share grows with the slope")
end)

case("the_landscape_grid_switch", function()
	eq(false, Display:IsLandscapeGridVisible(), "off at start")
	Display:ShowLandscapeGrid(true)
	eq(true, Display:IsLandscapeGridVisible())
	Display:ShowLandscapeGrid(false)
	eq(false, Display:IsLandscapeGridVisible())
end)

case("a_line_back_is_the_same_line_with_the_second_values", function()
	Display:PlanetAddTransportLine(A, B, { 10, 20, 30 }, 2, 3)
	Display:PlanetAddTransportLine(B, A, { 266, -1, 40.9 }, 5, 7)
	eq(1, TestDisplay.PlanetLineCount())
	local l = line(0)
	eq(10, l[1], "266 keeps its low byte")
	eq(255, l[2], "-1 keeps its low byte")
	eq(40, l[3], "truncated toward zero")
	eq(255, l[4], "opaque")
	eq(5, l[5], "speed")
	eq(7, l[6], "frequency")
	eq(1, l[7], "active")
	eq("1 2 3 4 5 6", table.concat({ l[8], l[9], l[10], l[11], l[12], l[13] }, " "), "the first call's ends")
end)

case("removing_matches_either_order_and_exact_points", function()
	Display:PlanetAddTransportLine(B, A, { 1, 2, 3 }, 1, 1)
	Display:PlanetAddTransportLine(B, C, { 1, 2, 3 }, 1, 1)
	Display:PlanetRemoveTransportLine(A, B)
	eq(0, line(0)[7], "B to A is stopped by A and B")
	eq(1, line(1)[7])
	local near_c = { 7, 8, 9 + 2 ^ -20 }
	eq(true, near_c[3] ~= 9)
	Display:PlanetRemoveTransportLinesTouching(near_c)
	eq(1, line(1)[7], "a point one bit off touches nothing")
	Display:PlanetRemoveTransportLinesTouching(C)
	eq(0, line(1)[7])
	Display:PlanetAddTransportLine(C, B, { 9, 8, 7 }, 1, 1)
	eq(0, line(1)[7], "adding a draining line reuses it and leaves it draining")
	eq(9, line(1)[1], "with the new colour")
	Display:PlanetRemoveAllTransportLines()
	eq(0, line(1)[7])
end)

case("points_and_colours_read_missing_entries_as_0", function()
	Display:PlanetAddTransportLine({ 1 }, "no table", { [2] = 9, "x" }, 1, 1)
	local l = line(0)
	eq("0 9 0", table.concat({ l[1], l[2], l[3] }, " "))
	eq("1 0 0 0 0 0", table.concat({ l[8], l[9], l[10], l[11], l[12], l[13] }, " "))
end)

case("frequency_0_is_reported_and_stored", function()
	log.expect("ggPlanetTransportLine::SetFrequency : Wrong parameter! Must be > 0", function()
		Display:PlanetAddTransportLine(A, B, { 1, 2, 3 }, 1, 0)
	end)
	eq(0, line(0)[6])
end)

case("the_speed_factor_is_1_until_set", function()
	eq(1, Display:PlanetTransportLineGetSpeedFactor())
	Display:PlanetTransportLineSetSpeedFactor(2.5)
	eq(2.5, Display:PlanetTransportLineGetSpeedFactor())
end)

case("resources_map_and_opacity", function()
	near(0.7, TestDisplay.PlanetOpacity())
	Display:PlanetResourcesSetOpacity(0.25)
	eq(0.25, TestDisplay.PlanetOpacity())
	Display:PlanetResourcesResetMap()
	local plain = TestDisplay.PlanetMap()
	eq(true, plain ~= "", "a plain texture")
	Display:PlanetResourcesSetMap("Data/NoSuchMap.dds")
	eq(plain, TestDisplay.PlanetMap(), "a missing file keeps the old map")
	Display:PlanetResourcesSetMap("/etc/passwd")
	Display:PlanetResourcesSetMap("../outside.dds")
	eq(plain, TestDisplay.PlanetMap(), "paths outside the install folder are refused")
	Display:PlanetResourcesSetMap("Data/Gfx/Planet/Earth_Clouds.tga")
	local loaded = TestDisplay.PlanetMap()
	eq(true, loaded ~= "" and loaded ~= plain, "an existing file becomes the map")
end)
