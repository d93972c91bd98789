-- The City table's budget, loan and inter-city link reports, read back from figures set
-- on the running city's budget manager, city account and budget agents.
fixture{ level = "city", turns = 1 }

local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
-- Offer 1 is free again 5 turns after its last repayment; offer 2 stays taken for ever.
local OFFERS = { { 50000, 6000, 12, 5 }, { 20000, 2000, 12, -1 } }
local KINDS = { "Global", "road", "rail", "sea", "air", "highway" }
local FIGURES = { "CurrentCapacity", "MaxCapacity", "InterCityRange" }

local function loan_rows()
	local t = {}
	City:GetAllLoanInfo(t)
	return t
end

-- Loans are taken at turn 100 of the clock.
local START = 100

case("an_offer_never_taken_reports_its_three_figures_and_zeros", function()
	Test:SetLoanOffers(OFFERS)
	local t = loan_rows()
	eq(0, t.CurrentTotalDebt)
	eq(2, #t.PossibleLoans)
	for i, offer in ipairs(OFFERS) do
		local row = t.PossibleLoans[i]
		eq(offer[1], row.IfTakenMoneyForPlayer, "offer " .. i)
		eq(offer[3], row.IfTakenTotalNbTurnRepayment)
		eq(offer[2], row.IfTakenRepaymentByTurn)
		eq(false, row.IsTakenByPlayer)
		eq(false, row.IsInRepayment)
		eq(false, row.IsFinishedRepayedByPlayer)
		for _, key in ipairs({ "CurrentDebtForThisLoan", "CurrentRepaymentByTurn", "CurrentRepaymentNbTurnYet",
			"CurrentTurnStarted", "CurrentTurnEnded" }) do
			eq(0, row[key], key)
		end
		eq(-1, row.NbTurnMaxAfterRepayment)
		eq(-1, row.NbTurnLeftForLoanReactivation)
	end
end)

case("a_loan_taken_this_turn_is_in_repayment_for_twelve_turns", function()
	Test:SetLoanOffers(OFFERS)
	Test:SetTurn(START)
	local now = Test:ActiveTurn()
	eq(START, now)
	eq(true, Test:TakeLoan(1, now))
	local t = loan_rows()
	local row = t.PossibleLoans[1]
	eq(12, row.CurrentRepaymentNbTurnYet)
	eq(true, row.IsInRepayment)
	eq(false, row.IsFinishedRepayedByPlayer)
	eq(true, row.IsTakenByPlayer)
	eq(now, row.CurrentTurnStarted)
	eq(now + 12, row.CurrentTurnEnded)
	eq(6000, row.CurrentRepaymentByTurn)
	eq(12 * 6000, row.CurrentDebtForThisLoan)
	eq(12 * 6000, t.CurrentTotalDebt)
	eq(5, row.NbTurnMaxAfterRepayment)
	eq(17, row.NbTurnLeftForLoanReactivation)
	eq(false, t.PossibleLoans[2].IsTakenByPlayer, "the other offer is untouched")
end)

-- Offer 1 at its end plus k: { k, taken, in repayment, finished, repayments left, turns until it is offered again }.
cases("the_offer_waits_five_turns_after_its_last_repayment", {
	{ -11, true, true, false, 12, 16 },
	{ 0, true, true, false, 1, 5 },
	{ 1, true, false, true, 0, 4 },
	{ 5, true, false, true, 0, 0 },
	-- Past the reactivation turn the unsigned difference wraps.
	{ 6, false, false, true, 0, 4294967295 },
	{ 7, false, false, true, 0, 4294967294 },
}, function(r)
	Test:SetLoanOffers(OFFERS)
	local start = START
	eq(true, Test:TakeLoan(1, start))
	Test:SetTurn(start + 12 + r[1])
	local t = loan_rows()
	local row = t.PossibleLoans[1]
	eq(r[2], row.IsTakenByPlayer, "taken")
	eq(r[3], row.IsInRepayment, "in repayment")
	eq(r[4], row.IsFinishedRepayedByPlayer, "finished")
	eq(r[5], row.CurrentRepaymentNbTurnYet, "repayments left")
	eq(r[5] * 6000, row.CurrentDebtForThisLoan)
	eq(r[5] * 6000, t.CurrentTotalDebt)
	eq(r[6], row.NbTurnLeftForLoanReactivation, "turns until offered again")
	eq(start, row.CurrentTurnStarted)
	eq(start + 12, row.CurrentTurnEnded)
end)

case("a_negative_wait_keeps_the_loan_taken_for_ever", function()
	Test:SetLoanOffers(OFFERS)
	eq(true, Test:TakeLoan(2, START))
	for _, k in ipairs({ 1, 6, 40, 100000 }) do
		Test:SetTurn(START + 12 + k)
		local row = loan_rows().PossibleLoans[2]
		eq(true, row.IsTakenByPlayer, "end + " .. k)
		eq(true, row.IsFinishedRepayedByPlayer)
		eq(-1, row.NbTurnMaxAfterRepayment)
		eq(-1, row.NbTurnLeftForLoanReactivation)
		eq(START + 12, row.CurrentTurnEnded)
	end
end)

case("the_loan_report_takes_the_last_array_entry_off_and_keeps_the_rest", function()
	Test:SetLoanOffers(OFFERS)
	local t = { "first", "last", Mine = 7, PossibleLoans = "old" }
	City:GetAllLoanInfo(t)
	eq("first", t[1])
	eq(nil, t[2])
	eq(7, t.Mine)
	eq("table", type(t.PossibleLoans), "a fresh list")
	eq(2, #t.PossibleLoans)
end)

case("the_budget_report_gives_the_city_account_by_category", function()
	local lines = {
		{ "CITIZENTAX", "R1", 100 }, { "CITIZENTAX", "R2", 0 }, { "CITIZENTAX", "R3", 0 }, { "CITIZENTAX", "R4", 0 },
		{ "CITIZENTAX", "", 7 }, { "FIRMTAX", "", 30 }, { "UPKEEP", "TRANSPORT_ROAD", 40 },
		{ "UPKEEP", "TRANSPORT_BUS", 0 }, { "UPKEEP", "CITY_ZONE", 0 }, { "UPKEEP", "PUBLIC_SERVICE", 0 },
		{ "UPKEEP", "", 0 }, { "DEBT", "", 5 },
	}
	for _, l in ipairs(lines) do Test:SetBudgetLine(l[1], l[2], l[3]) end
	City:SetCityCash(1234)
	local t = { Mine = "kept" }
	City:GetAllCityBudgetInfo(t)
	eq("kept", t.Mine)
	eq(1234, t.Cash)
	eq(City:GetCurCityCashFlow(), t.CashFlow)
	eq("number", type(t.AvgCashFlowThisTurn))
	eq(137, t.Incomes)
	eq(45, t.Expenses)
	-- A category's entries by name, its unnamed entry under its own name with the category's value.
	eq(100, t.IncomesDetail.CITIZENTAX.R1)
	eq(0, t.IncomesDetail.CITIZENTAX.R4)
	eq(107, t.IncomesDetail.CITIZENTAX.CITIZENTAX)
	eq(30, t.IncomesDetail.FIRMTAX.FIRMTAX)
	eq(40, t.ExpensesDetail.UPKEEP.TRANSPORT_ROAD)
	eq(40, t.ExpensesDetail.UPKEEP.UPKEEP)
	eq(5, t.ExpensesDetail.DEBT.DEBT)
	eq(nil, t.IncomesDetail.UPKEEP, "expenses are no incomes")
	eq(nil, t.ExpensesDetail.CITIZENTAX, "incomes are no expenses")
end)

cases("a_value_that_is_no_table_is_left_alone", { 2.9, "x", false }, function(v)
	City:GetAllCityBudgetInfo(v)
	City:GetAllLoanInfo(v)
	City:GetAllCityLinkInterCityInfo(v)
end)

local function links()
	local t = { Mine = 1 }
	City:GetAllCityLinkInterCityInfo(t)
	eq(1, t.Mine)
	return t
end

case("a_city_without_links_reports_zeros_under_every_kind", function()
	local t = links()
	for _, resource in ipairs({ "rfre_0", "rpas_0" }) do
		for _, kind in ipairs(KINDS) do
			for _, figure in ipairs(FIGURES) do
				eq(0, t[resource][kind][figure], resource .. " " .. kind .. " " .. figure)
			end
		end
	end
end)

case("an_airport_without_range_adds_to_the_maximum_of_air_and_global_only", function()
	-- The city's design files have no inter-city resources: both are made before the
	-- airport's prototype names them.
	Test:AddResource("rfre_0")
	Test:AddResource("rpas_0")
	local airport = Test:Spawn(DATA .. "Airport.class", 100, -80)
	Test:SetLinkRange(airport, 0)
	local t = links()
	for _, kind in ipairs(KINDS) do
		local air = kind == "air" or kind == "Global"
		eq(air and 300 or 0, t.rfre_0[kind].MaxCapacity, "freight " .. kind)
		eq(air and 40 or 0, t.rpas_0[kind].MaxCapacity, "passengers " .. kind)
		eq(0, t.rfre_0[kind].CurrentCapacity, kind)
		eq(0, t.rpas_0[kind].CurrentCapacity, kind)
		eq(0, t.rfre_0[kind].InterCityRange, kind)
	end
	-- A second airport in range: its capacity is current too, its range the largest.
	local far = Test:Spawn(DATA .. "Airport.class", 160, -80)
	Test:SetLinkRange(far, 5)
	t = links()
	eq(600, t.rfre_0.air.MaxCapacity)
	eq(300, t.rfre_0.air.CurrentCapacity)
	eq(40, t.rpas_0.Global.CurrentCapacity)
	eq(5, t.rpas_0.air.InterCityRange)
	eq(5, t.rfre_0.Global.InterCityRange)
	eq(0, t.rfre_0.road.MaxCapacity)
end)
