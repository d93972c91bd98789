-- The sample city's first mission: a welcome report at once, then the first year's goal, twenty
-- citizens with all but two of them at work, with its report when it is met; it is missed, with a
-- report of that, when the first year closes short of it or the city's cash falls below 0. A loaded
-- city brings its running mission (and the objectives it met) from its save, so the mission is
-- queued only for a new city.
if (Config:GetSettingsString("Game/LoadCity") or "") == "" then
	live.missionQueueMission("data/design/mission/sample_first_year.mission", "")
end

-- The reports the live report manager publishes: it replaces report.reports (each published
-- report's definition name to its table) and calls report.synchronize(), which keeps the names
-- of the published reports, in name order, in report.names.
report = report or {}
report.reports = report.reports or {}
report.names = {}
function report.synchronize()
	local names = {}
	for name in pairs(report.reports or {}) do
		names[#names + 1] = name
	end
	table.sort(names)
	report.names = names
end
