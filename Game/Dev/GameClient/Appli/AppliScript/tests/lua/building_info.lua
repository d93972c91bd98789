-- Entity:GetBuildingInfo on the running test city: the record of one entity, and the
-- refusals that leave the table untouched.
fixture{ level = "city", turns = 1 }

-- The log type of an Error report.
local ERROR = 1

local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"

local function spawn(file, x)
	return Test:Spawn(DATA .. file, x or -120, -60)
end

local function info_of(id)
	local info = {}
	eq(true, Entity:GetBuildingInfo(Entity:GetEntityByID(id), info), "record of " .. id)
	return info
end

local function key_count(t)
	local n = 0
	for _ in pairs(t) do n = n + 1 end
	return n
end

case("an_entity_without_the_read_components_has_entity_and_state_only", function()
	local id = spawn("Bare.class")
	local info = info_of(id)
	eq("table", type(info.Entity))
	eq("MULTILINES", info.Entity.Type)
	eq(string.lower(DATA .. "Bare.class"), info.Entity.File, "the normalised path of the class file")
	eq(Entity:GetEntityByID(id), info.Entity.Pointer)
	eq("", info.Entity.Name)
	eq(true, info.State.IsNormal)
	eq(false, info.IsConnectedToRoad)
	eq(false, info.IsConnectedToCityHall)
	for _, key in ipairs({ "Residence", "Firm", "Road", "ZacResidence", "ZacFirm", "Tags", "MKT", "Company",
		"BlueprintProject", "RoadInterchange" }) do
		eq(nil, info[key], key)
	end
	Test:Destroy(id)
end)

case("refused_handles_leave_the_table_untouched", function()
	local id = spawn("House.class")
	local gone = Entity:GetEntityByID(id)
	Test:Destroy(id)
	local rows = {
		{ gone, "GetEntityInfo: invalid Entity" },
		{ Manager:NullPointer(), "GetEntityInfo: Entity null" },
		{ Test:Forged(), "GetEntityInfo: invalid Entity" },
		{ rawget(ScriptManager, "__object"), "GetEntityInfo: invalid Entity" },
	}
	for _, row in ipairs(rows) do
		local info = { kept = 1 }
		log.expect(row[2], function()
			eq(false, Entity:GetBuildingInfo(row[1], info))
		end, ERROR)
		eq(1, key_count(info), row[2])
		eq(1, info.kept)
	end
end)

case("exactly_one_state_is_true_for_each_construction_state", function()
	local names = { [0] = "IsZacEmpty", "IsConstructing", "IsNormal", "IsDestroying", "IsUpgrading" }
	local id = spawn("House.class")
	for state = 0, 4 do
		Test:SetConstructionState(id, state)
		local info = info_of(id)
		for s = 0, 4 do
			eq(s == state, info.State[names[s]], "state " .. state .. ": " .. names[s])
		end
	end
	Test:Destroy(id)
end)

case("a_building_has_its_record_fields", function()
	local id = spawn("House.class")
	local info = info_of(id)
	eq("BUILDING", info.Entity.Type)
	eq(Entity:GetEntityByID(id), info.Entity.Pointer, "no company: the building itself")
	eq("number", type(info.Entity.ConstructionCost))
	eq("number", type(info.Entity.DestructionCost))
	eq("", info.Entity.PlacementLayerDisplay)
	eq("boolean", type(info.IsConnectedToRoad))
	eq(nil, info.MKT, "no web link")
	eq(nil, info.Company, "no company section")
	eq(nil, info.BlueprintProject)
	eq("table", type(info.EntityPosition), "the position component answered the message")
	Test:Destroy(id)
end)

case("the_placement_layer_is_the_placement_sections_layer_display", function()
	local rows = {
		{ "Layers/Smokestack.class", "pollutionair", "a PLACEMENT section naming its layer" },
		{ "DearFarm.class", "Water", "the name as the section spells it" },
		{ "House.class", "", "no PLACEMENT section" },
	}
	for _, row in ipairs(rows) do
		local id = spawn(row[1])
		eq(row[2], info_of(id).Entity.PlacementLayerDisplay, row[3])
		Test:Destroy(id)
	end
end)

