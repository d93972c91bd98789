-- The City table's cash, budget lines, company accounts, building accounts and taxes,
-- and the CitizenMgr loan functions, on the running city.
fixture{ level = "city", turns = 1 }

local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"

local function cash_report()
	local t = {}
	City:GetAllCityBudgetInfo(t)
	return t.Cash
end

case("added_cash_is_read_back_by_the_budget_report", function()
	City:SetCityCash(1200)
	City:AddCityCash(-500)
	eq(700, cash_report())
	eq(700, City:GetCurCityCash())
end)

-- The amount is an integer, truncated toward zero: { amount given, cash }.
cases("the_cash_set_is_an_integer", { { 2.9, 2 }, { -2.9, -2 }, { 0 / 0, 0 }, { 4294967295, -1 } }, function(r)
	City:SetCityCash(r[1])
	eq(r[2], City:GetCurCityCash())
	eq(r[2], cash_report())
end)

case("budget_values_are_found_without_case", function()
	for _, l in ipairs({ { "R1", 100 }, { "R2", 20 }, { "R3", 3 }, { "R4", 0 }, { "", 7 } }) do
		Test:SetBudgetLine("CITIZENTAX", l[1], l[2])
	end
	eq(130, City:GetBudgetValue("citizentax", ""), "an empty sub-category sums every entry")
	eq(100, City:GetBudgetValue("citizentax", "r1"))
	eq(20, City:GetBudgetValue("CitizenTax", "R2"))
	eq(0, City:GetBudgetValue("citizentax", "R9"), "no such entry")
	eq(0, City:GetBudgetValue("nothing", ""), "no such category")
	eq(0, City:GetBudgetValue("", ""))
end)

case("company_accounts_of_one_gem_are_counted_from_zero", function()
	-- The gem's accounts the city has already come first.
	local first = Test:AddCompanyAccount("GemSki", 11, 1)
	Test:AddCompanyAccount("GemBeach", 99, 9)
	local second = Test:AddCompanyAccount("GemSki", 22, 2)
	eq(first + 1, second, "the second account of the gem follows the first")
	local before = first > 0 and City:GetCompanyCash("GemSki", 0) or 11
	-- { index, cash, cash flow }
	for _, r in ipairs({ { first, 11, 1 }, { second, 22, 2 }, { second + 1, 0, 0 }, { -1, 0, 0 },
		{ 4294967295, 0, 0 }, { 1e12, 0, 0 } }) do
		eq(r[2], City:GetCompanyCash("GemSki", r[1]), "cash of index " .. r[1])
		eq(r[3], City:GetCompanyCashFlow("GemSki", r[1]), "cash flow of index " .. r[1])
		eq(0, City:GetCompanyBudgetValue("GemSki", r[1], "nothing", ""))
	end
	eq(before, City:GetCompanyCash("GemSki", 0), "index 0 is the first listed")
	eq(99, City:GetCompanyCash("GemBeach", Test:AddCompanyAccount("GemBeach", 5, 0) - 1))
	eq(0, City:GetCompanyCash("gemski", 0), "a gem name is matched exactly")
	eq(0, City:GetCompanyCash("City", 0), "the city account is no company account")
	eq(0, City:GetCompanyBudgetValue("GemSki", second, "sales", ""), "a new account's lines are 0")
	eq(0, City:GetGemCompanyCount("NoSuchGem"))
	eq(1, City:GetGemCompanyCount("GemBus"), "the test city's bus company")
	eq(0, City:GetGemCompanyCount("gembus"), "a gem name is matched exactly")
end)

case("a_private_building_costs_the_city_nothing", function()
	local office = Test:Spawn(DATA .. "Office.class", -60, -80)
	Test:SetBalance(office, { UpkeepPaid = 120, SalaryPaid = 80, Taxes = 9, ResourceSold = 3, ResourcePaid = 4 })
	local e = Entity:GetEntityByID(office)
	eq(false, City:IsEntBuildingPublicService(e))
	eq(120, City:GetEntBuildingLastUpkeepCost(e))
	eq(80, City:GetEntBuildingLastWorkerCost(e))
	eq(0, City:GetEntBuildingLastCityUpkeepCost(e))
	eq(0, City:GetEntBuildingLastCityWorkCost(e))
	eq(9, City:GetEntBuildingLastCityTaxOnProfit(e))
	eq(3, City:GetEntBuildingLastResourceSale(e))
	eq(4, City:GetEntBuildingLastResourceCost(e))
	eq("number", type(City:GetEntBuildingLastCash(e)))
	-- A public building's upkeep and salaries are the city's.
	local plant = Test:Spawn(DATA .. "WastePlant.class", 60, -80)
	Test:SetBalance(plant, { UpkeepPaid = 300, SalaryPaid = 50 })
	local p = Entity:GetEntityByID(plant)
	eq(true, City:IsEntBuildingPublicService(p))
	eq(300, City:GetEntBuildingLastCityUpkeepCost(p))
	eq(50, City:GetEntBuildingLastCityWorkCost(p))
	eq(300, City:GetEntBuildingLastUpkeepCost(p))
end)

