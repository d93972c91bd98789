-- Calls from Lua into a table object: conversions, checks and result kinds.

cases("integer", {
	{ 2.9, 2 }, { -2.9, -2 }, { 4294967295, -1 }, { -2147483648, -2147483648 }, { 2147483648, -2147483648 },
	{ 0 / 0, 0 }, { 1 / 0, 0 }, { -1 / 0, 0 }, { 2 ^ 63, 0 }, { -2 ^ 63, 0 }, { 2 ^ 40 + 7, 7 },
}, function(row)
	eq(row[2], Test:Int(row[1]), tostring(row[1]))
end)

case("unsigned_result_comes_back_unchanged", function()
	local u = Test:UInt(4294967295)
	eq(4294967295, u)
	eq(4294967295, Test:UInt(u))
	eq(-1, Test:Int(u))
end)

cases("refused", {
	{ "Int", function() return Test:Int("12") end },
	{ "Text", function() return Test:Text(12) end },
	{ "Wide", function() return Test:Wide("narrow") end },
	{ "Bool", function() return Test:Bool(0) end },
	{ "Bool", function() return Test:Bool(nil) end },
	{ "Handle", function() return Test:Handle({}) end },
	{ "Double", function() return Test:Double("1.5") end },
}, function(row)
	raises("bad argument #1 to '" .. row[1] .. "' (bad argument)", row[2])
end)

case("missing_argument", function()
	raises("bad argument #2 to 'Add' (bad argument)", function() return Test:Add(1) end)
end)

case("kinds_of_results", function()
	eq(true, Test:Bool(true))
	eq(false, Test:Bool(false))
	near(0.1, Test:Float(0.1), 1e-7)
	eq(false, Test:Float(0.1) == 0.1)
	eq(0.1, Test:Double(0.1))
	eq("abc", Test:Text("abc"))
	eq(nil, Test:NullText())
	local w = Test.WString("wide")
	eq(true, Test:Wide(w) == w)
	eq("wide", tostring(Test:Wide(w)))
	local h = Test:NullHandle()
	eq("userdata", type(h))
	eq(true, h and true or false)
	eq(h, Test:Handle(h))
	eq(7, Test:Int(7, "extra", {}, nil))
end)

case("lua_values_pass_through", function()
	local t = {}
	eq(t, Test:Value(t))
	eq(nil, Test:Value())
	eq(nil, Test:Value(nil))
	eq("x", Test:Value("x"))
end)

case("dot_call_with_a_string", function()
	raises("must be userdata or a table with a userdata member called __object", function() return Test.Int("5") end)
end)

case("dot_call_with_the_table", function()
	eq(5, Test.Int(Test, 5))
end)

case("overwritten_object", function()
	Test.__object = 12
	local err = raises("The table does not have a userdata member called __object.", function() return Test:Int(1) end)
	eq("The table does not have a userdata member called __object.", err)
end)

case("forged_object", function()
	local fake = setmetatable({ __object = Test:Forged() }, MetaTest)
	raises("must be userdata or a table with a userdata member called __object", function() return fake:Int(1) end)
end)

case("another_tables_object", function()
	raises("must be userdata or a table with a userdata member called __object",
		function() return Test.Int(ScriptManager, 1) end)
end)

case("raising_native_function_cleans_up", function()
	local before = Test:Alive()
	local err = raises("gone wrong", function() Test:Raise("gone wrong") end)
	eq("gone wrong", err)
	eq(before, Test:Alive())
end)

case("result_tables_accumulate", function()
	local rows = {}
	Test:Fill(rows)
	Test:Fill(rows)
	eq(2, #rows)
	eq(2, rows[2].index)
	eq("row", rows[1].name)
	eq(true, rows[1].flag)
	raises("Fill: the argument is not a table", function() Test:Fill(3) end)
end)

case("table_shows_only_its_object", function()
	local keys = {}
	for k in pairs(Test) do keys[#keys + 1] = k end
	eq(1, #keys)
	eq("__object", keys[1])
	eq(MetaTest, getmetatable(Test))
	eq(MetaTest, MetaTest.__index)
end)

-- The same rows against a table of the game: FileSystem.
case("game_table_dot_call_with_a_string", function()
	raises("must be userdata or a table with a userdata member called __object",
		function() return FileSystem.FileExist("Data") end)
end)

case("game_table_with_an_overwritten_object", function()
	FileSystem.__object = 7
	local err = raises("The table does not have a userdata member called __object.",
		function() return FileSystem:FileExist("Data") end)
	eq("The table does not have a userdata member called __object.", err)
end)

case("game_table_given_another_tables_object", function()
	raises("must be userdata or a table with a userdata member called __object",
		function() return FileSystem.FileExist(SteamAchievement, "Data") end)
end)

case("a_second_ignition_registers_again_without_reports", function()
	local reports = log.during(function() Test:Reignite() end)
	eq(0, #reports, reports[1])
	-- Every table is there again and serves its calls.
	eq(true, Manager:IsNullPointer(Manager:NullPointer()))
	eq(true, FileSystem:IsDirectory("Data"))
	eq(7, Test:Int(7))
end)

case("a_second_ignition_records_the_same_surface", function()
	local before = Test:Surface()
	Test:Reignite()
	local after = Test:Surface()
	eq(#before, #after)
	for i = 1, #before do
		eq(before[i], after[i], "line " .. i)
	end
end)
