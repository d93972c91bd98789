-- The Time table without a game: no graphics root, no night/day manager, and a time
-- manager without timers.
fixture{ level = "bare" }

case("raster_3_without_a_graphics_root_is_no_raster", function()
	eq(-1, Time:GetRasterTime(3))
	eq(false, Time:GetRasterPause(3))
	eq(-1, Time:GetRasterAcceleration(3))
	eq(0, Time:GetRasterDuration(3))
	Time:SetRasterTime(3, 10)
	Time:SetRasterDuration(3, 10)
	eq(-1, Time:GetRasterTime(3))
end)

case("night_test_without_a_graphics_root_is_reported", function()
	log.expect("[ascTimeAPI] NULL pointer!", function() eq(false, Time:IsNight()) end)
	-- The site reports at most once more; what counts is the answer.
	for _, text in ipairs(log.during(function() eq(false, Time:IsDay()) end)) do
		eq(true, string.find(text, "[ascTimeAPI] NULL pointer!", 1, true) ~= nil, text)
	end
end)

case("no_active_timer", function()
	eq(true, Test:MakeTimeManager())
	eq(nil, Time:GetActiveTimerName())
	Time:ToggleActiveTimerPause()
	Time:ActiveTimerSetPause(true)
	eq(nil, Time:GetActiveTimerName())
	local info = { ActiveTimerIndex = 5 }
	Time:GetAllTimersInfo(info)
	eq("table", type(info.Timers))
	eq(nil, next(info.Timers), "no timer listed")
	eq(0, info.ActiveTimerIndex)
	eq("number", type(info.EllapsedSecondsSinceCreate))
	Test:FreeTimeManager()
end)
