-- The CitizenMgr and City statistics on the running test city: workers by culture and
-- richness, migration by richness, the commute report and its histograms, and a
-- population's satisfaction with a service.
fixture{ level = "city", turns = 1 }

local FLT_MAX = 3.4028234663852886e38
local WORKPLACE = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Economy/Workplace.class"

local function buckets(list)
	local out = {}
	for i = 1, 10 do out[i] = list[i] end
	return table.concat(out, " ")
end

case("nobody_measured_gives_the_start_values", function()
	local r = Test:JobsReport({})
	eq(0, r.nbPaths)
	eq(0, r.nbJobPathStepsMin)
	eq(-1, r.nbJobPathStepsMax)
	eq(-FLT_MAX, r.fJobTravelTimeMin)
	eq(FLT_MAX, r.fJobTravelTimeMax)
	eq("0 0 0 0 0 0 0 0 0 0", buckets(r.JobTravelTime))
	eq("0 0 0 0 0 0 0 0 0 0", buckets(r.JobPathSteps))
end)

cases("commutes_fall_into_tenths_of_the_largest", {
	{ { { 600, 5 }, { 1200, 10 } }, "0 0 0 0 0 1 0 0 0 1", "0 0 0 0 0 1 0 0 0 1" },
	-- Single-precision widths: 4 / 0.8 falls just below 5.
	{ { { 600, 4 }, { 1200, 8 } }, "0 0 0 0 0 1 0 0 0 1", "0 0 0 0 1 0 0 0 0 1" },
	-- One commute of no step: the step width is 0, no bucket counts.
	{ { { 600, 0 } }, "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0" },
}, function(row)
	local r = Test:JobsReport(row[1])
	eq(#row[1], r.nbPaths)
	eq(row[2], buckets(r.JobTravelTime))
	eq(row[3], buckets(r.JobPathSteps))
end)

case("the_extremes_of_times_and_steps", function()
	local r = Test:JobsReport({ { 600, 5 }, { 1200, 10 } })
	eq(10, r.fJobTravelTimeMin)
	eq(20, r.fJobTravelTimeMax)
	eq(5, r.nbJobPathStepsMin)
	eq(10, r.nbJobPathStepsMax)
	eq(5, Test:JobsReport({ { 60, 0 }, { 60, 5 } }).nbJobPathStepsMin, "0 then 5")
	eq(0, Test:JobsReport({ { 60, 5 }, { 60, 0 } }).nbJobPathStepsMin, "5 then 0")
end)

case("the_city_report_has_its_keys_and_counts_every_measure", function()
	local r = {}
	CitizenMgr:GetJobsStats(r)
	eq("number", type(r.nbPaths))
	local times, steps = 0, 0
	for i = 1, 10 do
		times = times + r.JobTravelTime[i]
		steps = steps + r.JobPathSteps[i]
	end
	eq(nil, r.JobTravelTime[11])
	eq(true, times == r.nbPaths or times == 0)
	eq(times, steps)
end)

case("workers_by_richness_are_those_of_the_culture_before", function()
	local id = Test:Spawn(WORKPLACE, -150, -60)
	Test:SetConstructionState(id, 1)
	Test:SetConstructionState(id, 2)
	local w = Entity:GetEntityByID(id)
	Test:Hire(id, 0)
	Test:Hire(id, 0)
	Test:Hire(id, 1)
	eq(2, CitizenMgr:GetNbCultureWorkersInJob(w, 0))
	eq(2, CitizenMgr:GetEntBuildingNbWorkerByRichness(w, 1))
	eq(1, CitizenMgr:GetNbCultureWorkersInJob(w, 1))
	eq(1, CitizenMgr:GetEntBuildingNbWorkerByRichness(w, 2))
	for _, i in ipairs({ -1, 1000 }) do
		eq(0, CitizenMgr:GetNbCultureWorkersInJob(w, i), "index " .. i)
		eq(0, CitizenMgr:GetEntBuildingNbWorkerByRichness(w, i + 1), "richness " .. (i + 1))
	end
	eq(0, CitizenMgr:GetNbCultureWorkersInJob(Test:NullHandle(), 0))
	eq(0, CitizenMgr:GetEntBuildingNbWorkerByRichness(Test:NullHandle(), 1))
end)

case("migration_outside_the_records_reads_0", function()
	for _, i in ipairs({ -1, 1000 }) do
		eq(0, CitizenMgr:GetNbImmigrantByCulture(i))
		eq(0, CitizenMgr:GetNbEmigrantByCulture(i))
	end
	eq("number", type(CitizenMgr:GetNbImmigrantByCulture(0)))
end)

case("service_satisfaction_of_one_population", function()
	Test:SetServiceSatisfaction(2, "police", 64)
	eq(64, City:GetSatisfactionServiceOnePop("police", 2))
	local got
	log.expect("ascCityAPI::GetSatisfactionServiceOnePop: service does not exists : <nothing>",
		function() got = City:GetSatisfactionServiceOnePop("nothing", 2) end)
	eq(0, got)
	-- A richness out of range is the script's bad input: an Error and an error of the same text.
	got = nil
	log.expect("service does not exists", function()
		log.raises("parametre _Richness = 0 [1-4] in City:GetSatisfactionServiceOnePop", function()
			got = City:GetSatisfactionServiceOnePop("police", 0)
		end)
	end)
	eq(nil, got, "the call raised")
end)

case("no_city_history_gives_50", function()
	Test:ClearCityHistory()
	eq(50, City:GetSatisfactionServiceOnePop("police", 1))
	eq(50, City:GetSatisfactionServiceOnePop("nothing", 3), "the service is not looked at")
end)

case("demands_are_read_from_the_table_of_their_richness", function()
	eq(0, CitizenMgr:GetCurExigenceR2("Police"), "no demand set")
	Test:SetExigence(2, "Police", 7)
	Test:SetExigence(3, "Leisure", 9)
	eq(7, CitizenMgr:GetCurExigenceR2("Police"))
	eq(0, CitizenMgr:GetCurExigenceR2("Leisure"), "a name the table of richness 2 does not hold")
	eq(9, CitizenMgr:GetCurExigenceR3("Leisure"))
	eq(0, CitizenMgr:GetCurExigenceR1("Police"))
	eq(0, CitizenMgr:GetCurExigenceR4("Police"))
end)

case("times_no_clock_gives_are_not_measured", function()
	local r = Test:JobsReport({ { 0 / 0, 5 }, { math.huge, 5 }, { -1, 5 }, { FLT_MAX, 5 }, { 600, 4 } })
	eq(1, r.nbPaths, "only the finite, reachable commute")
	eq(10, r.fJobTravelTimeMax)
	eq(4, r.nbJobPathStepsMin)
end)

local RESIDENCE = "Data/Design/Buildings/Residence/ResidenceR1.class"

local function report()
	local r = {}
	CitizenMgr:GetJobsStats(r)
	return r
end

-- A housed worker of culture 0 with a commute over the city's road, found by the path
-- finder: measured, then left out once made homeless, given a token virtual job instead
-- of its real one, or once a road of its commute turned one-way against it.
cases("a_real_commute_is_measured_until_a_filter_leaves_it_out", {
	{ "homeless", function(c) Test:House(c, 0) end },
	{ "token_virtual_job", function(c) Test:GiveTokenVirtualJob(c) end },
	{ "unreachable", function(c) Test:BlockCommute(c, true) end, function(c) Test:BlockCommute(c, false) end },
}, function(row)
	local work = Test:Spawn(WORKPLACE, -150, -60)
	Test:SetConstructionState(work, 1)
	Test:SetConstructionState(work, 2)
	local home = Test:Spawn(RESIDENCE, -150, -90)
	Test:SetConstructionState(home, 1)
	Test:SetConstructionState(home, 2)
	local before = report()
	local c = Test:Hire(work, 0)
	Test:House(c, home)
	local steps = Test:Commute(c)
	eq(true, steps >= 2, "a leg of two nodes or more")
	local measured = report()
	eq(before.nbPaths + 1, measured.nbPaths, "the commute is measured")
	eq(true, measured.nbJobPathStepsMax >= steps)
	eq(true, measured.fJobTravelTimeMax > 0 and measured.fJobTravelTimeMax < FLT_MAX, "a finite travel time")
	row[2](c)
	eq(before.nbPaths, report().nbPaths, row[1] .. " is not measured")
	if row[3] then
		row[3](c)
		eq(measured.nbPaths, report().nbPaths, "measured again once the road is open")
	end
end)
