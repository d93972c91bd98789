-- The Entity and Component tables' values by property path, view messages and the
-- selection, on the running test city.
fixture{ level = "city", turns = 1 }

local ERROR = 1
local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
local PARK = DATA .. "GatedPark.class"
local HOUSE = DATA .. "House.class"
local POSITION = "SBCOENTITYPOSITION"

local function null() return Manager:NullPointer() end

local function spawn(file, x)
	local id = Test:Spawn(file, x or -120, -60)
	return Entity:GetEntityByID(id), id
end

case("a_missing_component_or_path_reads_the_prototype", function()
	local park = spawn(PARK)
	eq(42, Entity:GetValue(park, "NOSUCHCOMPONENT", "View/NameKey"), "no such component")
	eq(42, Entity:GetValue(park, POSITION, "View/NameKey"), "a path only the prototype has")
	local component = Entity:GetComponent(park, POSITION)
	eq(true, component ~= null())
	eq(true, Entity:IsHasComponent(park, POSITION))
	eq(false, Entity:IsHasComponent(park, "NOSUCHCOMPONENT"))
	eq(park, Entity:GetEntityFromComponent(component))
	eq(42, Component:GetValue(component, "View/NameKey"))
	eq("42", Component:GetString(component, "View/NameKey"))
	eq(42, Entity:GetProtoValue(park, "View/NameKey"))
	eq("42", Entity:GetProtoString(park, "View/NameKey"))
	eq("42", Entity:GetPrototypeString(PARK, "View/NameKey"))
	eq(0, Entity:GetValue(park, POSITION, "No/Such/Path"))
	eq("", Entity:GetString(park, POSITION, "No/Such/Path"))
	-- No entity is the script's bad input: an Error and an error of the same text.
	log.raises("GetEntityPrototypeValue: entity invalid", function() Entity:GetProtoValue(null(), "View/NameKey") end)
	log.raises("GetEntityPrototypeString: entity invalid", function() Entity:GetProtoString(null(), "View/NameKey") end)
end)

cases("a_number_is_written_as_ten_digits_of_its_float", {
	{ 0.5, "0.5" }, { 0.1, "0.1000000015" }, { 3, "3" }, { -1.25, "-1.25" },
}, function(row)
	local park = spawn(PARK)
	Entity:SetValue(park, "NOSUCHCOMPONENT", "EntQuery/Text", row[1])
	eq(row[2], Entity:GetString(park, "NOSUCHCOMPONENT", "EntQuery/Text"))
	local component = Entity:GetComponent(park, POSITION)
	Component:SetString(component, "EntQuery/Text", "text")
	eq("text", Component:GetString(component, "EntQuery/Text"), "the component falls back to the prototype")
	Component:SetValue(component, "EntQuery/Text", row[1])
	eq(row[2], Entity:GetString(park, POSITION, "EntQuery/Text"))
end)

case("read_only_properties_keep_their_value", function()
	local house = spawn(HOUSE, -60)
	local before = {}
	Entity:GetValueXYZ(before, house, POSITION, "EntityPosition/Position")
	local orientation = Entity:GetValue(house, POSITION, "EntityPosition/Orientation")
	Entity:SetValue(house, POSITION, "EntityPosition/Orientation", orientation + 1)
	Entity:SetValueXYZ(house, POSITION, "EntityPosition/Position", 5, 6, 7)
	Entity:SetString(house, POSITION, "EntityPosition/Position", "8,9,10")
	local component = Entity:GetComponent(house, POSITION)
	Component:SetValueXYZ(component, "EntityPosition/Position", 5, 6, 7)
	eq(orientation, Entity:GetValue(house, POSITION, "EntityPosition/Orientation"))
	local after = {}
	Component:GetValueXYZ(after, component, "EntityPosition/Position")
	for i = 1, 3 do eq(before[i], after[i], "coordinate " .. i) end
end)

