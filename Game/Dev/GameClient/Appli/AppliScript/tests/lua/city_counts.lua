-- The City table's building presence and counts on the running test city: category
-- searches (a tag with GemCity, without Zone) read through the construction states.
fixture{ level = "city", turns = 1 }

local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Counts/"
local R1 = "Data/Design/Buildings/Residence/ResidenceR1.class"
local TOWNHALL = string.lower("Data/Level/Sample/Buildings/TownHall.class")
local CONSTRUCTING, NORMAL = 1, 2

local spawned = 0
-- An entity of that file of the counts folder (or that path), in that state when given.
local function spawn(file, state)
	spawned = spawned + 1
	local id = Test:Spawn(file:find("/") and file or (DATA .. file), -200 + 12 * spawned, -80)
	if state then Test:SetConstructionState(id, state) end
	return id
end

-- The reports fn makes, each taken off the log.
local function reports(fn)
	return log.during(fn)
end

case("a_factory_under_construction_alone_is_no_factory", function()
	local factory = spawn("Factory.class", CONSTRUCTING)
	spawn("ZoneFactory.class", NORMAL)
	eq(false, City:HasBuildingFactory(), "under construction, and the zone one is no building")
	eq(true, City:HasBuildingsByTags("Factory", "GemCity"), "any state counts for the two tags")
	eq(false, City:HasBuildingsByTags("Factory", "Hotel"), "no factory is a hotel")
	Test:SetConstructionState(factory, NORMAL)
	eq(true, City:HasBuildingFactory(), "the kept search sees the entity change state")
	Test:Destroy(factory)
	eq(false, City:HasBuildingFactory(), "and go")
	eq(false, City:HasBuildingsByTags("Factory", "GemCity"), "the zone factory is never counted")
end)

cases("the_state_text_filters_by_name_or_number", {
	{ "", 3 }, { "CONSTRUCTING", 1 }, { "NORMAL", 1 }, { "2", 1 }, { "1", 1 }, { "3", 0 },
	{ "xyz", 3 }, { "NORMALx", 3 },
}, function(row)
	local state, want = row[1], row[2]
	spawn("Factory.class", NORMAL)
	spawn("Factory.class", CONSTRUCTING)
	spawn("BareFactory.class")
	spawn("ZoneFactory.class", NORMAL)
	eq(want, City:GetNbCityBuildingsByTag("Factory", state), "state " .. state)
end)

case("residence_counts_every_home_and_built_homes", function()
	local homes = City:GetNbCityBuildingsByTag("Residence", "")
	local built = spawn(R1, NORMAL)
	local site = spawn(R1, CONSTRUCTING)
	eq(homes + 2, City:GetNbCityBuildingsByTag("residence", "NORMAL"), "every home, the filter aside")
	eq(homes + 2, City:GetNbCityBuildingsByTag("RESIDENCE", "CONSTRUCTING"))
	local count = City:CountBuildingsResidence()
	Test:SetConstructionState(site, NORMAL)
	eq(count + 1, City:CountBuildingsResidence(), "a home in service counts")
	Test:SetConstructionState(built, CONSTRUCTING)
	Test:SetConstructionState(site, CONSTRUCTING)
	eq(count - 1, City:CountBuildingsResidence(), "homes being built do not")
end)

case("a_prototype_made_after_the_search_is_not_seen", function()
	local slots = Test:CitySlots()
	eq(false, City:HasBuildingFactory())
	eq(slots + 1, Test:CitySlots(), "the first call fills its slot")
	spawn("LateFactory.class", NORMAL)
	eq(false, City:HasBuildingFactory(), "the search was run before the prototype existed")
	eq(0, City:GetNbCityBuildingsByTag("Factory", ""), "the same text, the same search")
	eq(slots + 1, Test:CitySlots())
end)

case("an_undefined_category_tag_is_reported_once_and_leaves_the_city_search", function()
	-- The tag list of the city declares no TownHall, Waste nor Education: their
	-- searches hold GemCity without Zone alone.
	local site = spawn("Factory.class", CONSTRUCTING)
	local bare = spawn("BareFactory.class")
	local hall = Test:FindEntityOfClass(TOWNHALL)
	Test:SetConstructionState(hall, CONSTRUCTING)
	local texts = reports(function() eq(true, City:HasTownHall(), "a town hall being built is there") end)
	eq(1, #texts, "one report")
	eq(true, texts[1]:find("Tag <TownHall> is not defined", 1, true) ~= nil, texts[1])
	eq(0, #reports(function() City:HasTownHall() end), "not reported again")
	local waste
	texts = reports(function() waste = City:CountBuildingsWaste() end)
	eq(1, #texts)
	local education = City:CountBuildingsEducation()
	log.during(function() education = City:CountBuildingsEducation() end)
	Test:Destroy(bare)
	eq(waste - 1, City:CountBuildingsWaste(), "the full count holds entities without a state")
	eq(education, City:CountBuildingsEducation(), "the built count never held it")
	Test:SetConstructionState(site, NORMAL)
	eq(waste - 1, City:CountBuildingsWaste(), "the full count does not change with a state")
	eq(education + 1, City:CountBuildingsEducation(), "the built count only those in service")
end)

case("the_defined_categories_count_what_is_in_service", function()
	local school = spawn("School.class", NORMAL)
	spawn("School.class", CONSTRUCTING)
	eq(1, City:GetNbCityBuildingsByTag("School", "NORMAL"), "schools: one of two in service")
	eq(2, City:GetNbCityBuildingsByTag("School", ""))
	eq(true, City:HasBuildingOffice(), "the city's office")
	eq(true, City:HasBuildingHotel(), "the city's hotel")
	local civic = City:CountBuildingsCivicService()
	Test:SetConstructionState(Test:FindEntityOfClass(TOWNHALL), CONSTRUCTING)
	eq(civic - 1, City:CountBuildingsCivicService(), "the town hall being built")
	Test:Destroy(school)
	eq(0, City:GetNbCityBuildingsByTag("School", "NORMAL"))
end)

case("a_ten_kilobyte_tag_makes_one_search", function()
	local long = string.rep("A", 10240)
	local before = Test:TagSearches()
	local texts = reports(function() City:GetNbCityBuildingsByTag(long, "") end)
	eq(before + 1, Test:TagSearches(), "one search")
	eq(1, #texts, "the undefined tag reported")
	eq(0, #reports(function() City:GetNbCityBuildingsByTag(long, "NORMAL") end), "the same search again")
	eq(before + 1, Test:TagSearches())
	reports(function() eq(false, City:HasBuildingsByTags(long, "Zone"), "a zone is never counted") end)
	eq(before + 2, Test:TagSearches())
end)
