-- The plain table live and the global SwitchCase on the running test city: its live
-- managers, prototype database and traffic controller are the game's own.
fixture{ level = "city" }

local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/live/"
local LIVE_FUNCTIONS = {
	"GetLiveFactor", "SetLiveFactor", "actorGetPrototypeString", "actorGetBehaviourTrack",
	"actorGetBehaviourPath", "actorGetBehaviourEntity", "missionQueueMission", "missionFlush",
	"reportQueueReport", "reportFlush", "selectionGetCurrentSelection", "prototypeCast", "updateGemCount",
}

case("live_is_a_plain_table_of_bound_functions", function()
	eq("table", type(live))
	eq(nil, getmetatable(live))
	eq(nil, rawget(live, "__object"))
	eq(nil, rawget(_G, "Metalive"))
	local n = 0
	for _ in pairs(live) do n = n + 1 end
	eq(#LIVE_FUNCTIONS, n)
	for _, name in ipairs(LIVE_FUNCTIONS) do
		local f = live[name]
		eq("function", type(f), name)
		-- Two bound values: the native function and the object.
		local native, object, isLive, third = Test:LiveBound(f)
		eq("userdata", native, name)
		eq("userdata", object, name)
		eq(true, isLive, name .. " is bound to the live table object")
		eq(false, third, name)
	end
	eq("function", type(SwitchCase))
	eq(true, select(3, Test:LiveBound(SwitchCase)))
end)

cases("the_dot_form_only", {
	{ "reportQueueReport", function() return live:reportQueueReport("x") end },
	{ "missionFlush", function() return live:missionFlush("x") end },
	{ "prototypeCast", function() return live.prototypeCast({}, {}) end },
	{ "updateGemCount", function() return live.updateGemCount("gem", "1") end },
	{ "actorGetPrototypeString", function() return live.actorGetPrototypeString(nil, "casting/type") end },
	{ "SetLiveFactor", function() return live.SetLiveFactor("0.5") end },
	{ "SwitchCase", function() return SwitchCase(1) end },
}, function(row)
	raises("bad argument", row[2])
end)

case("the_prototype_string_reads_the_casting_then_the_class_set", function()
	local actor = Test:LiveActor(DATA .. "bench.actor")
	eq("userdata", type(actor), "an actor of the test prototype")
	eq("livetestbench", live.actorGetPrototypeString(actor, "casting/type"))
	eq("public", live.actorGetPrototypeString(actor, "casting/service"))
	eq("ma_ca", live.actorGetPrototypeString(actor, "static/prefix"))
	eq("idle01", live.actorGetPrototypeString(actor, "static/animation/default"))
	eq("", live.actorGetPrototypeString(actor, "static/animation/move"))
	eq("", live.actorGetPrototypeString(actor, "casting/missing"))
	eq("", live.actorGetPrototypeString(actor, ""))
	eq(Manager:NullPointer(), live.actorGetBehaviourPath(actor))
	eq(Manager:NullPointer(), live.actorGetBehaviourEntity(actor))
	Test:LiveRelease(actor)
end)

cases("an_unknown_actor_counts_as_null", {
	function() return Manager:NullPointer() end,
	function() return Test:LiveForged() end,
	function() return Test:NullHandle() end,
}, function(make)
	local actor = make()
	eq("", live.actorGetPrototypeString(actor, "casting/type"))
	for _, f in ipairs({ live.actorGetBehaviourTrack, live.actorGetBehaviourPath, live.actorGetBehaviourEntity }) do
		local r = f(actor)
		eq("userdata", type(r))
		eq(Manager:NullPointer(), r)
	end
end)

case("missions_flush_by_filter", function()
	live.missionFlush("")
	eq("||", Test:LiveMissions())
	for _, n in ipairs({ "alpha", "beta", "none" }) do
		live.missionQueueMission(DATA .. "m_" .. n .. ".mission", n)
	end
	eq("||m_alpha,m_beta,m_none", Test:LiveMissions())
	-- Queued again: the same mission, no second one.
	live.missionQueueMission(DATA .. "m_alpha.mission", "again")
	live.missionQueueMission("", "x")
	eq("||m_alpha,m_beta,m_none", Test:LiveMissions())
	-- A name removes the queued missions whose filter holds it, never one without a filter.
	live.missionFlush("beta")
	eq("||m_alpha,m_none", Test:LiveMissions())
	live.missionQueueMission(DATA .. "m_beta.mission", "b")
	Test:LiveProcessMissions()
	local listed = Test:LiveMissions()
	eq(true, listed == "m_alpha,m_none,m_beta||" or listed == "|m_alpha,m_none,m_beta|", listed)
	live.missionQueueMission(DATA .. "m_none.mission", "n")
	live.missionFlush("alpha")
	local after = Test:LiveMissions()
	eq(nil, string.find(after, "m_alpha", 1, true), after)
	eq(nil, string.find(after, "m_beta", 1, true), after)
	eq(true, string.find(after, "m_none", 1, true) ~= nil, after)
	live.missionFlush("")
	eq("||", Test:LiveMissions())
end)

case("reports_queue_and_flush", function()
	live.reportFlush()
	eq(0, Test:LiveReports())
	live.reportQueueReport(DATA .. "r_x.report")
	live.reportQueueReport("")
	eq(1, Test:LiveReports())
	live.reportFlush()
	local queued, published = Test:LiveReports()
	eq(0, queued)
	eq(0, published)
end)

case("prototype_cast_fills_from_index_one", function()
	eq("userdata", type(Test:LiveActor(DATA .. "bench.actor")), "the test prototype is loaded")
	local t = {}
	eq(1, live.prototypeCast("/type==livetestbench", t))
	eq(1, #t)
	eq(string.lower(DATA .. "bench"), t[1])
	eq(0, live.prototypeCast("/type==nothing_is_this", t))
	eq(0, live.prototypeCast("", {}))
	local full = { "a", "b" }
	log.expect("[ascLiveAPI] luaPrototypeCast : expecting an empty table.", function()
		eq(1, live.prototypeCast("/type==livetestbench", full))
	end, 2)
	eq(string.lower(DATA .. "bench"), full[1])
	eq("b", full[2])
end)

case("update_gem_count_sets_the_lower_cased_name", function()
	local name, blocked, calls = Test:LiveGem()
	eq("string", type(name), "a traffic controller")
	eq(false, blocked)
	eq(1, calls)
	live.updateGemCount("GemSki", 3)
	name, blocked, calls = Test:LiveGem()
	eq("gemski", name)
	eq(false, blocked)
	eq(1, calls)
	for _, row in ipairs({ { "GemBeach", 0 }, { "", 5 }, { "GemBeach", -1 }, { "GemBeach", 0 / 0 } }) do
		live.updateGemCount(row[1], row[2])
		name, blocked, calls = Test:LiveGem()
		eq("gemski", name, row[1] .. " " .. row[2])
		eq(false, blocked)
		eq(1, calls)
	end
end)

case("the_live_factor_is_the_traffic_samplers", function()
	local capacity, sampling, autofill = Test:LiveFactors()
	eq("number", type(capacity), "a traffic sampler")
	eq(capacity, live.GetLiveFactor())
	live.SetLiveFactor(0.5)
	eq(0.5, live.GetLiveFactor())
	capacity, sampling, autofill = Test:LiveFactors()
	eq("0.5 0.5 0.5", capacity .. " " .. sampling .. " " .. autofill, "all three factors")
	live.SetLiveFactor(0.25)
	eq(0.25, live.GetLiveFactor())
	live.SetLiveFactor(1)
	eq(1, live.GetLiveFactor())
end)

case("the_selection_is_the_followed_actor", function()
	Test:LiveFollow(nil)
	eq(nil, live.selectionGetCurrentSelection())
	local actor = Test:LiveActor(DATA .. "bench.actor")
	eq(true, Test:LiveFollow(actor), "the selection follows the behaviour")
	local t = live.selectionGetCurrentSelection()
	eq("table", type(t))
	eq(actor, t.pReference)
	eq(t, live.selectionGetCurrentSelection())
	Test:LiveFollow(nil)
	eq(nil, live.selectionGetCurrentSelection())
	Test:LiveRelease(actor)
end)

local function switch_code(first)
	local function lua(script)
		return "<bloc><type>LUA</type><script>" .. script .. "</script></bloc>"
	end
	return "<code><bloc><type>SWITCH</type>" .. lua(first) .. lua("live_switch_second = true return true")
		.. lua("live_switch_third = true return true") .. "</bloc></code>"
end

cases("switch_case_from_inside_a_case_changes_the_case", {
	-- the first case's script, the case after one update, whether the second case ran after two
	{ "SwitchCase('#1') return true", 1, true },
	{ "SwitchCase('#2') return true", 2, false },
	{ "SwitchCase('') return true", 0, false },
	{ "return true", 0, false },
}, function(row)
	live_switch_second = nil
	eq(row[2], Test:LiveSwitch(switch_code(row[1]), 1))
	live_switch_second = nil
	eq(row[2], Test:LiveSwitch(switch_code(row[1]), 2))
	eq(row[3], live_switch_second == true)
end)

-- Outside a switch the case is the script's bad input: an Error and an error of the same text.
case("switch_case_outside_a_switch_is_raised", function()
	SwitchCase("")
	log.raises("no matching switch bloc found in expression '#1'", function() SwitchCase("#1") end)
end)

-- Every live function with the values a careless or hostile script may pass: no crash, a
-- readable error at most, and the table still serves its calls.
case("hostile_values_are_refused_or_ignored", function()
	-- Index #values + 1 is nil: a missing argument.
	local values = {
		true, 0, -1, 4294967295, 1 / 0, 0 / 0, "", string.rep("x", 10 * 1024), "../x", "/etc/passwd",
		{}, { 1, 2 }, Manager:NullPointer(), Test:LiveForged(), live,
	}
	log.during(function()
		for _, name in ipairs(LIVE_FUNCTIONS) do
			for i = 1, #values + 1 do
				for j = 1, #values + 1 do
					local ok, err = pcall(live[name], values[i], values[j])
					if not ok then eq("string", type(err), name .. " raises a readable error") end
				end
			end
		end
		for i = 1, #values + 1 do
			local ok, err = pcall(SwitchCase, values[i])
			if not ok then eq("string", type(err), "SwitchCase raises a readable error") end
		end
	end)
	live.missionFlush("")
	live.reportFlush()
	eq("||", Test:LiveMissions())
	eq("", live.actorGetPrototypeString(Test:LiveForged(), "casting/type"))
end)
