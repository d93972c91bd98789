-- The recorded surface of every table the headless game registers (Test excluded) and
-- the help text against their golden files in tests/golden. A change of a table's
-- functions changes its lines there in the same commit (TF_UPDATE_GOLDEN=1 rewrites both
-- files).
fixture{ level = "city", turns = 1 }

cases("golden", { "surface.txt", "ScriptDoc.txt" }, function(name)
	eq("", Test:CompareGolden(name), name)
end)

case("every_line_reads_as_a_table_or_a_function", function()
	local tables = {}
	for i, line in ipairs(Test:Surface()) do
		local t, f, args, result = string.match(line, "^([%w_]+):([%w_]+)%(([sbidfwho,]*)%)>([sbiudfwho%-])$")
		if t then
			eq(true, tables[t], "line " .. i .. " names a table registered before it")
			eq("function", type(_G["Meta" .. t][f]), line)
		else
			eq(nil, string.find(line, "[^%w_]"), "line " .. i .. " is a table name")
			eq("table", type(_G[line]), line)
			tables[line] = true
		end
	end
	eq(true, tables.FileSystem)
	eq(true, tables.SteamAchievement)
end)
