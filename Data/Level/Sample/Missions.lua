-- The sample city's first mission: a welcome report at once, a report when three months of the
-- city have passed.
live.missionQueueMission("data/design/mission/sample_first_year.mission", "")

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
