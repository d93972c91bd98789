-- The Entity table's counts, identifiers, tag searches, building figures and the
-- refusal of tags that would change a search text, on the running test city.
fixture{ level = "city", turns = 1 }

local ERROR = 1
local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
local CHEAP = DATA .. "CheapFarm.class"
local DEAR = DATA .. "DearFarm.class"
local WORKPLACE = DATA .. "Economy/Workplace.class"
local R1 = "Data/Design/Buildings/Residence/ResidenceR1.class"
local R3 = "Data/Design/Buildings/Residence/ResidenceR3.class"
local function null() return Manager:NullPointer() end

local function farm_search(tag)
	return '<TagSearch Verbose="1"><Request Type="INCLUDE" >' .. tag .. '</Request></TagSearch>'
end

local function has(list, value)
	for _, v in ipairs(list) do
		if v == value then return true end
	end
	return false
end

case("indexes_and_identifiers_outside_the_list_give_null", function()
	local count = Entity:GetEntityGlobalCount()
	eq(true, count > 0, "the city lists entities")
	eq(null(), Entity:GetEntityByIndex(count), "one past the end")
	eq(null(), Entity:GetEntityByIndex(-1), "negative")
	eq(true, Entity:GetEntityByIndex(count - 1) ~= null(), "the last entry")
	eq(false, Entity:IsValidEntityID(0))
	local id = Test:Spawn(CHEAP, -120, -60)
	local entity = Entity:GetEntityByID(id)
	eq(count + 1, Entity:GetEntityGlobalCount())
	eq(entity, Entity:ConvertNumberToUserData(id), "a number is an entity handle")
	eq(1, Entity:GetNbEntityWithProtoName(string.upper(CHEAP)), "the path is normalised")
	eq(0, Entity:GetNbEntityWithProtoName(""))
	eq(true, Entity:GetEntityCount("BUILDING") > 0)
	eq(0, Entity:GetEntityCount("NO_SUCH_PATTERN"))
	eq("cheapfarm", Entity:GetProtoName(entity), "the file title of the normalised path")
	eq(string.lower(CHEAP), Entity:GetProtoPath(entity))
	Test:Destroy(id)
	eq(false, Entity:IsValidEntityID(id))
	eq(null(), Entity:GetEntityByID(id), "a destroyed entity's former id")
	eq(null(), Entity:ConvertNumberToUserData(id))
	eq("", Entity:GetProtoName(entity), "a destroyed entity has no prototype to name")
end)

case("search_entities_sets_the_first_entries_only", function()
	local ids = { Test:Spawn(CHEAP, -120, -60), Test:Spawn(CHEAP, -60, -60), Test:Spawn(CHEAP, 0, -60) }
	local t = {}
	for i = 1, 10 do t[i] = "old" .. i end
	Entity:SearchEntities(farm_search("Farm"), t)
	for i = 1, 3 do
		eq(true, has({ t[1], t[2], t[3] }, Entity:GetEntityByID(ids[i])), "farm " .. i)
	end
	for i = 4, 10 do eq("old" .. i, t[i], "entry " .. i) end
	log.expect("Result object is not a table", function() Entity:SearchEntities(farm_search("Farm"), 5) end, ERROR)
end)

