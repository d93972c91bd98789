-- The TouristMgr, CitizenMgr and City tourism and city-state functions on the running
-- test city: a hotel's figures and tourists, the tourists' satisfaction, the activity
-- gauges, the visitors of a gem's company, the turn and the player's inactivity.
fixture{ level = "city", turns = 1 }

local HOTEL = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Economy/TouristHotel.class"

local function hotel()
	return Test:Spawn(HOTEL, -150, -60)
end

cases("beds_are_offered_only_with_full_services", {
	{ 100, 100, 40 }, { 100, 99.5, 0 }, { 99.5, 100, 0 },
}, function(row)
	local id = hotel()
	Test:SetHotelCoverage(id, row[1], row[2])
	local t = {}
	CitizenMgr:GetEntHotelTouristStats(t, Entity:GetEntityByID(id))
	eq(1, t.RichnessId)
	eq(40, t.MaxTourist)
	eq(0, t.TouristCount)
	eq(row[3], t.AvailableSlots)
	eq(100, t.TouristsAvgSatisfaction, "no tourist: 100")
end)

local TOURIST = "Data/Design/Tourist/Tourist.class"

case("a_hotel_with_25_tourists", function()
	Test:UseTouristSet("GemSki")
	local id = hotel()
	Test:SetHotelCoverage(id, 100, 100)
	local lodged = {}
	for i = 1, 25 do
		local tourist = Test:Spawn(TOURIST, -150, -60)
		Test:Lodge(id, tourist)
		lodged[i] = Entity:GetEntityByID(tourist)
	end
	local t = {}
	CitizenMgr:GetEntHotelTouristStats(t, Entity:GetEntityByID(id))
	eq(25, t.TouristCount)
	eq(15, t.AvailableSlots, "the beds left: 40 less 25")
	local mean = t.TouristsAvgSatisfaction
	eq(math.floor(mean), mean, "the tourists' mean, truncated")
	eq(false, mean == 100, "lodged tourists who have not rated their stay")
	Test:SetHotelCoverage(id, 100, 99.5)
	CitizenMgr:GetEntHotelTouristStats(t, Entity:GetEntityByID(id))
	eq(0, t.AvailableSlots, "waste coverage below 100")
	local listed = {}
	CitizenMgr:GetEntTouristsInHotel(listed, Entity:GetEntityByID(id))
	eq(25, #listed)
	eq(lodged[1], listed[1])
	eq(lodged[25], listed[25])
end)

case("a_building_without_hotel_leaves_the_tables", function()
	local other = Entity:GetEntityByID(Test:Spawn(
		"Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Firms/Firm01.class", -120, -60))
	for _, e in ipairs({ other, Test:NullHandle() }) do
		local t = { "kept" }
		CitizenMgr:GetEntHotelTouristStats(t, e)
		CitizenMgr:GetEntTouristsInHotel(t, e)
		eq(1, #t)
		eq(nil, t.MaxTourist)
	end
	local t = {}
	CitizenMgr:GetEntTouristsInHotel(t, Entity:GetEntityByID(hotel()))
	eq(0, #t, "an empty hotel lists nobody")
end)

case("visitors_of_a_company_ignore_the_company_index", function()
	eq(CitizenMgr:GetCompanyNbVisitors("GemCity", 0), CitizenMgr:GetCompanyNbVisitors("GemCity", 5))
	eq(0, CitizenMgr:GetCompanyNbVisitors("NoSuchGem", 0))
	eq(0, CitizenMgr:GetCompanyNbVisitorsByCulture("NoSuchGem", 0, 0))
	eq(0, CitizenMgr:GetCompanyNbVisitorsByCulture("GemCity", 0, -1), "no richness below the first")
	local all = CitizenMgr:GetCompanyNbVisitors("GemCity", 0)
	local byLevel = 0
	for level = 0, 3 do byLevel = byLevel + CitizenMgr:GetCompanyNbVisitorsByCulture("GemCity", 0, level) end
	eq(true, byLevel <= all)
end)

local ECONOMY = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Economy/"

case("visitors_are_the_guests_of_the_flagged_company_s_hotels", function()
	Test:UseTouristSet("GemSki")
	local function visitors(level)
		if level then return CitizenMgr:GetCompanyNbVisitorsByCulture("GemSki", 0, level) end
		return CitizenMgr:GetCompanyNbVisitors("GemSki", 0)
	end
	local all, first, second = visitors(), visitors(0), visitors(1)
	local owned = Test:Spawn(ECONOMY .. "CompanyTouristHotel.class", -150, -90)
	local ownedR2 = Test:Spawn(ECONOMY .. "CompanyTouristHotelR2.class", -120, -90)
	local outside = Test:Spawn(ECONOMY .. "CompanyTouristHotel.class", -90, -90)
	local plain = hotel()
	Test:JoinFlaggedCompany(owned)
	Test:JoinFlaggedCompany(ownedR2)
	for _, row in ipairs({ { owned, 3 }, { ownedR2, 2 }, { outside, 4 }, { plain, 6 } }) do
		for _ = 1, row[2] do Test:Lodge(row[1], Test:Spawn(TOURIST, -150, -60)) end
	end
	eq(all + 5, visitors(), "the two hotels of the flagged company")
	eq(visitors(), CitizenMgr:GetCompanyNbVisitors("GemSki", 5), "company index 5")
	eq(first + 3, visitors(0), "level 0: the richness-1 hotel only")
	eq(second + 2, visitors(1), "level 1: the richness-2 hotel only")
	eq(visitors(0), CitizenMgr:GetCompanyNbVisitorsByCulture("GemSki", 7, 0), "company index 7")
	eq(0, CitizenMgr:GetCompanyNbVisitors("GemBeach", 0), "another gem's company")
end)

case("the_activity_gauges_of_a_new_record", function()
	Test:UseTouristSet("GemSki")
	local a, b = Entity:GetEntityByID(hotel()), Entity:GetEntityByID(hotel())
	local t = {}
	TouristMgr:GetEntTouristInfo(t, a, b)
	local n = 0
	for _, key in ipairs({ "Energy", "Fun", "GlobalActivity", "Satiety", "TemperatureComfort", "WC" }) do
		eq(100, t[key], key)
		n = n + 1
	end
	local count = 0
	for _ in pairs(t) do count = count + 1 end
	eq(n, count, "six keys")
	local none = {}
	log.expect("ascCityAPI::GetEntTouristInfo pTrack parameter is null",
		function() TouristMgr:GetEntTouristInfo(none, Test:NullHandle(), b) end)
	log.expect("ascCityAPI::GetEntTouristInfo pPath parameter is null",
		function() TouristMgr:GetEntTouristInfo(none, a, Test:NullHandle()) end)
	eq(nil, next(none), "no key without both handles")
end)

case("the_tourists_satisfaction_without_tourists_is_100", function()
	eq(0, TouristMgr:GetCityTouristSatisfaction(), "the test city starts without a tourist set")
	Test:UseTouristSet("GemSki")
	eq(100, TouristMgr:GetCityTouristSatisfaction())
end)

case("the_current_turn_is_the_clock_s", function()
	eq(Test:ActiveTurn(), City:GetCurrentTurn())
	Test:SetTurn(17)
	eq(17, City:GetCurrentTurn())
end)

case("inactivity_after_more_than_120_seconds", function()
	Test:SetHandClock(1000)
	Test:TouchInput()
	Test:SetHandClock(121000)
	eq(false, City:InactivityDetected(), "120.0 s exactly")
	Test:SetHandClock(121001)
	eq(true, City:InactivityDetected(), "just above")
	Test:SetReplaying(true)
	eq(false, City:InactivityDetected(), "never during a replay")
	Test:SetReplaying(false)
	eq(true, City:InactivityDetected())
	Test:TouchInput()
	eq(false, City:InactivityDetected(), "an input starts the count again")
end)

case("the_bus_network_summary_is_the_headquarter_record", function()
	local terminus = Test:FindEntityOfClass(string.lower("Data/Design/Route/BusTerminus.class"))
	local info = {}
	eq(true, Entity:GetBuildingInfo(Entity:GetEntityByID(terminus), info))
	local hq = info.Company.BusHeadQuarter
	local t = {}
	City:AllBusLinesInfo(t)
	for _, key in ipairs({ "IsHeadQuarterExist", "IsHeadQuarterExistPAR", "NbTerminus", "CostForCity",
		"AvgFillingRate", "NbLines", "TotalLength" }) do
		eq(hq[key], t[key], key)
	end
	eq(3, t.NbLines)
	eq("table", type(t.Lines["1"]))
	eq(nil, t.BusHeadQuarter, "the fields go into the table itself")
end)

case("the_metro_network_summary_has_its_fields", function()
	local t = {}
	City:AllMetroLinesInfo(t)
	eq("boolean", type(t.IsHeadQuarterExist))
	eq("table", type(t.Lines))
	for _, key in ipairs({ "NbStation", "CostForCity", "AvgFillingRate", "NbLines", "TotalLength" }) do
		eq("number", type(t[key]), key)
	end
	eq(nil, t.NbTerminus, "a bus field")
end)

case("the_history_figures_come_between_the_two_sim_calls", function()
	local t = {}
	local seen = {}
	local pre, post = Sim.OnPreUpdate, Sim.OnPostUpdate
	Sim.OnPreUpdate = function(self)
		seen[#seen + 1] = "pre " .. tostring(self == Sim) .. " " .. tostring(next(t) == nil)
	end
	Sim.OnPostUpdate = function(self)
		seen[#seen + 1] = "post " .. tostring(self == Sim) .. " " .. tostring(next(t) == nil)
	end
	City:GetAllSimInfo(t)
	Sim.OnPreUpdate, Sim.OnPostUpdate = pre, post
	eq("pre true true,post true false", table.concat(seen, ","), "Sim is the argument; the table fills in between")
	eq("table", type(t.CitizenAll), "the city history's records")
end)
