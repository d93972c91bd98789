-- The City table's level data on the running test city: the locale choice tags, checked
-- against the declared tags, and the planet resources a level makes available.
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

case("an_undeclared_tag_is_reported_by_both_setters_and_changes_nothing", function()
	City:SetCurrentLocaleChoiceTag("Locale")
	City:SetLevelLocaleChoiceTag("LocaleChoice_Default")
	local first = log.expect(MISSING, function() City:SetLevelLocaleChoiceTag("NoSuchTag") end)
	local second = log.expect(MISSING, function() City:SetCurrentLocaleChoiceTag("NoSuchTag") end)
	eq(first, second, "the very same text")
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