case("search_prototypes_puts_unlocked_before_dearer_locked", function()
	Entity:GetPrototypeString(DEAR, "View/NameKey")
	Entity:GetPrototypeString(CHEAP, "View/NameKey")
	local t = { "kept" }
	Entity:SearchPrototypes(farm_search("Farm"), t)
	eq("kept", t[1], "appended after the entries there")
	eq(string.lower(CHEAP), t[2], "unlocked and cheap first")
	eq(string.lower(DEAR), t[3], "locked and dear after")
	eq(3, #t)
end)

case("texts_differing_in_case_share_one_request", function()
	local before = Test:TagSearches()
	Entity:SearchEntities(farm_search("Farm"), {})
	eq(before + 1, Test:TagSearches())
	Entity:SearchEntities(string.upper(farm_search("Farm")), {})
	Entity:SearchPrototypes(string.lower(farm_search("Farm")), {})
	eq(before + 1, Test:TagSearches(), "one request for the three texts")
	log.expect("can't decode", function() Entity:SearchEntities("not xml", {}) end, ERROR)
	eq(before + 2, Test:TagSearches(), "an undecodable text is kept too")
	Entity:SearchEntities("NOT XML", {})
	eq(before + 2, Test:TagSearches(), "and not reported again")
end)

case("search_by_prototype_counts_and_skips_what_is_not_normal", function()
	local a = Test:Spawn(R1, -120, -60)
	local b = Test:Spawn(R1, -60, -60)
	Test:SetConstructionState(a, 2)
	Test:SetConstructionState(b, 2)
	local key = string.lower(R1)
	local all = Entity:SearchEntitiesByPrototype(key, false, nil)
	local normal = Entity:SearchEntitiesByPrototype(key, true, nil)
	eq(true, normal >= 2, "both are normal")
	Test:SetConstructionState(b, 1)
	local t = {}
	eq(normal - 1, Entity:SearchEntitiesByPrototype(key, true, t), "the one under construction is skipped")
	eq(normal - 1, #t)
	eq(false, has(t, Entity:GetEntityByID(b)))
	eq(true, has(t, Entity:GetEntityByID(a)))
	eq(all, Entity:SearchEntitiesByPrototype(key, false, {}), "without the flag every entity counts")
	eq(0, Entity:SearchEntitiesByPrototype(R1, false, nil), "the path is not normalised")
	-- A farm has no construction state: counted only without the flag.
	local farm = Test:Spawn(CHEAP, 0, -60)
	eq(1, Entity:SearchEntitiesByPrototype(string.lower(CHEAP), false, nil))
	eq(0, Entity:SearchEntitiesByPrototype(string.lower(CHEAP), true, nil))
	Test:Destroy(farm)
end)

case("residence_and_richness_list_homes_without_a_search", function()
	local rich = Test:Spawn(R3, -120, -60)
	local poor = Test:Spawn(R1, -60, -60)
	local before = Test:TagSearches()
	local t = {}
	Entity:GetCityEntitiesTwoTag(t, "residence", "executive")
	eq(true, has(t, Entity:GetEntityByID(rich)), "the richness-3 home")
	eq(false, has(t, Entity:GetEntityByID(poor)), "not the richness-1 home")
	local all = {}
	Entity:GetCityEntitiesOneTag(all, "RESIDENCE")
	eq(true, has(all, Entity:GetEntityByID(rich)))
	eq(true, has(all, Entity:GetEntityByID(poor)))
	eq(before, Test:TagSearches(), "no tag search made")
	-- Another tag searches the city's buildings.
	local farm = Test:Spawn(CHEAP, 0, -60)
	local farms = {}
	Entity:GetCityEntitiesOneTag(farms, "Farm")
	eq(true, has(farms, Entity:GetEntityByID(farm)))
	eq(before + 1, Test:TagSearches())
end)

case("a_road_cannot_become_a_lot", function()
	local road = Test:FindEntityOfClass("data/design/buildings/construction/road/r_road.class")
	eq(false, Entity:TransformBuildingToZac(Entity:GetEntityByID(road), true))
	local home = Test:Spawn(R1, -120, -60)
	eq(true, Entity:TransformBuildingToZac(Entity:GetEntityByID(home), false))
	local info = {}
	Entity:GetBuildingInfo(Entity:GetEntityByID(home), info)
	eq(true, info.State.IsDestroying)
	eq(false, Entity:TransformBuildingToZac(null(), false))
end)

case("a_building_marked_destroyed_does_not_become_a_lot", function()
	local home = Test:Spawn(R1, -120, -60)
	Test:MarkDestroyed(home)
	eq(false, Entity:TransformBuildingToZac(Entity:GetEntityByID(home), false))
	local info = {}
	Entity:GetBuildingInfo(Entity:GetEntityByID(home), info)
	eq(false, info.State.IsDestroying, "its construction state is left alone")
	Test:Destroy(home)
end)

cases("the_jobless_share_of_a_home_is_truncated_to_a_whole_percent", {
	{ jobless = 0, working = 3, percent = 0 },
	{ jobless = 1, working = 2, percent = 33 },
	{ jobless = 2, working = 1, percent = 66 },
	{ jobless = 1, working = 6, percent = 14 },
	{ jobless = 3, working = 0, percent = 100 },
}, function(row)
	local id = Test:Spawn(R1, -120, -60)
	local work = Test:Spawn(WORKPLACE, -150, -60)
	Test:SetConstructionState(work, 1)
	Test:SetConstructionState(work, 2)
	for _ = 1, row.jobless do Test:AddResident(id, 0, 50) end
	for _ = 1, row.working do Test:House(Test:Hire(work, 0), id) end
	eq(row.jobless + row.working, Entity:GetBuildingNbCitizens(Entity:GetEntityByID(id)))
	eq(row.percent, Entity:GetBuildingPercentJobless(Entity:GetEntityByID(id)))
	Test:Destroy(id)
	Test:Destroy(work)
end)

case("travel_time_satisfaction_of_a_home", function()
	local id = Test:Spawn(R1, -120, -60)
	local home = Entity:GetEntityByID(id)
	eq(-1, Entity:GetBuildingWorkersTravelTimeSatisfaction(home), "an empty home")
	eq(0, Entity:GetBuildingNbCitizens(home))
	eq(0, Entity:GetBuildingPercentJobless(home))
	Test:AddResident(id, 1, 10)
	eq(-2, Entity:GetBuildingWorkersTravelTimeSatisfaction(home), "no resident in state 2")
	Test:AddResident(id, 2, 80.5)
	Test:AddResident(id, 2, 37.9)
	eq(37, Entity:GetBuildingWorkersTravelTimeSatisfaction(home), "the lowest, truncated")
	eq(3, Entity:GetBuildingNbCitizens(home))
	eq(-1, Entity:GetBuildingWorkersTravelTimeSatisfaction(null()))
	eq(-1, Entity:GetBuildingWorkersTravelTimeSatisfaction(Entity:GetEntityByID(Test:Spawn(CHEAP, 0, -60))),
		"no home")
end)

cases("a_tag_that_would_change_the_search_text_is_refused", {
	{ "a<b" }, { "a>b" }, { "a&b" }, { 'a"b' },
}, function(row)
	local before = Test:TagSearches()
	local t = { "kept" }
	log.expect("refused", function() Entity:GetCityEntitiesOneTag(t, row[1]) end, ERROR)
	log.expect("refused", function() Entity:GetCityEntitiesTwoTag(t, "Farm", row[1]) end, ERROR)
	log.expect("refused", function() Entity:GetCityEntitiesTwoTag(t, row[1], "Farm") end, ERROR)
	eq("kept", t[1])
	eq(1, #t)
	eq(before, Test:TagSearches(), "no request built")
end)

case("tags_too_long_for_the_search_text_are_refused", function()
	local before = Test:TagSearches()
	local t = { "kept" }
	log.expect("too long", function() Entity:GetCityEntitiesOneTag(t, string.rep("x", 8042)) end, ERROR)
	log.expect("too long", function()
		Entity:GetCityEntitiesTwoTag(t, string.rep("x", 4003), string.rep("y", 4003))
	end, ERROR)
	eq("kept", t[1])
	eq(before, Test:TagSearches())
end)

case("a_blueprint_step_names_its_project", function()
	local id = Test:Spawn(DATA .. "BlueprintA1.class", -120, -60)
	local entity = Entity:GetEntityByID(id)
	local info = {}
	eq(true, Entity:GetEntityBluePrintInfo(entity, info))
	eq("a1", info.Blueprint)
	eq(1, info.Step)
	eq("number", type(info.Id))
	eq("string", type(info.NextStepClass))
	eq(entity, Entity:GetBlueprintProjectEntity("a1", info.Id))
	eq(null(), Entity:GetBlueprintProjectEntity("a1", info.Id + 100), "another project id")
	eq(null(), Entity:GetBlueprintProjectEntity("b2", info.Id), "another blueprint")
	eq(null(), Entity:GetBlueprintProjectEntity("a1", -1))
	local plain = { kept = 1 }
	eq(false, Entity:GetEntityBluePrintInfo(Entity:GetEntityByID(Test:Spawn(CHEAP, 0, -60)), plain))
	eq(1, plain.kept)
	eq(nil, plain.Blueprint)
	Test:Destroy(id)
	eq(false, Entity:GetEntityBluePrintInfo(entity, {}), "a destroyed entity")
	eq(null(), Entity:GetBlueprintProjectEntity("a1", info.Id), "a destroyed project")
end)

case("the_most_relevant_entity_of_a_company", function()
	local terminus = Entity:GetEntityByID(Test:FindEntityOfClass("data/design/route/busterminus.class"))
	eq(null(), Entity:GetCompanyMostRelevantEntity(terminus), "no member with jobs, park entrance or tourism part")
	eq(null(), Entity:GetCompanyMostRelevantEntity(Entity:GetEntityByID(Test:Spawn(CHEAP, 0, -60))), "no company")
	eq(null(), Entity:GetCompanyMostRelevantEntity(null()))
end)

case("prototype_records_by_entity_and_by_name", function()
	local house = Entity:GetEntityByID(Test:Spawn(DATA .. "House.class", -120, -60))
	local info = {}
	eq(true, Entity:GetProtoInfoFromEnt(house, info))
	eq(string.lower(DATA .. "House.class"), info.File)
	eq("BUILDING", info.Type)
	eq("table", type(info.Tags))
	eq(true, has(info.Tags, "GemCity"), "the declared tags")
	eq(100, info.Firm.UpkeepCost)
	eq(false, info.Firm.PublicBuilding)
	eq(false, info.Firm.CitizenProvider)
	eq("no", info.Firm.CityLink)
	eq(1, info.JobProvider.MaxJob)
	eq("table", type(info.JobProvider.NumberByRichness))
	eq("Data/Gfx/Buildings/Sample/SampleHouse.sgbin", info.Display.Model)
	eq(nil, info.Condition)
	eq(nil, info.CitizenHome)
	eq(info.Display.Model, info.View.Model, "the model property is the one text shown")
	eq(nil, info.View.NameKey)
	local byName = {}
	eq(true, Entity:GetProtoInfoFromName(string.upper(DATA .. "House.class"), byName))
	eq(info.File, byName.File)
	eq(info.Firm.UpkeepCost, byName.Firm.UpkeepCost)
	local home = {}
	Test:Spawn(R3, 0, -60)
	eq(true, Entity:GetProtoInfoFromName(R3, home))
	eq(4, home.CitizenHome.MaxCitizen)
	eq(3, home.CitizenHome.Richness)
	local park = {}
	PlayerManager:SetCurLockBuildingConditionMode("player_lock_all")
	Entity:GetPrototypeString(DATA .. "GatedPark.class", "View/NameKey")
	eq(true, Entity:GetProtoInfoFromName(DATA .. "GatedPark.class", park))
	eq("42", park.View.NameKey)
	eq(nil, park.View.Thumb)
	eq(300, park.Condition.ConstructionCost)
end)

case("prototype_records_refuse_what_is_not_there", function()
	local id = Test:Spawn(CHEAP, -120, -60)
	local gone = Entity:GetEntityByID(id)
	Test:Destroy(id)
	for _, entity in ipairs({ gone, null(), Test:Forged() }) do
		local info = { kept = 1 }
		log.expect("UpdateLuaEntProtoInfo: invalid Entity", function()
			eq(false, Entity:GetProtoInfoFromEnt(entity, info))
		end, ERROR)
		eq(nil, info.File)
	end
	log.expect("UpdateLuaNameProtoInfo: invalid Entity", function()
		eq(false, Entity:GetProtoInfoFromName("Data/Design/NotLoaded.class", {}))
	end, ERROR)
end)

case("prototype_records_of_tourism_and_layer_sections", function()
	local hotel, bar, hub = {}, {}, {}
	for _, path in ipairs({ "Data/Design/Gem/Hotel/GemSkiHotelR2.class", "Data/Design/Gem/Activity/GemActivity_beach_bar.class",
		"Data/Design/Buildings/Hub/Hub.class" }) do
		Entity:GetPrototypeString(path, "View/NameKey")
	end
	eq(true, Entity:GetProtoInfoFromName("Data/Design/Gem/Hotel/GemSkiHotelR2.class", hotel))
	eq(24, hotel.TouristHotel.MaxTourist)
	eq(2, hotel.TouristHotel.Richness)
	eq(true, Entity:GetProtoInfoFromName("Data/Design/Gem/Activity/GemActivity_beach_bar.class", bar))
	eq(7, bar.TouristActivity.AttractivenessSociability)
	eq(0, bar.TouristActivity.AttractivenessAthletic)
	eq(6, bar.TouristActivity.AttractivenessGluttony)
	eq(3, bar.TouristActivity.AttractivenessRichness)
	eq(4, bar.TouristActivity.AttractivenessConsumer)
	eq(true, Entity:GetProtoInfoFromName("Data/Design/Buildings/Hub/Hub.class", hub))
	eq("Hub", hub.Layers[1].Name)
	eq(50, hub.Layers[1].Radius)
	eq("number", type(hub.Layers[1].InfluenceMax))
	local zone = {}
	Entity:GetPrototypeString("Data/Design/Buildings/Construction/Zone/BusZone.class", "View/NameKey")
	eq(true, Entity:GetProtoInfoFromName("Data/Design/Buildings/Construction/Zone/BusZone.class", zone))
	eq("SURFACE", zone.Placement.Type)
	eq("", zone.Placement.Prototype)
	eq("", zone.Placement.DisplayLayer)
	eq(nil, zone.Placement.Constraint, "no layer constraint")
	eq(nil, zone.Resource)
	local farm = {}
	Entity:GetPrototypeString(DEAR, "View/NameKey")
	eq(true, Entity:GetProtoInfoFromName(DEAR, farm))
	eq("BUILDING", farm.Placement.Type)
	eq(1, #farm.Placement.Constraint)
	eq("Water", farm.Placement.Constraint[1].Layer)
	eq(30, farm.Placement.Constraint[1].Value)
	eq("Water", farm.Placement.DisplayLayer)
end)
