-- The rainbow arrows of the Display table between entities of the running city: registered
-- by exact name, replaced and removed through the arrow manager, a citizen standing for its home.
fixture{ level = "city", turns = 2 }

local HOUSE = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/House.class"

local function arrow(i)
	local t = {}
	for w in string.gmatch(TestDisplay.Arrow(i), "%S+") do t[#t + 1] = tonumber(w) end
	return t
end

local function two_houses()
	local a = Entity:GetEntityByID(Test:Spawn(HOUSE, -120, -60))
	local b = Entity:GetEntityByID(Test:Spawn(HOUSE, 120, 60))
	return a, b
end

case("an_arrow_joins_two_entities_under_its_exact_name", function()
	local a, b = two_houses()
	local before = TestDisplay.ArrowCount()
	Display:CreateRainbowArrow("Path", a, b, 256 + 10, -1, 30.9, 4)
	eq(before + 1, TestDisplay.ArrowCount())
	eq(true, Display:DoesRainbowArrowExist("Path"))
	eq(false, Display:DoesRainbowArrowExist("path"), "names are compared with case")
	local l = arrow(before)
	eq("10 255 30 255", table.concat({ l[7], l[8], l[9], l[10] }, " "), "low bytes, truncated, opaque")
	eq(4, l[11])
	eq(true, l[1] < l[4], "from the first house to the second")
	Display:CreateRainbowArrow("Path", b, a, 1, 2, 3, 5)
	eq(before + 1, TestDisplay.ArrowCount(), "the older arrow of the name is gone")
	eq(5, arrow(before)[11])
	Display:DestroyRainbowArrow("path")
	eq(true, Display:DoesRainbowArrowExist("Path"))
	Display:DestroyRainbowArrow("Path")
	eq(false, Display:DoesRainbowArrowExist("Path"))
	eq(before, TestDisplay.ArrowCount())
end)

case("an_empty_name_removes_the_older_arrow_and_makes_none", function()
	local a, b = two_houses()
	Display:CreateRainbowArrow("", a, b, 1, 2, 3, 4)
	eq(false, Display:DoesRainbowArrowExist(""), "the empty name makes no arrow")
	local before = TestDisplay.ArrowCount()
	Display:CreateRainbowArrow("x", a, b, 1, 2, 3, 4)
	Display:CreateRainbowArrow("y", a, b, 1, 2, 3, 4)
	eq(before + 2, TestDisplay.ArrowCount())
	Display:DestroyAllRainbowArrows()
	eq(before, TestDisplay.ArrowCount())
	eq(false, Display:DoesRainbowArrowExist("x"))
end)

case("null_and_gone_entities_make_no_arrow", function()
	local a, b = two_houses()
	Display:CreateRainbowArrow("Path", a, b, 1, 2, 3, 4)
	log.expect("_pEntityStart is null", function()
		Display:CreateRainbowArrow("Path", Manager:NullPointer(), b, 1, 2, 3, 4)
	end)
	eq(false, Display:DoesRainbowArrowExist("Path"), "the older arrow is gone all the same")
	local texts = log.during(function()
		Display:CreateRainbowArrow("Path", Manager:NullPointer(), Manager:NullPointer(), 1, 2, 3, 4)
	end)
	eq(2, #texts, "both ends reported")
	local id = Test:Spawn(HOUSE, 0, 200)
	local gone = Entity:GetEntityByID(id)
	Test:Destroy(id)
	log.expect("joins an entity that does not exist", function() Display:CreateRainbowArrow("Path", a, gone, 1, 2, 3, 4) end)
	eq(false, Display:DoesRainbowArrowExist("Path"))
end)

case("a_citizen_stands_for_its_home", function()
	local citizen = TestDisplay.Citizen(true)
	eq(false, Manager:IsNullPointer(citizen), "the city has a housed citizen")
	local home = TestDisplay.HomeOf(citizen)
	local _, b = two_houses()
	local before = TestDisplay.ArrowCount()
	Display:CreateRainbowArrow("home", home, b, 1, 2, 3, 4)
	Display:CreateRainbowArrow("citizen", citizen, b, 1, 2, 3, 4)
	eq(before + 2, TestDisplay.ArrowCount())
	local from_home, from_citizen = arrow(before), arrow(before + 1)
	for k = 1, 6 do
		eq(from_home[k], from_citizen[k], "point coordinate " .. k)
	end
end)

case("a_homeless_citizen_makes_no_arrow_and_no_report", function()
	local citizen = TestDisplay.Citizen(false)
	if Manager:IsNullPointer(citizen) then
		-- Every citizen of the city is housed: the homeless row has no citizen to run on.
		eq(false, Manager:IsNullPointer(TestDisplay.Citizen(true)))
		return
	end
	local a, b = two_houses()
	Display:CreateRainbowArrow("Path", a, b, 1, 2, 3, 4)
	local texts = log.during(function() Display:CreateRainbowArrow("Path", citizen, b, 1, 2, 3, 4) end)
	eq(0, #texts, texts[1])
	eq(false, Display:DoesRainbowArrowExist("Path"), "the older arrow is gone")
end)

local function balloons(entity)
	local t = {}
	for b in string.gmatch(TestDisplay.Balloons(entity), "[^;]+") do t[#t + 1] = b end
	return t
end

case("a_balloon_name_holds_one_balloon_with_the_last_text", function()
	local house = two_houses()
	Display:CreateTextBalloon("Info", house, Test.WString("first"))
	Display:CreateTextBalloon("Info", house, Test.WString("second"))
	local b = balloons(house)
	eq(1, #b, "one balloon")
	local text, colour, back, z = string.match(b[1], "^([^|]*)|([^|]*)|([^|]*)|(.*)$")
	eq("second", text)
	eq("255 255 255 255", colour)
	eq("255 255 255 128", back)
	eq(true, tonumber(z) >= 0, "at the displayed height")
	raises("bad argument", function() Display:CreateTextBalloon("Info", house, "narrow") end)
	Display:DestroyTextBalloon("info")
	eq(1, #balloons(house), "names are compared with case")
	Display:DestroyTextBalloon("Info")
	eq(0, #balloons(house))
end)

case("balloon_colours_keep_their_low_bytes", function()
	local house = two_houses()
	Display:CreateTextBalloon("Info", house, Test.WString("t"))
	Display:SetTextBalloonTextColor("Info", 256, 1.9, -1, 128)
	Display:SetTextBalloonBalloonColor("Info", 10, 20, 30, 511)
	local _, colour, back = string.match(balloons(house)[1], "^([^|]*)|([^|]*)|([^|]*)|")
	eq("0 1 255 128", colour)
	eq("10 20 30 255", back)
	Display:SetTextBalloonTextColor("Other", 1, 2, 3, 4)
	eq("0 1 255 128", select(2, string.match(balloons(house)[1], "^([^|]*)|([^|]*)|")), "another name changes nothing")
end)

case("a_timed_balloon_goes_at_the_next_update_and_keeps_its_name", function()
	local house, other = two_houses()
	Display:CreateTextBalloonDuration("Timed", house, Test.WString("soon gone"), 0)
	eq(1, #balloons(house))
	Test:Frame(0.05)
	eq(0, #balloons(house), "detached by its effect")
	Display:CreateTextBalloon("Kept", other, Test.WString("k"))
	Display:DestroyTextBalloon("Timed")
	Display:CreateTextBalloonDuration("Timed", other, Test.WString("again"), 100)
	Test:Frame(0.05)
	eq(2, #balloons(other), "a new balloon of the name")
	Display:DestroyAllTextBalloons()
	eq(0, #balloons(other))
end)

local ICONS = "Data/Interface/Icons/icon_atlas.xml"

local function heights(entity)
	local t = {}
	for w in string.gmatch(TestDisplay.Billboards(entity), "%S+") do t[#t + 1] = tonumber(w) end
	return t
end

case("a_billboard_stands_at_the_displayed_height_a_3d_one_half_its_size_higher", function()
	local flat, tall = two_houses()
	local h = TestDisplay.DisplayHeight(flat)
	eq(true, h > 0, "the house has a displayed height")
	Display:CreateBillboard("Icon", flat, ICONS, "Fire", 16, false)
	Display:CreateBillboard("Icon3D", tall, ICONS, "Fire", 16, true)
	eq(true, Display:HasBillboard("Icon"))
	eq(false, Display:HasBillboard("icon"), "names are compared with case")
	near(h, heights(flat)[1], 1e-4, "2D: at the displayed height")
	near(TestDisplay.DisplayHeight(tall) + 8, heights(tall)[1], 1e-4, "3D: half its size higher")
	Display:CreateBillboard("Icon", tall, ICONS, "Crime", 8, false)
	eq(0, #heights(flat), "the older billboard of the name is gone")
	eq(2, #heights(tall))
	Display:DestroyBillboard("Icon")
	eq(1, #heights(tall))
	Display:DestroyAllBillboards()
	eq(0, #heights(tall))
	eq(false, Display:HasBillboard("Icon3D"))
end)

case("billboards_need_a_live_entity_and_an_atlas_below_the_install_folder", function()
	local house = two_houses()
	Display:CreateBillboard("Icon", Manager:NullPointer(), ICONS, "Fire", 16, false)
	eq(false, Display:HasBillboard("Icon"))
	log.expect("is not a relative path below the install folder", function()
		Display:CreateBillboard("Icon", house, "/etc/passwd", "Fire", 16, false)
	end)
	eq(false, Display:HasBillboard("Icon"))
end)

case("up_down_effects_add_up_and_end_with_their_billboard", function()
	local house = two_houses()
	Display:CreateBillboard("Icon", house, ICONS, "Fire", 16, false)
	local before = TestDisplay.EffectCount()
	Display:SetBillboardUpDownEffect("Icon", 10)
	Display:SetBillboardUpDownEffect("Icon", 20)
	Display:SetBillboardUpDownEffect("Other", 30)
	eq(before + 2, TestDisplay.EffectCount(), "each call adds one more; an unknown name none")
	local h0 = heights(house)[1]
	Test:Frame(0.25)
	eq(before + 2, TestDisplay.EffectCount(), "both still run")
	eq(true, heights(house)[1] ~= h0, "the billboard bobs")
	Display:DestroyBillboard("Icon")
	eq(before, TestDisplay.EffectCount(), "its effects end with it")
end)

-- The markers drawn for real: a 64 x 64 frame on the GL back end read back as pixels. Without
-- the GL back end the drawing probes answer false and these rows have nothing to read.
local function covered()
	local t = {}
	for w in string.gmatch(TestDisplay.Covered(), "%S+") do t[#t + 1] = tonumber(w) end
	return t
end

local function drawn(ok)
	if not ok then print("no GL back end: the frame was not drawn") end
	return ok
end

case("an_arrow_is_drawn_between_its_houses_and_gone_once_destroyed", function()
	local a, b = two_houses()
	local before = TestDisplay.ArrowCount()
	Display:CreateRainbowArrow("Drawn", a, b, 255, 0, 0, 16)
	local l = arrow(before)
	local cx, cy = (l[1] + l[4]) / 2, (l[2] + l[5]) / 2
	if not drawn(TestDisplay.DrawArrows(cx, cy, 4)) then return end
	local c = covered()
	eq(true, c[1] > 0, "the arrow covers pixels")
	local r, g, bl = string.match(TestDisplay.PixelAt(32, 32), "^(%d+),(%d+),(%d+)")
	eq(true, tonumber(r) > 0 and tonumber(g) == 0 and tonumber(bl) == 0, "red at the middle of the arc: " .. TestDisplay.PixelAt(32, 32))
	eq("0,0,0,0", TestDisplay.PixelAt(2, 2), "the corner away from the arrow")
	eq("0,0,0,0", TestDisplay.PixelAt(61, 61), "the other corner away from the arrow")
	Display:DestroyRainbowArrow("Drawn")
	eq(true, TestDisplay.DrawArrows(cx, cy, 4))
	eq(0, covered()[1], "nothing once destroyed")
end)

case("a_balloon_is_drawn_over_its_entity_in_its_balloon_colour", function()
	local house = two_houses()
	Display:CreateTextBalloon("Drawn", house, Test.WString("hello"))
	Display:SetTextBalloonBalloonColor("Drawn", 255, 0, 0, 255)
	if not drawn(TestDisplay.DrawMarkers(house, 1)) then return end
	local c = covered()
	eq(true, c[1] > 0, "the balloon covers pixels")
	eq(63, c[2] + c[4], "centred over the entity (columns " .. c[2] .. " to " .. c[4] .. ")")
	eq(true, c[5] > 32 and c[5] < 63, "the tail ends below the frame's middle, above the frame's bottom: row " .. c[5])
	-- The tail comes down to the anchor in the middle of the frame's width.
	local r, g, b = string.match(TestDisplay.PixelAt(32, c[5] - 4), "^(%d+),(%d+),(%d+)")
	eq(true, tonumber(r) > 0 and tonumber(g) == 0 and tonumber(b) == 0, "the tail in the balloon colour: " .. TestDisplay.PixelAt(32, c[5] - 4))
	eq("0,0,0,0", TestDisplay.PixelAt(2, 62), "below and beside the balloon")
	Display:SetTextBalloonBalloonColor("Drawn", 0, 0, 0, 0)
	eq(true, TestDisplay.DrawMarkers(house, 1))
	eq(0, covered()[1], "a clear balloon colour draws no frame")
	Display:SetTextBalloonBalloonColor("Drawn", 0, 255, 0, 255)
	Display:DestroyTextBalloon("Drawn")
	eq(true, TestDisplay.DrawMarkers(house, 1))
	eq(0, covered()[1], "nothing once destroyed")
end)

case("a_drawn_billboard_is_centred_on_the_displayed_height_a_3d_one_half_its_size_higher", function()
	local flat, tall = two_houses()
	Display:CreateBillboard("Flat", flat, ICONS, "Fire", 16, false)
	Display:CreateBillboard("Tall", tall, ICONS, "Fire", 16, true)
	if not drawn(TestDisplay.DrawMarkers(flat, 1)) then return end
	local flat_box = covered()
	eq(true, flat_box[1] > 0, "the 2D billboard covers pixels")
	-- The frame's centre is the displayed height: rows 24 to 39 hold the 16 pixels of the icon.
	eq(63, flat_box[3] + flat_box[5], "2D: centred on the displayed height")
	eq(true, flat_box[3] >= 24 and flat_box[5] <= 39, "2D: within its 16 pixels")
	eq(true, TestDisplay.DrawMarkers(tall, 1))
	local tall_box = covered()
	eq(flat_box[1], tall_box[1], "the same icon at the same size")
	eq(flat_box[3] - 8, tall_box[3], "3D: its first covered row half its size higher")
	eq(flat_box[2], tall_box[2], "the same columns")
	Display:DestroyAllBillboards()
	eq(true, TestDisplay.DrawMarkers(flat, 1))
	eq(0, covered()[1], "nothing once destroyed")
end)
