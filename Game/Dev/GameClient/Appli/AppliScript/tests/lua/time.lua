-- The Time table on the game running the test city: the rasters of the game-loop
-- timer, the night/day manager behind raster 3 and the simulation timers.
fixture{ level = "city" }

local function rasters()
	local t = {}
	for r = 0, 3 do
		t[#t + 1] = Time:GetRasterTime(r)
		t[#t + 1] = Time:GetRasterAcceleration(r)
		t[#t + 1] = tostring(Time:GetRasterPause(r))
	end
	t[#t + 1] = Time:GetRasterDuration(3)
	return table.concat(t, " ")
end

case("globals_name_the_rasters", function()
	eq(0, ERaster_GAME)
	eq(1, ERaster_LIVE)
	eq(2, ERaster_ENVIRONMENT)
	eq(3, ERaster_NIGHTDAY)
	eq(nil, rawget(Time, "ERaster_GAME"), "plain globals, not fields of Time")
end)

cases("no_raster_outside_0_to_3", { { 4 }, { -1 }, { 7 }, { 4294967295 } }, function(row)
	eq(-1, Time:GetRasterTime(row[1]))
	eq(-1, Time:GetRasterAcceleration(row[1]))
	eq(false, Time:GetRasterPause(row[1]))
	eq(0, Time:GetRasterDuration(row[1]))
	local before = rasters()
	Time:SetRasterTime(row[1], 12)
	Time:SetRasterPause(row[1], true)
	Time:SetRasterAcceleration(row[1], 3)
	Time:SetRasterDuration(row[1], 50)
	eq(before, rasters(), "no raster changed")
end)

case("a_raster_number_is_truncated", function()
	Time:SetRasterTime(2, 5.5)
	eq(5.5, Time:GetRasterTime(2.9))
	Time:SetRasterAcceleration(2.2, 4)
	eq(4, Time:GetRasterAcceleration(2))
	Time:SetRasterPause(2.5, true)
	eq(true, Time:GetRasterPause(2))
	Time:SetRasterPause(2, false)
	Time:SetRasterAcceleration(2, 1)
end)

case("the_live_time_is_raster_1", function()
	Time:SetRasterTime(ERaster_LIVE, 42.25)
	eq(42.25, Time:GetLiveTime())
	eq("number", type(Time:GetGameTime()))
end)

case("only_raster_3_has_a_duration", function()
	local before = Time:GetRasterDuration(3)
	eq(0, Time:GetRasterDuration(0))
	Time:SetRasterDuration(1, 999)
	eq(0, Time:GetRasterDuration(1))
	eq(before, Time:GetRasterDuration(3), "raster 1's duration is not the day's")
end)

case("raster_3_is_the_night_and_day_clock", function()
	Time:SetRasterDuration(3, 180)
	eq(180, Time:GetRasterDuration(3))
	Time:SetRasterTime(3, 200)
	near(20, Time:GetRasterTime(3), 1e-4, "the time is kept modulo the day length")
	Time:SetRasterPause(3, true)
	eq(true, Time:GetRasterPause(3))
	eq(false, Test:NightDayRunning(), "the manager itself stops")
	Time:SetRasterPause(3, false)
	eq(false, Time:GetRasterPause(3))
	eq(true, Test:NightDayRunning())
end)

cases("day_is_not_night", { { 20, false }, { 0.39583334 * 180, true }, { 0.39583334 * 180 - 0.5, false } },
	function(row)
		Time:SetRasterDuration(3, 180)
		Time:SetRasterTime(3, row[1])
		eq(row[2], Time:IsNight(), "night at " .. row[1])
		eq(not row[2], Time:IsDay(), "day at " .. row[1])
	end)

local function timers()
	local info = {}
	Time:GetAllTimersInfo(info)
	return info
end

case("the_timers_report", function()
	local info = { Kept = 1 }
	Time:GetAllTimersInfo(info)
	eq(1, info.Kept, "the table is not cleared")
	eq(true, #info.Timers >= 1)
	eq("number", type(info.EllapsedSecondsSinceCreate))
	local active = info.Timers[info.ActiveTimerIndex]
	eq(Time:GetActiveTimerName(), active.Name)
	for _, key in ipairs({ "IsPaused", "Step", "Turn", "SpeedIndex", "TurnStepCount", "StepTime", "AbsoluteTime",
		"EllapsedSecondsSinceCreate", "DeltaTime", "DayAndNightDuration" }) do
		eq("number", type(active[key]), key)
	end
end)

case("the_active_timer_pauses_and_toggles", function()
	local function paused()
		local info = timers()
		return info.Timers[info.ActiveTimerIndex].IsPaused
	end
	Time:ActiveTimerSetPause(true)
	eq(1, paused())
	Time:ToggleActiveTimerPause()
	eq(0, paused())
	Time:ToggleActiveTimerPause()
	eq(1, paused())
	Time:ActiveTimerSetPause(false)
	eq(0, paused())
end)

case("setting_the_active_timer_again_changes_nothing", function()
	local name = Time:GetActiveTimerName()
	Time:ActiveTimerSetPause(true)
	local function flags()
		local t = {}
		for _, timer in ipairs(timers().Timers) do
			t[#t + 1] = timer.Name .. "=" .. timer.IsPaused
		end
		return table.concat(t, " ")
	end
	local before = flags()
	eq(true, Test:RecordNotifications(32))
	Time:SetActiveTimer(name)
	eq(before, flags(), "no timer paused or resumed")
	eq(name, Time:GetActiveTimerName())
	eq(0, Test:RecordedNotifications(), "no notification")
	Time:ActiveTimerSetPause(false)
end)

case("switching_the_active_timer_pauses_the_others_and_notifies", function()
	local name = Time:GetActiveTimerName()
	local other = name == "GemSki" and "GemBeach" or "GemSki"
	eq(true, Test:RecordNotifications(32))
	Time:SetActiveTimer(other)
	eq(other, Time:GetActiveTimerName())
	eq(1, Test:RecordedNotifications())
	for _, timer in ipairs(timers().Timers) do
		eq(timer.Name == other and 0 or 1, timer.IsPaused, timer.Name)
	end
	Time:SetActiveTimer(name)
end)

case("a_timer_without_configuration_is_reported", function()
	local name = Time:GetActiveTimerName()
	log.expect("could not find config info for timer NoSuchTimer", function()
		Time:SetActiveTimer("NoSuchTimer")
	end)
	eq(name, Time:GetActiveTimerName())
end)

case("profile_calls_take_a_name", function()
	eq(0, select("#", Time:ProfileStart("x")))
	eq(0, select("#", Time:ProfileStop("x")))
	raises("bad argument", function() Time:ProfileStart() end)
	raises("bad argument", function() Time:ProfileStop() end)
end)
