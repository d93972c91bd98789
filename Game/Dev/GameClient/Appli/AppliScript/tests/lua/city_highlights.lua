-- The CitizenMgr building highlights and the City table's level data on the running test
-- city: tints read back from the building display components, the locale choice tags,
-- checked against the declared tags, and the planet resources a level makes available.
fixture{ level = "city", turns = 1 }

local MISSING = "[ascCityAPI::SetLevelLocaleChoiceTag] Cannot find tag <NoSuchTag>, check tags.cfg"

case("the_current_tag_reads_empty_before_any_is_set", function()
	Test:ClearLocaleTags()
	eq("", City:GetCurrentLocaleChoiceTag())
	City:SetCurrentLocaleChoiceTag("Locale")
	eq("Locale", City:GetCurrentLocaleChoiceTag())
end)

case("the_level_tag_waits_and_the_current_tag_takes_over", function()
	City:SetCurrentLocaleChoiceTag("Locale")
	City:SetLevelLocaleChoiceTag("LocaleChoice_Default")
	local tags = Test:LocaleTags()
	eq("Locale", tags.current, "the level tag leaves the current one")
	eq("LocaleChoice_Default", tags.level)
	City:SetCurrentLocaleChoiceTag("LocaleChoice_Default")
	tags = Test:LocaleTags()
	eq("LocaleChoice_Default", tags.current)
	eq("", tags.level, "setting the current tag clears the level tag")
end)

-- An undeclared tag is the script's bad input: an Error and an error of the same text, which the
-- script catches.
case("an_undeclared_tag_is_raised_by_both_setters_and_changes_nothing", function()
	City:SetCurrentLocaleChoiceTag("Locale")
	City:SetLevelLocaleChoiceTag("LocaleChoice_Default")
	local first = log.raises(MISSING, function() City:SetLevelLocaleChoiceTag("NoSuchTag") end)
	local second = log.raises(MISSING, function() City:SetCurrentLocaleChoiceTag("NoSuchTag") end)
	eq(first, second, "the very same text")
	eq(MISSING, first)
	local tags = Test:LocaleTags()
	eq("Locale", tags.current)
	eq("LocaleChoice_Default", tags.level)
end)

case("available_resources_accumulate_and_put_the_list_in_use", function()
	local before = #Test:PlanetResources()
	City:SetLevelAvailableResources({ "rtest_a" })
	City:SetLevelAvailableResources({ "rtest_b" })
	local list = Test:PlanetResources()
	eq(before + 2, #list)
	eq("rtest_a", list[before + 1])
	eq("rtest_b", list[before + 2])
	eq(true, list.inUse)
end)

case("available_resources_from_no_table_are_reported", function()
	local before = #Test:PlanetResources()
	log.expect("Invalid call to ascCityAPI::SetLevelAvailableResources",
		function() City:SetLevelAvailableResources(7) end)
	eq(before, #Test:PlanetResources(), "no name added")
	eq(true, Test:PlanetResources().inUse, "the list is put in use all the same")
end)

local BUILDINGS = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
local WORKPLACE = BUILDINGS .. "Economy/Workplace10.class"

local placed = 0
local function building(class)
	placed = placed + 1
	local id = Test:Spawn(class, -200 + 14 * placed, -120)
	Test:SetConstructionState(id, 1)
	Test:SetConstructionState(id, 2)
	return id
end

local function colour(h) return string.format("%d %d %d %d", h.r, h.g, h.b, h.a) end

case("each_number_keeps_its_low_byte", function()
	local h = Test:MakeHighlight(256, 0, 0, 511)
	eq(true, h.on)
	eq("0 0 0 255", colour(h))
	eq(4, h.kind, "WHITE")
	eq(153, h.opacity)
	local id = building(BUILDINGS .. "Office.class")
	CitizenMgr:SetHighlightEntity(Entity:GetEntityByID(id), 256 + 12, 34, 56, 511)
	local applied = Test:HighlightOf(id)
	eq(true, applied.on)
	eq("12 34 56 255", colour(applied))
end)

case("a_null_entity_is_reported_and_nothing_is_applied", function()
	local id = building(BUILDINGS .. "Office.class")
	log.expect("ascCityAPI::SetHighlightEntity invalid pointer",
		function() CitizenMgr:SetHighlightEntity(Test:NullHandle(), 255, 0, 0, 255) end)
	eq(false, Test:HighlightOf(id).on)
end)

case("a_company_head_tints_its_members_too", function()
	local company = Test:Spawn(BUILDINGS .. "Company.class", -100, -150)
	local depot = building(BUILDINGS .. "BusDepot.class")
	Test:JoinCompany(company, depot)
	CitizenMgr:SetHighlightEntity(Entity:GetEntityByID(company), 1, 2, 3, 4)
	local member = Test:HighlightOf(depot)
	eq(true, member.on, "the member building")
	eq("1 2 3 4", colour(member))
end)

case("workplaces_with_vacant_jobs_are_tinted_red_by_their_vacancy", function()
	local partly = building(WORKPLACE)
	local full = building(WORKPLACE)
	local bankrupt = building(WORKPLACE)
	for _ = 1, 4 do Test:Hire(partly, 0) end
	for _ = 1, 10 do Test:Hire(full, 0) end
	Test:SetBankrupt(bankrupt, true)
	CitizenMgr:HighlighBuildingsWithVacantJobs()
	local h = Test:HighlightOf(partly)
	eq(true, h.on)
	eq("153 0 0 255", colour(h), "10 jobs, 4 workers: 0.6 of 255")
	eq(false, Test:HighlightOf(full).on, "no vacancy")
	eq(false, Test:HighlightOf(bankrupt).on, "a bankrupt firm")
end)

case("reset_switches_off_exactly_the_listed_entities", function()
	local id = building(BUILDINGS .. "Office.class")
	local e = Entity:GetEntityByID(id)
	CitizenMgr:SetHighlightEntity(e, 255, 0, 0, 255)
	eq(true, Test:HighlightOf(id).on)
	local list = {}
	CitizenMgr:GetEntitiesHighlightable(list)
	local listed = false
	for _, x in ipairs(list) do listed = listed or x == e end
	eq(true, listed, "the building display lists the office")
	CitizenMgr:ResetEntitiesHighlight()
	eq(false, Test:HighlightOf(id).on)
	local again = { "kept" }
	CitizenMgr:GetEntitiesHighlightable(again)
	eq(#list + 1, #again, "appended after what the table held")
	eq("kept", again[1])
end)