local BUILDING_FUNCTIONS = { "GetEntBuildingLastCash", "GetEntBuildingLastResourceSale",
	"GetEntBuildingLastUpkeepCost", "GetEntBuildingLastWorkerCost", "GetEntBuildingLastResourceCost",
	"GetEntBuildingLastCityUpkeepCost", "GetEntBuildingLastCityWorkCost", "GetEntBuildingLastCityTaxOnProfit" }

case("an_entity_without_budget_agent_gives_0_and_false_without_a_report", function()
	local bare = Entity:GetEntityByID(Test:Spawn(DATA .. "Bare.class", 0, -80))
	local goneId = Test:Spawn(DATA .. "Office.class", 0, -120)
	local gone = Entity:GetEntityByID(goneId)
	Test:Destroy(goneId)
	local reports = log.during(function()
		for _, e in ipairs({ bare, gone, Test:Forged() }) do
			eq(false, City:IsEntBuildingPublicService(e))
			for _, name in ipairs(BUILDING_FUNCTIONS) do
				eq(0, City[name](City, e), name)
			end
		end
	end)
	eq(0, #reports, "no report")
end)

case("a_null_building_is_asserted_by_name", function()
	local null = Manager:NullPointer()
	log.expect("IsEntBuildingPublicService: BuildingEntity is null",
		function() eq(false, City:IsEntBuildingPublicService(null)) end)
	for _, name in ipairs(BUILDING_FUNCTIONS) do
		log.expect(name .. ": BuildingEntity is null", function() eq(0, City[name](City, null)) end)
	end
end)

case("the_taxes_on_salaries_are_the_city_accounts", function()
	-- The design file's rates: 10 in general, 8, 10, 12 and 15 by richness.
	near(10, City:GetTaxOnSalaryPercent())
	for id, rate in ipairs({ 8, 10, 12, 15 }) do
		near(rate, City:GetTaxOnSalaryPercentByRichness(id), 1e-6, "richness " .. id)
	end
	for _, id in ipairs({ 0, -1, 5, 4294967295 }) do
		log.expect("invalid richness id", function() eq(0, City:GetTaxOnSalaryPercentByRichness(id)) end)
	end
end)

case("the_loan_functions_answer_0_and_change_nothing", function()
	City:SetCityCash(5000)
	local before = {}
	City:GetAllLoanInfo(before)
	CitizenMgr:AddNewLoan(1, 12)
	CitizenMgr:AddNewLoan(100000, 1)
	eq(5000, City:GetCurCityCash())
	local after = {}
	City:GetAllLoanInfo(after)
	eq(before.CurrentTotalDebt, after.CurrentTotalDebt)
	for i, row in ipairs(after.PossibleLoans) do
		eq(false, row.IsTakenByPlayer, "offer " .. i)
	end
	for _, name in ipairs({ "GetCurrentDebt", "GetLoanNextMonthlyPayment", "GetLoanPossibleMax", "GetLoanMinStep",
		"GetLoanPossibleMonthMax", "GetLoanNbMonthLeft" }) do
		eq(0, CitizenMgr[name](CitizenMgr), name)
	end
	eq(0, CitizenMgr:GetLoanCost(1, 12))
	local house = Entity:GetEntityByID(Test:FindEntityOfClass(string.lower(DATA .. "House.class")))
	for _, name in ipairs({ "GetEntCitizenLastCash", "GetEntCitizenLastSalary", "GetEntCitizenLastResourceCost",
		"GetEntCitizenLastCityTax" }) do
		eq(0, CitizenMgr[name](CitizenMgr, house), name)
	end
end)

case("firm_types_are_rebuilt_from_the_scripts", function()
	City:ReBuildFirmTypes()
	eq("table", type(FIRMS), "the city's firm scripts made FIRMS")
end)
