-- The sample mission on the running test city: queued through the live table, advanced by the
-- mission manager once per city turn in its running list, its two objectives in order queue
-- the two sample reports through the live table, and the report manager takes them in.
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

case("the_sample_mission_reports_welcome_at_once_and_three_months_at_turn_3", function()
	live.missionFlush("")
	live.reportFlush()
	Test:SetTurn(0)
	-- Each report the objectives queue: the city turn, then the queue just after the call.
	local queued = {}
	local queue = live.reportQueueReport
	live.reportQueueReport = function(name)
		queue(name)
		queued[#queued + 1] = City:GetCurrentTurn() .. " " .. Test:LiveReportList()
	end
	-- After each turn played: the turn, what was queued by then, and the published reports.
	local turns = {}
	local problems = faults(function()
		live.missionQueueMission(MISSION, "first_year")
		eq("||sample_first_year", Test:LiveMissions(), "queued, not yet listed")
		for _ = 1, 6 do
			Test:Step(1)
			local _, published = Test:LiveReportList()
			turns[#turns + 1] = City:GetCurrentTurn() .. " " .. #queued .. " " .. published
		end
	end)
	live.reportQueueReport = queue
	eq("", problems, "nothing reported")
	eq("sample_first_year||", Test:LiveMissions(), "running in the play state")
	eq("1 sample_welcome.report:20:2", queued[1], "welcome at the first check")
	eq("3 sample_three_months.report:15:3", queued[2], "three months when the city reaches turn 3")
	eq(2, #queued, "each objective realised once")
	-- A turn begins late in its first frame, after the managers' frame steps: the mission is
	-- checked, and the report it queues published, in the next frame. A published report loses
	-- a turn at each new turn and goes when it has none left.
	eq(table.concat({
		"1 0 ",
		"2 1 sample_welcome.report:20:1",
		"3 1 ",
		"4 2 sample_three_months.report:15:2",
		"5 2 sample_three_months.report:15:1",
		"6 2 ",
	}, "|"), table.concat(turns, "|"))
	live.missionFlush("")
	live.reportFlush()
end)
