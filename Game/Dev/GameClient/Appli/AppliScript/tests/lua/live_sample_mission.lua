-- The sample mission on the running test city: queued through the live table and advanced by the
-- mission manager once per city turn in its running list, it welcomes at its first check, then
-- sets the first year's goal, twenty citizens with at most two of them jobless: met, its report
-- comes once; missed when the year closes short of it (the check after turn 12) or as soon as the
-- city's cash is below 0, the report of that comes once. The checks read the citizens through
-- CitizenMgr, which each case stands in for with a town of its own.
fixture{ level = "city" }

local MISSION = "data/design/mission/sample_first_year.mission"

-- The errors, assertions and build errors of the live classes and the Lua state reported
-- while fn runs, joined by " / ".
local function faults(fn)
	local before = Test:LogCount()
	fn()
	local out = {}
	for i = before + 1, Test:LogCount() do
		local t, text = Test:LogType(i), Test:LogText(i)
		if (t == 1 or t == 2 or t == 16) and (string.find(text, "[ls", 1, true) == 1 or string.find(text, "LUA_ERR", 1, true)) then
			out[#out + 1] = text
		end
	end
	return table.concat(out, " / ")
end

-- A town of n citizens of each of the four levels, j of them jobless.
local function town(n, j)
	return {
		GetNbCitizenByCulture = function() return n end,
		GetNbUnemployedByCulture = function() return j end,
	}
end

-- The mission played from turn 0 for the given turns in the stand-in town, with before(turn)
-- called ahead of each turn when given: the reports its objectives queued, each as
-- "<turn> <name>", joined by "|".
local function play(turns, stand, before)
	live.missionFlush("")
	live.reportFlush()
	Test:SetTurn(0)
	local queued = {}
	local queue = live.reportQueueReport
	live.reportQueueReport = function(name)
		queue(name)
		queued[#queued + 1] = City:GetCurrentTurn() .. " " .. string.match(name, "([%w_]+)%.report$")
	end
	local real = CitizenMgr
	CitizenMgr = stand
	local problems = faults(function()
		live.missionQueueMission(MISSION, "first_year")
		eq("||sample_first_year", Test:LiveMissions(), "queued, not yet listed")
		for _ = 1, turns do
			if before then
				before(City:GetCurrentTurn())
			end
			Test:Step(1)
		end
	end)
	CitizenMgr = real
	live.reportQueueReport = queue
	eq("", problems, "nothing reported")
	eq("sample_first_year||", Test:LiveMissions(), "running in the play state")
	live.missionFlush("")
	live.reportFlush()
	return table.concat(queued, "|")
end

case("twenty_citizens_at_work_meet_the_goal_at_the_first_check_after_the_welcome", function()
	eq("1 sample_welcome|1 sample_twenty_at_work", play(4, town(5, 0)))
end)

case("three_jobless_too_many_miss_the_goal_when_the_year_closes", function()
	eq("1 sample_welcome|13 sample_first_year_missed", play(14, town(5, 3)))
end)

case("nineteen_citizens_miss_the_goal_when_the_year_closes", function()
	local short = town(5, 0)
	short.GetNbCitizenByCulture = function(_, culture) return culture == 0 and 4 or 5 end
	eq("1 sample_welcome|13 sample_first_year_missed", play(14, short))
end)

-- The cash set as turn 2 begins is seen by that turn's check, run in the frame after.
case("a_cash_below_zero_misses_the_goal_at_the_next_check", function()
	eq("1 sample_welcome|2 sample_first_year_missed", play(5, town(1, 0), function(turn)
		if turn == 2 then
			City:SetCityCash(-1000000000)
		end
	end))
end)

case("a_published_report_loses_a_turn_at_each_new_turn", function()
	live.missionFlush("")
	live.reportFlush()
	Test:SetTurn(0)
	local real = CitizenMgr
	CitizenMgr = town(5, 0)
	local turns = {}
	live.missionQueueMission(MISSION, "first_year")
	for _ = 1, 5 do
		Test:Step(1)
		local _, published = Test:LiveReportList()
		turns[#turns + 1] = City:GetCurrentTurn() .. " " .. published
	end
	CitizenMgr = real
	-- A turn begins late in its first frame, after the managers' frame steps: the mission is
	-- checked, and the reports it queues published, in the next frame. The goal's report, queued
	-- after the welcome in the same check and of the same priority, takes the welcome's place. A
	-- published report loses a turn at each new turn and goes when it has none left.
	eq(table.concat({
		"1 ",
		"2 sample_twenty_at_work.report:20:2",
		"3 sample_twenty_at_work.report:20:1",
		"4 ",
		"5 ",
	}, "|"), table.concat(turns, "|"))
	live.missionFlush("")
	live.reportFlush()
end)