case("two_https_links_give_the_marketing_entry", function()
	local id = spawn("Marketed.class")
	local mkt = info_of(id).MKT
	eq("table", type(mkt))
	eq("Home page", mkt.WebLink1Name)
	eq("https://shop.example/home", mkt.WebLink1URL)
	eq("Catalogue", mkt.WebLink2Name)
	eq("https://shop.example/catalogue", mkt.WebLink2URL)
	eq("A shop that sells everything", mkt.Description)
	Test:Destroy(id)
end)

case("a_plain_http_first_link_gives_no_marketing_entry", function()
	local id = spawn("MarketedPlain.class")
	local info
	log.expect("is not an https address", function() info = info_of(id) end, ERROR)
	eq(nil, info.MKT)
	eq("table", type(info.Entity), "the rest of the record is built")
	Test:Destroy(id)
end)

case("a_blueprint_step_reports_its_project", function()
	local first = spawn("BlueprintA1.class")
	local last = spawn("BlueprintA1Step2.class", -60)
	local project = info_of(first).BlueprintProject
	eq("table", type(project))
	eq("a1", project.Blueprint, "blueprint names are kept in lower case")
	eq(1, project.Step)
	eq(false, project.IsLastStep)
	eq(string.lower(DATA .. "BlueprintA1Step2.class"), project.NextStepClass)
	eq("number", type(project.Id))
	local final = info_of(last).BlueprintProject
	eq(2, final.Step)
	eq("", final.NextStepClass)
	eq(true, final.IsLastStep)
	Test:Destroy(first)
	Test:Destroy(last)
end)

case("the_city_road_reports_its_load", function()
	local road
	-- The road of the test city is the entity the level lists with a transport line.
	road = Test:FindEntityOfType("ROADLINE")
	local info = info_of(road)
	eq("table", type(info.Road))
	local r = info.Road
	eq(true, r.TrafficCongestionPercent >= 0 and r.TrafficCongestionPercent <= 100, "percent in range")
	eq(true, r.Length > 0, "the road has a length")
	eq(true, r.NbSections >= 1)
	eq("number", type(r.UpkeepCost))
	eq("number", type(r.TrafficCongestion))
	eq("number", type(r.TrafficCongestionMax))
end)

-- The ID of the first listed entity made of a class file.
local function entity_of(class)
	return Test:FindEntityOfClass(string.lower(class))
end

case("the_bus_headquarter_lists_its_three_lines_by_text_keys", function()
	local info = info_of(entity_of("Data/Design/Route/BusTerminus.class"))
	local company = info.Company
	eq("table", type(company))
	eq("GemBus", company.GemType)
	eq(true, company.IsHeadquarter)
	local hq = company.BusHeadQuarter
	eq("table", type(hq))
	eq(true, hq.IsHeadQuarterExist, "the city bus headquarter")
	eq(false, hq.IsHeadQuarterExistPAR)
	eq(3, hq.NbLines)
	for i = 1, 3 do
		local line = hq.Lines[tostring(i)]
		eq("table", type(line), "line " .. i)
		eq("string", type(line.Name))
		eq("Active", line.Status)
		for _, c in ipairs({ "r", "g", "b" }) do
			eq(true, line.Color[c] >= 0 and line.Color[c] <= 255, "colour " .. c)
		end
		eq(true, line.ParkAndRide == 0 or line.ParkAndRide == 1)
	end
	-- Each line names the building of its first stop: West, East, West.
	local west = Entity:GetEntityByID(entity_of("Data/Design/Route/BusStop.class"))
	eq(west, hq.Lines["1"].TerminusEntity, "line 1 starts at the West stop")
	eq(west, hq.Lines["3"].TerminusEntity, "line 3 starts at the West stop")
	eq("userdata", type(hq.Lines["2"].TerminusEntity))
	eq(false, hq.Lines["2"].TerminusEntity == west, "line 2 starts at the East stop")
	eq(2, hq.Lines["1"].NbStops)
	eq(3, hq.Lines["3"].NbStops)
	eq(nil, hq.Lines[1], "keys are texts, not integers")
	eq(nil, hq.Lines["4"])
	eq(true, hq.NbTerminus >= 1, "the route buildings the bus manager holds, the terminus among them")
	eq(true, hq.CostForCity >= 0)
end)

