-- The City table's firm rankings and blueprint projects on the running city. Each case
-- first takes the test city's own firms out of the rankings (bankrupt, no subsidy), then
-- spawns the firms it ranks.
fixture{ level = "city", turns = 1 }

local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
local OFFICE = DATA .. "Office.class"

local function firm(n)
	return string.format("%sFirms/Firm%02d.class", DATA, n)
end

local function clear_city()
	for _, id in ipairs(Test:Firms(false)) do Test:SetBankrupt(id, true) end
	for _, id in ipairs(Test:Firms(true)) do Test:SetBalance(id, { Subsidy = 0 }) end
	eq(0, #Test:Firms(false), "no private firm left")
end

local spawned = 0
-- A firm of that class with its figures; its ID.
local function spawn(class, figures)
	spawned = spawned + 1
	local id = Test:Spawn(class, -200 + 15 * spawned, -200)
	Test:SetBalance(id, figures)
	return id
end

local function ranking(fn)
	local t = {}
	City[fn](City, t)
	return t
end

-- The rows of a list as "figure x number" texts in order, read through the ID of each row's pointers.
local function shape(list, figureOf)
	local out = {}
	for i, row in ipairs(list) do
		eq(row.Number, #row.Pointers, "row " .. i .. " holds Number pointers")
		eq(row.Pointers[1], row.Entity.Pointer, "row " .. i .. " describes its first firm")
		out[i] = figureOf[row.Pointers[1]] .. "x" .. row.Number
		for _, p in ipairs(row.Pointers) do
			eq(figureOf[row.Pointers[1]], figureOf[p], "a row holds one figure")
		end
	end
	return table.concat(out, " ")
end

-- Spawns the firms { class, figure } with the figure under key; a map from entity to figure.
local function firms(key, list)
	local figureOf = {}
	for _, f in ipairs(list) do
		local id = spawn(f[1], { [key] = f[2] })
		figureOf[Entity:GetEntityByID(id)] = f[2]
	end
	return figureOf
end

case("without_private_firms_both_lists_exist_and_are_empty", function()
	clear_city()
	for _, fn in ipairs({ "GetPrivateFirmSortedByProfit", "GetPrivateFirmSortedByTaxesIncome" }) do
		local t = ranking(fn)
		eq("table", type(t.TopBest), fn)
		eq("table", type(t.TopWorst), fn)
		eq(nil, next(t.TopBest), fn)
		eq(nil, next(t.TopWorst), fn)
	end
	local t = ranking("GetPublicFirmSortedByCost")
	eq("table", type(t.TopCost))
	eq(nil, next(t.TopCost))
end)

case("firms_of_one_prototype_and_one_figure_fold_into_one_row", function()
	clear_city()
	local figureOf = firms("NetBalance", { { OFFICE, 500 }, { OFFICE, 500 }, { firm(1), 500 }, { OFFICE, 500 } })
	local t = ranking("GetPrivateFirmSortedByProfit")
	eq(2, #t.TopBest)
	eq(2, #t.TopWorst)
	for _, list in ipairs({ t.TopBest, t.TopWorst }) do
		local numbers = { list[1].Number, list[2].Number }
		table.sort(numbers)
		eq("1 3", table.concat(numbers, " "))
		shape(list, figureOf)
	end
end)

case("a_firm_between_two_figures_of_one_prototype_keeps_them_apart", function()
	clear_city()
	local figureOf = firms("NetBalance", { { OFFICE, 500 }, { OFFICE, 400 }, { firm(1), 450 } })
	local t = ranking("GetPrivateFirmSortedByProfit")
	eq("500x1 450x1 400x1", shape(t.TopBest, figureOf))
	eq("400x1 450x1 500x1", shape(t.TopWorst, figureOf))
end)

case("without_a_positive_figure_only_the_worst_list_has_rows", function()
	clear_city()
	local list = {}
	for n = 1, 12 do list[n] = { firm(n), -n } end
	list[13] = { OFFICE, 0 }
	local figureOf = firms("NetBalance", list)
	local t = ranking("GetPrivateFirmSortedByProfit")
	eq(0, #t.TopBest)
	eq("-12x1 -11x1 -10x1 -9x1 -8x1 -7x1 -6x1 -5x1 -4x1 -3x1", shape(t.TopWorst, figureOf))
end)

case("minus_zero_and_zero_are_one_figure", function()
	clear_city()
	local negativeZero = -1 * 0
	eq("-0", string.format("%g", negativeZero), "the figure is a negative zero")
	local figureOf = firms("NetBalance", { { OFFICE, negativeZero }, { OFFICE, 0 }, { firm(1), -1 } })
	local t = ranking("GetPrivateFirmSortedByProfit")
	eq(0, #t.TopBest, "zero is no profit")
	eq(2, #t.TopWorst)
	eq(1, t.TopWorst[1].Number)
	eq(2, t.TopWorst[2].Number, "both offices in one row")
	eq("-1x1", shape({ t.TopWorst[1] }, figureOf))
end)

case("figures_that_are_no_number_go_after_every_number_each_in_a_row_of_its_own", function()
	clear_city()
	local nan = 0 / 0
	local entity = function(id) return Entity:GetEntityByID(id) end
	local first = entity(spawn(OFFICE, { NetBalance = nan }))
	local best = entity(spawn(OFFICE, { NetBalance = 5 }))
	local second = entity(spawn(OFFICE, { NetBalance = nan }))
	local worst = entity(spawn(firm(1), { NetBalance = -3 }))
	local t = ranking("GetPrivateFirmSortedByProfit")
	eq(1, #t.TopBest, "no number is no profit")
	eq(best, t.TopBest[1].Pointers[1])
	eq(4, #t.TopWorst)
	local nans = {}
	for i = 1, 2 do
		eq(1, t.TopWorst[i].Number, "a figure that is no number folds with none")
		nans[t.TopWorst[i].Pointers[1]] = true
	end
	eq(true, nans[first] and nans[second], "both come first from the end")
	eq(worst, t.TopWorst[3].Pointers[1])
	eq(best, t.TopWorst[4].Pointers[1])
end)

case("twelve_prototypes_give_ten_rows_a_list", function()
	clear_city()
	local list = {}
	for n = 1, 12 do list[n] = { firm(n), 10 * n } end
	local figureOf = firms("Taxes", list)
	local t = ranking("GetPrivateFirmSortedByTaxesIncome")
	eq("120x1 110x1 100x1 90x1 80x1 70x1 60x1 50x1 40x1 30x1", shape(t.TopBest, figureOf))
	eq("10x1 20x1 30x1 40x1 50x1 60x1 70x1 80x1 90x1 100x1", shape(t.TopWorst, figureOf))
end)

case("the_tenth_row_holds_one_firm", function()
	clear_city()
	local list = {}
	for n = 1, 9 do list[n] = { firm(n), 100 - n } end
	-- Three offices of one figure after nine rows: the tenth row takes the first of them alone.
	for n = 10, 12 do list[n] = { OFFICE, 50 } end
	local figureOf = firms("NetBalance", list)
	local t = ranking("GetPrivateFirmSortedByProfit")
	eq(10, #t.TopBest)
	eq("50x1", shape({ t.TopBest[10] }, figureOf))
	eq("50x3", shape({ t.TopWorst[1] }, figureOf), "from the other end they fold")
end)

case("bankrupt_firms_city_links_and_public_buildings_are_no_private_firms", function()
	clear_city()
	local office = spawn(OFFICE, { NetBalance = 500, Taxes = 50 })
	Test:SetBankrupt(office, true)
	spawn(DATA .. "Airport.class", { NetBalance = 900, Taxes = 90 })
	spawn(DATA .. "WastePlant.class", { NetBalance = 700, Taxes = 70 })
	for _, fn in ipairs({ "GetPrivateFirmSortedByProfit", "GetPrivateFirmSortedByTaxesIncome" }) do
		local t = ranking(fn)
		eq(0, #t.TopBest, fn)
		eq(0, #t.TopWorst, fn)
	end
	-- Back in business, the office is ranked again.
	Test:SetBankrupt(office, false)
	Test:SetBalance(office, { NetBalance = 500 })
	eq(1, #ranking("GetPrivateFirmSortedByProfit").TopBest)
end)

case("public_buildings_rank_by_their_subsidy", function()
	clear_city()
	local plant = DATA .. "WastePlant.class"
	local figureOf = firms("Subsidy", { { plant, 300 }, { plant, 0 }, { plant, 300 }, { plant, 120 } })
	spawn(OFFICE, { Subsidy = 900 })
	local t = ranking("GetPublicFirmSortedByCost")
	eq("300x2 120x1", shape(t.TopCost, figureOf))
	eq(nil, t.TopBest)
end)

case("the_rankings_take_the_last_array_entry_off", function()
	clear_city()
	local t = { "first", "last", Mine = 1 }
	City:GetPrivateFirmSortedByProfit(t)
	eq("first", t[1])
	eq(nil, t[2])
	eq(1, t.Mine)
	City:GetBlueprintProjectsInfo(t)
	eq("first", t[1], "the blueprint report takes nothing off")
end)

case("blueprint_projects_are_listed_by_blueprint_name", function()
	-- Met in the order a1, b1, a1.
	spawn(DATA .. "BlueprintA1.class", {})
	spawn(DATA .. "BlueprintB1.class", {})
	spawn(DATA .. "BlueprintA1Step2.class", {})
	spawn(DATA .. "BlueprintB1.class", {})
	local t = { Mine = 1 }
	City:GetBlueprintProjectsInfo(t)
	eq(1, t.Mine)
	-- Blueprint names are kept in lower case.
	eq(2, #t.a1)
	eq(2, #t.b1)
	local steps = { { 1, "BlueprintA1.class", "BlueprintA1Step2.class" }, { 2, "BlueprintA1Step2.class", "" } }
	for i, row in ipairs(t.a1) do
		eq(steps[i][1], row.Step, "a1 row " .. i)
		eq(string.lower(DATA .. steps[i][2]), row.CurStep)
		eq(steps[i][3] == "" and "" or string.lower(DATA .. steps[i][3]), row.NextStep)
		eq("number", type(row.ProjectID))
	end
	-- An opening step takes the next project number.
	eq(0, t.b1[1].Step)
	eq(t.b1[1].ProjectID + 1, t.b1[2].ProjectID, "rows in list order")
	eq(string.lower(DATA .. "BlueprintB1.class"), t.b1[2].CurStep)
	eq("", t.b1[2].NextStep)
end)

case("a_project_without_blueprint_name_is_reported_and_left_out", function()
	spawn(DATA .. "BlueprintA1.class", {})
	local b1 = spawn(DATA .. "BlueprintB1.class", {})
	Test:SetBlueprintName(b1, "")
	local t = {}
	local text = log.expect("ascCityAPI::GetBlueprintProjectsInfo: invalid blueprint name (empty) in <",
		function() City:GetBlueprintProjectsInfo(t) end)
	eq(true, string.find(text, string.lower("BlueprintB1.class"), 1, true) ~= nil, "the report names the prototype")
	eq(1, #t.a1, "the other projects still appear")
	eq(nil, t.b1)
	eq(nil, t[""])
end)
