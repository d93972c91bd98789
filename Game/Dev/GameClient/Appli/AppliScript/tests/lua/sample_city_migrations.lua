-- The sample city's firm and citizen scripts (Data/Level/Sample/Firms.lua and Citizens.lua) on
-- stand-in city tables: a firm type with no firm in business draws one again while citizens look
-- for work and the market of what it makes takes more; while more than a quarter of the town is
-- jobless, nobody arrives at a level with jobless citizens and the jobless above that quarter
-- leave, from each level in proportion to its jobless.

-- The stand-ins the scripts call: jobless and citizens per culture index (0 to 3) and the
-- resources' health states by name.
local function stand_in(citizens, jobless, health)
	CitizenMgr = {
		GetNbCitizenByCulture = function(_, culture) return citizens[culture + 1] end,
		GetNbUnemployedByCulture = function(_, culture) return jobless[culture + 1] end,
	}
	City = {
		GetAllResourceInfo = function(_, out)
			for name, state in pairs(health) do
				out[name] = { ResourceName = name, HealthState = state }
			end
		end,
	}
end

local function load_firms(shop)
	FIRMS = nil
	dofile("Data/Level/Sample/Firms.lua")
	for key, value in pairs(shop) do
		FIRMS.State.Shop[key] = value
	end
	FIRMS.State.Factory.NbFirmsInActivity = 1
	FIRMS.State.Factory.NbBenefitFirms = 1
	FIRMS.State.Factory.NbTotalJobs = 7
	FIRMS.State.Factory.NbOccupiedJobs = 6
end

cases("a_firm_type_without_a_firm_in_business", {
	{ "draws one while citizens look for work and its market takes more", { 1, 0, 0, 0 }, 2, 1 },
	{ "draws none while nobody looks for work", { 0, 0, 0, 0 }, 2, 0 },
	{ "draws none while what it makes is over-produced", { 3, 0, 0, 0 }, 3, 0 },
	{ "draws one into a market short of what it makes", { 0, 2, 0, 0 }, 0, 1 },
}, function(row)
	stand_in({ 5, 5, 5, 5 }, row[2], { food = row[3], goods = 2 })
	load_firms({ NbFirmsInActivity = 0, NbFirmsInBankruptcy = 1, NbBenefitFirms = 0, NbDeficitFirms = 0 })
	FIRMS:OnUpdateFirmsStats()
	eq(row[4], FIRMS.State.Shop.ImmigrationCounter or 0, row[1])
	-- The other type, in business with a job free, draws nothing.
	eq(0, FIRMS.State.Factory.ImmigrationCounter or 0)
end)

case("firms_that_all_earn_with_every_job_taken_draw_a_quarter_of_a_firm_a_month", function()
	stand_in({ 5, 5, 5, 5 }, { 0, 0, 0, 0 }, { food = 3, goods = 2 })
	load_firms({ NbFirmsInActivity = 2, NbBenefitFirms = 2, NbDeficitFirms = 0, NbTotalJobs = 14, NbOccupiedJobs = 14 })
	FIRMS:OnUpdateFirmsStats()
	FIRMS:OnUpdateFirmsStats()
	eq(0.5, FIRMS.State.Shop.ImmigrationCounter)
	eq(0, FIRMS.State.Shop.EmigrationCounter)
end)

local function load_citizens()
	Citizens = nil
	dofile("Data/Design/Script/Sim/Citizens.lua")
	dofile("Data/Level/Sample/Citizens.lua")
end

local function counters()
	local out = {}
	for r = 1, 4 do
		local entry = Citizens.State[tostring(r)]
		out[#out + 1] = string.format("%g/%g", entry.ImmigrationCounter, entry.EmigrationCounter)
	end
	return table.concat(out, " ")
end

cases("the_town_s_jobless", {
	-- 40 citizens, 10 jobless: a quarter, kept; the counters grow by a step's arrivals and departures.
	{ "a quarter of the town are kept", { 20, 10, 6, 4 }, { 4, 3, 2, 1 }, "0.125/0.01 0.08/0 0.05/0 0.015/0" },
	-- 40 citizens, 14 jobless: four too many, the levels' shares of them (rounded up) leave.
	{ "above a quarter leave", { 20, 10, 6, 4 }, { 7, 4, 3, 0 }, "0/2 0/2 0/1 0.015/0" },
	-- 3 citizens, 1 jobless: a quarter of three is none kept.
	{ "in a town of three one jobless leaves", { 3, 0, 0, 0 }, { 1, 0, 0, 0 }, "0/1 0.08/0 0.05/0 0.015/0" },
}, function(row)
	stand_in(row[2], row[3], {})
	load_citizens()
	Citizens:OnComputeImmigrationAndEmigration()
	eq(row[4], counters(), row[1])
end)