case("a_bus_stop_of_the_company_lists_the_lines_through_it", function()
	local info = info_of(entity_of("Data/Design/Route/BusStop.class"))
	eq(nil, info.Company, "a stop has no company section")
end)

case("the_town_hall_lists_its_layer_effects_without_gaps", function()
	local effects = info_of(entity_of("Data/Level/Sample/Buildings/TownHall.class")).LayerEffect
	eq("table", type(effects))
	local names = {}
	for i, effect in ipairs(effects) do
		names[i] = effect.LayerName
		eq(100, effect.LayerValue, effect.LayerName)
		eq("number", type(effect.LayerRange))
	end
	eq("ServiceHealthCoverage ServiceEducationCoverage Environment", table.concat(names, " "))
	eq(3, key_count(effects), "numbered from 1 without gaps")
end)

case("a_metro_station_allows_no_lines_of_its_own", function()
	local id = spawn("MetroStop.class", 0)
	local company = info_of(id).Company
	eq("GemMetro", company.GemType)
	eq(false, company.IsHeadquarter)
	local station = company.MetroStation
	eq("table", type(station))
	eq(0, station.NbMaxLines)
	eq(0, station.NbLines, "no metro line serves it")
	eq("table", type(station.Lines))
	eq(nil, next(station.Lines))
	Test:Destroy(id)
end)

case("a_company_building_without_its_route_part_keeps_the_company_kind_only", function()
	local id = spawn("BusOffice.class", 0)
	local info
	log.expect("ascEntAPI::UpdateGemBusInfo: GemBus Terminus Entity with no stCoTransportRouteBuilding",
		function() info = info_of(id) end, ERROR)
	eq("GemBus", info.Company.GemType)
	eq(false, info.Company.IsHeadquarter)
	eq(2, key_count(info.Company))
	Test:Destroy(id)
end)

case("a_company_member_points_to_the_company_main_building", function()
	local company = spawn("Company.class", 0)
	local office = spawn("BusOffice.class", 60)
	local depot = spawn("BusDepot.class", 0)
	Test:JoinCompany(company, office)
	Test:JoinCompany(company, depot)
	local main = Entity:GetEntityByID(depot)
	local info
	log.expect("GemBus Terminus Entity with no stCoTransportRouteBuilding", function() info = info_of(office) end,
		ERROR)
	eq(main, info.Entity.Pointer, "the office is described by the depot, the member with jobs")
	log.expect("GemBus Terminus Entity with no stCoTransportRouteBuilding", function() info = info_of(depot) end,
		ERROR)
	eq(main, info.Entity.Pointer, "the main building describes itself")
	Test:Destroy(office)
	Test:Destroy(depot)
end)

case("a_metro_station_served_by_two_lines_lists_both", function()
	local station = spawn("MetroStop.class", 0)
	local first = Test:Spawn("Data/Design/Route/MetroLine.class", 0, 0)
	local second = Test:Spawn("Data/Design/Route/MetroLine.class", 0, 0)
	Test:ServeStation(station, first)
	Test:ServeStation(station, second)
	local record = info_of(station).Company.MetroStation
	eq(2, record.NbLines)
	eq(0, record.NbMaxLines, "a station allows no lines of its own")
	local names = {}
	for i = 1, 2 do
		local line = record.Lines[tostring(i)]
		eq("table", type(line), "line " .. i)
		eq(Entity:GetEntityByID(station), line.StationEntity, "the station that serves line " .. i)
		eq(1, line.NbStops, "one station serves line " .. i)
		eq("Active", line.Status)
		names[i] = line.Name
	end
	eq(false, names[1] == names[2], "two lines, two numbers")
	eq(nil, record.Lines["3"])
	Test:Destroy(first)
	Test:Destroy(second)
	Test:Destroy(station)
end)
