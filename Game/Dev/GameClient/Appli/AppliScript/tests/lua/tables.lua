-- The Manager and Entity tables as the application's script manager registers them.

case("manager_table_answers_nothing_for_an_unknown_manager", function()
	eq(0, Manager:GetValue("NoSuchManager", "Some/Path"))
	eq("", Manager:GetString("NoSuchManager", "Some/Path"))
	eq(false, Manager:GetLuaInfo("NoSuchManager", {}))
	local t = {}
	Manager:GetValue3D("NoSuchManager", "Some/Path", t)
	eq(0, #t)
end)

case("manager_table_tells_null_handles", function()
	eq(true, Manager:IsNullPointer(Manager:NullPointer()))
	eq("userdata", type(Manager:NullPointer()))
end)

case("entity_zero_names_no_entity", function()
	eq(false, Entity:IsValidEntityID(0))
	eq(true, Manager:IsNullPointer(Entity:GetEntityByID(0)))
	eq(false, Entity:IsValidEntityID(4294967295))
end)

case("display_table_holds_the_metro_switch", function()
	eq("table", type(DisplayDebug))
	eq(false, Display:GetMetroRendering())
	Display:SetMetroRendering(true)
	eq(true, Display:GetMetroRendering())
	-- A value that is no boolean is refused and leaves the switch.
	eq(false, pcall(function() Display:SetMetroRendering(1) end))
	eq(true, Display:GetMetroRendering())
	Display:SetMetroRendering(false)
	eq(false, Display:GetMetroRendering())
end)
