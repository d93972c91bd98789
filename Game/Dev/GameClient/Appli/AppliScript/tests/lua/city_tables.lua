-- The City, CitizenMgr and TouristMgr tables of one object, and their registration
-- again after the script manager is stopped and ignited.
fixture{ level = "city", turns = 1 }

case("a_category_search_is_fetched_again_after_a_second_ignition", function()
	Test:Reignite()
	eq(0, Test:CitySlots(), "registration empties the slots")
	eq(0, Test:TagSearches(), "the stop deleted the Entity table's searches")
	eq(true, City:HasTownHall(), "the test city has its town hall")
	eq(1, Test:CitySlots())
	eq(1, Test:TagSearches())
	eq(true, City:HasTownHall(), "the filled slot answers again")
	eq(1, Test:TagSearches(), "the filled slot makes no new search")
	Test:Reignite()
	eq(0, Test:CitySlots(), "no slot survives the stop")
	eq(0, Test:TagSearches())
	eq(true, City:HasTownHall())
	eq(1, Test:CitySlots(), "the first call builds the request again")
	eq(1, Test:TagSearches())
end)

case("a_function_belongs_to_one_table_only", function()
	eq("function", type(MetaCity.HasTownHall))
	eq(nil, MetaCitizenMgr.HasTownHall)
	eq(nil, MetaTouristMgr.HasTownHall)
	eq(nil, CitizenMgr.HasTownHall)
	eq("function", type(MetaCitizenMgr.GetJobsStats))
	eq(nil, MetaCity.GetJobsStats)
	eq(rawget(City, "__object"), rawget(CitizenMgr, "__object"), "one object serves City and CitizenMgr")
	eq(rawget(City, "__object"), rawget(TouristMgr, "__object"), "and TouristMgr")
	eq(rawget(Entity, "__object"), rawget(PlayerManager, "__object"), "one object serves the Entity tables")
	eq(rawget(Entity, "__object"), rawget(Component, "__object"))
	eq(rawget(Entity, "__object"), rawget(GemTourism, "__object"))
end)

-- Functions that once had no body, one per table, each with its arguments: they answer now,
-- and their signatures still check the arguments first.
cases("a_built_name_answers_and_checks_its_arguments", {
	{ "City", "GetCurrentTurn", {} },
	{ "City", "GetSatisfactionServiceOnePop", { "police", 1 } },
	{ "CitizenMgr", "GetResourceName", { 1 } },
	{ "TouristMgr", "GetCityTouristSatisfaction", {} },
}, function(row)
	local t = _G[row[1]]
	local args = {}
	for i, v in ipairs(row[3]) do args[i] = v == "null" and Manager:NullPointer() or v end
	local ok, err = pcall(function() return t[row[2]](t, unpack(args)) end)
	eq(true, ok, tostring(err))
	if #row[3] > 0 then
		raises("(bad argument)", function() return t[row[2]](t, {}) end)
	end
end)

case("the_landed_bodies_keep_working", function()
	local id = Test:Spawn("Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/House.class", -120, -60)
	eq(true, Entity:IsValidEntityID(id))
	Test:Destroy(id)
	eq(false, Entity:IsValidEntityID(id))
	City:SetSavedLuaCodeTable({ "a = 1" })
end)
