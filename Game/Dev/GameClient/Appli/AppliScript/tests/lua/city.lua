-- The "city" fixture: the game booted headless with the test city, two turns played,
-- then each case on the running game's Lua state.
fixture{ level = "city", turns = 2 }

local HOUSE = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/House.class"

case("a_spawned_house_is_valid_until_destroyed", function()
	local id = Test:Spawn(HOUSE, -120, -60)
	eq(true, id > 0, "the house has an ID")
	eq(true, Entity:IsValidEntityID(id))
	eq(false, Manager:IsNullPointer(Entity:GetEntityByID(id)))
	Test:Destroy(id)
	eq(false, Entity:IsValidEntityID(id))
	eq(true, Manager:IsNullPointer(Entity:GetEntityByID(id)))
	raises("Destroy: no entity of that ID", function() Test:Destroy(id) end)
end)

case("step_plays_turns", function()
	local before = Test:Turns()
	eq(true, before >= 2, "the fixture played its turns")
	Test:Step(2)
	eq(before + 2, Test:Turns())
end)

case("frames_of_an_injected_time_run_the_script_update", function()
	Test:SteamInit(true)
	SteamAchievement:Unlock("CITY")
	eq(true, Test:StorePending())
	Test:Frame(0.05)
	eq(false, Test:StorePending(), "the frame's script update stored it")
	eq(1, Test:SteamStoreCount())
	raises("Frame: dt must be from 0 to 3600 seconds", function() Test:Frame(-1) end)
	Test:SteamInit(false)
end)

case("the_city_registers_its_tables", function()
	eq("table", type(FileSystem))
	eq("table", type(SteamAchievement))
	eq(true, FileSystem:IsDirectory("Data"))
end)