case("a_point_is_appended_after_the_entries_there", function()
	local house = spawn(HOUSE, -60)
	local t = { "a", "b" }
	Entity:GetValueXYZ(t, house, POSITION, "EntityPosition/Position")
	eq(5, #t)
	eq("a", t[1])
	eq(-60, t[3])
	eq(-60, t[4])
	eq("number", type(t[5]))
	local p = {}
	Entity:GetEntityPosition(p, house)
	eq(3, #p)
	for i = 1, 3 do eq(t[i + 2], p[i], "position " .. i) end
	local none = { "x" }
	Entity:GetValueXYZ(none, house, POSITION, "No/Such/Path")
	eq(4, #none)
	eq(0, none[2])
end)

case("prs_at_orientation_zero", function()
	local house = spawn(HOUSE, -60)
	near(0, Entity:GetValue(house, POSITION, "EntityPosition/Orientation"), 1e-6, "a spawned house faces along x")
	local t = {}
	Entity:GetPRS(t, house)
	eq(10, #t)
	eq(-60, t[1])
	eq(-60, t[2])
	for i = 4, 6 do eq(1, t[i], "scale " .. i) end
	near(0, t[7], 1e-6)
	near(0, t[8], 1e-6)
	near(0, t[9], 1e-6)
	near(1, t[10], 1e-6, "the identity quaternion")
end)

case("entity_messages_go_through_the_view_messenger", function()
	local house, id = spawn(HOUSE, -60)
	Test:ListenView()
	Entity:DoPostMessage(house, "ONSELECT")
	local log1 = Test:ViewLog()
	eq("2:" .. id, log1[1], "ONSELECT is message 2")
	Entity:DoPostMessage(house, "9")
	eq("9:" .. id, Test:ViewLog()[#Test:ViewLog()], "a decimal number is taken as it stands")
	local count = #Test:ViewLog()
	log.expect("unknown message type", function() Entity:DoPostMessage(house, "NOT_A_TYPE") end, ERROR)
	Entity:DoPostMessage(null(), "ONSELECT")
	Component:DoPostMessage(Entity:GetComponent(house, POSITION), "ONSELECT")
	eq(count, #Test:ViewLog(), "no message from a refused type, a null entity or a component")
end)

case("a_list_selects_through_a_cursor_that_holds_several", function()
	Test:UseCursor("BUILDINGEDITOR")
	local a, aid = spawn(HOUSE, -120)
	local b, bid = spawn(HOUSE, -60)
	local c, cid = spawn(HOUSE, 0)
	Entity:SetVectorEntSelected({ a, b })
	local t = { "kept" }
	Entity:GetVectorEntSelected(t)
	eq("kept", t[1])
	eq(a, t[2])
	eq(b, t[3])
	eq(3, #t)
	local held = Test:CursorSelection()
	eq(2, #held, "the cursor holds both")
	eq(aid, held[1])
	eq(bid, held[2])
	eq(a, Entity:GetSingleEntSelected())
	Test:Destroy(cid)
	log.expect("invalid Entity skipped", function() Entity:SetVectorEntSelected({ b, c, "text" }) end, ERROR)
	held = Test:CursorSelection()
	eq(1, #held, "the destroyed entity is skipped, a is deselected")
	eq(bid, held[1])
	Entity:SetSingleEntSelected(a)
	held = Test:CursorSelection()
	eq(1, #held)
	eq(aid, held[1])
	log.expect("invalid Entity", function() Entity:SetSingleEntSelected(c) end, ERROR)
	eq(aid, Test:CursorSelection()[1], "the selection stays")
	Entity:SetVectorEntSelected(7)
	eq(aid, Test:CursorSelection()[1], "no table: nothing asked")
end)

case("the_play_cursor_keeps_one_entity", function()
	Test:UseCursor("PLAY")
	local a = spawn(HOUSE, -120)
	local b, bid = spawn(HOUSE, -60)
	Entity:SetVectorEntSelected({ a, b })
	local held = Test:CursorSelection()
	eq(1, #held, "the cursor's own single selection")
	eq(bid, held[1])
	eq(b, Entity:GetSingleEntSelected())
	local t = {}
	Entity:GetVectorEntSelected(t)
	eq(1, #t)
	eq(b, t[1])
end)
