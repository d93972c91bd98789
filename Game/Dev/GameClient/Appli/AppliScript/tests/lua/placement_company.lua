-- The company of a building placed with the building tool on the game running the test
-- city: opening the placement of a prototype with a COMPANY section of its own makes a
-- company through the gem's manager (a city company for a gem type that names the city),
-- the building is priced against and paid from that company's account, and the placed
-- building is a member of it, listed under the gem's name, from the first turn on. A
-- placement that closes without placing takes its company away.
fixture{ level = "city", turns = 1 }

local CITY = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
-- A free spot south of the road, away from the test city's buildings and zone plots.
local X, Y = 0, -128

-- { file, gem name of the company, name of its account, construction cost }
local COMPANY_BUILDINGS = {
	{ CITY .. "BusGarage.class", "GemBus", "GemBus", 4000 },
	{ CITY .. "CityGarage.class", "", "Company", 3000 },
}

-- The accounts listed under the name: the index past the last one.
local function account_count(name)
	local n = 0
	while City:GetCompanyCash(name, n) ~= 0 do
		n = n + 1
	end
	return n
end

cases("a_placed_company_building_pays_from_its_company_and_belongs_to_it_from_the_first_turn", COMPANY_BUILDINGS,
	function(row)
	local file, gem, name, cost = row[1], row[2], row[3], row[4]
	local accounts = account_count(name)
	local companies = City:GetGemCompanyCount("GemBus")
	eq(true, Test:OpenPlacement(file))
	eq(accounts + 1, account_count(name), "the preview's company has its account")
	local preview_gem, member, top, before = Test:CompanyOf(Test:PlacementEntity())
	eq(gem, preview_gem, "the company of the section's gem")
	eq(false, member, "a preview is no member of it")
	eq(false, top, "a company of its own, not the gem's top-level one")
	eq(true, before > cost, "the new account can pay for the building")
	local city = City:GetCurCityCash()

	local placed = Test:ClickPlacement(X, Y)
	eq(true, placed ~= 0, "the click places the building")
	local placed_gem, placed_member, _, after = Test:CompanyOf(placed)
	eq(gem, placed_gem)
	eq(true, placed_member, "the placed building is a member of its company")
	eq(true, before - after >= cost, "the company paid the building and its levelling")
	eq(city, City:GetCurCityCash(), "the city paid nothing")

	-- The placement opened again for the next building, with a company of its own: closed,
	-- that one goes, the placed building's stays.
	eq(accounts + 2, account_count(name), "the next preview's company")
	Test:ClosePlacement()
	eq(accounts + 1, account_count(name))
	if gem == "GemBus" then
		eq(companies + 1, City:GetGemCompanyCount("GemBus"))
	end
	Test:Step(1)
	local _, still_member, _, cash = Test:CompanyOf(placed)
	eq(true, still_member, "still its company's after a turn")
	eq(cash, City:GetCompanyCash(name, accounts), "the city lists the company's account under its name")
end)

case("a_placement_closed_without_placing_takes_its_company_away", function()
	local companies = City:GetGemCompanyCount("GemBus")
	local accounts = account_count("GemBus")
	eq(true, Test:OpenPlacement(CITY .. "BusGarage.class"))
	eq(companies + 1, City:GetGemCompanyCount("GemBus"))
	Test:ClosePlacement()
	eq(companies, City:GetGemCompanyCount("GemBus"), "the preview's company is gone")
	eq(accounts, account_count("GemBus"), "and its account")
end)

cases("a_building_without_a_company_section_of_its_own_gets_no_company",
	{ { CITY .. "House.class" }, { CITY .. "Office.class" } }, function(row)
	local companies = City:GetGemCompanyCount("GemBus")
	local accounts = account_count("Company")
	eq(true, Test:OpenPlacement(row[1]))
	eq(nil, Test:CompanyOf(Test:PlacementEntity()))
	eq(companies, City:GetGemCompanyCount("GemBus"))
	eq(accounts, account_count("Company"))
end)
