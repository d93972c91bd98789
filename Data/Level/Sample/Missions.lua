-- The sample city's first mission: a welcome report at once, a report when three months of the
-- city have passed. A loaded city brings its running mission (and the objectives it met) from its
-- save, so the mission is queued only for a new city.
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
