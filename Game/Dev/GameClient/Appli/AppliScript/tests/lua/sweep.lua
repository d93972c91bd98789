-- The hostile sweep: every function of every table in the surface golden
-- (tests/golden/surface.txt) is called with values of its parameter kinds that
-- a careless or hostile script may pass, with arguments of the wrong kind,
-- missing, and on a wrong object. No call may crash or leave anything written
-- outside the test HOME; a wrong kind raises the dispatcher's argument error.
-- One case per table, so a table added to the golden is swept with no change here.
-- The tables are those of the game running a city, in a copy of the install tree
-- of its own: the install folder, its parent folder (which holds the test HOME too)
-- and what they hold belong to the case, so other programs writing beside the
-- repository or in the temporary folder change nothing it looks at.
fixture{ level = "city", turns = 1, install = "copy" }

local HOUSE = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/House.class"

local function golden_lines()
	if io and io.open then
		-- Case discovery: the golden beside this file.
		local here = string.match(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$")
		local f = assert(io.open(here .. "/../golden/surface.txt", "rb"))
		local t = {}
		for line in f:lines() do t[#t + 1] = line end
		f:close()
		return t
	end
	return Test:GoldenLines("surface.txt")
end

local functions = {} -- table name -> list of { name, params, result }
local order = {}
for _, line in ipairs(golden_lines()) do
	local t, f, args, result = string.match(line, "^([%w_]+):([%w_]+)%(([%a,]*)%)>(.)$")
	if t then
		local params = {}
		for k in string.gmatch(args, "%a") do params[#params + 1] = k end
		functions[t][#functions[t] + 1] = { name = f, params = params, result = result }
	else
		functions[line] = {}
		order[#order + 1] = line
	end
end

local NUMBERS = { 2.9, -1, 4294967295, 1 / 0, -1 / 0, 0 / 0 }
local STRINGS = { "", string.rep("x", 10 * 1024), "<&\">", "../x", "/etc/passwd" }

local function values_of(kind)
	if kind == "s" then return STRINGS end
	if kind == "i" or kind == "u" or kind == "d" or kind == "f" then return NUMBERS end
	if kind == "b" then return { true, false } end
	if kind == "h" then
		local other = rawget(ScriptManager, "__object")
		return { Manager:NullPointer(), Entity:GetEntityByID(4096), other, DESTROYED }
	end
	if kind == "w" then return { Test.WString(""), Test.WString(string.rep("w", 1024)), Test.WString("../x") } end
	-- Any Lua value: tables with holes and what is no table.
	return { {}, { 1, nil, 3 }, { [2] = "two", n = 5 }, 2.9, "x", false }
end

-- A value of another kind, which the dispatcher must refuse.
local WRONG = { s = 12, i = "12", u = "12", d = "1.5", f = "1.5", b = 0, h = {}, w = "narrow" }

local function default_of(kind)
	if kind == "s" then return "Data" end
	if kind == "b" then return true end
	if kind == "h" then return Manager:NullPointer() end
	if kind == "w" then return Test.WString("w") end
	if kind == "o" then return {} end
	return 1
end

-- A table whose object is not this table's.
local function foreign_table(name)
	local own = rawget(_G[name], "__object")
	for _, other in ipairs(order) do
		local t = _G[other]
		if type(t) == "table" and rawget(t, "__object") ~= own then return t end
	end
end

local function sweep_function(tname, fn)
	local meta = _G["Meta" .. tname]
	local call = meta[fn.name]
	eq("function", type(call), tname .. ":" .. fn.name)
	local self = _G[tname]
	local label = tname .. ":" .. fn.name
	-- Called with the method syntax, as scripts call it, so that errors count the
	-- arguments after the table and name the function.
	local method = loadstring("return function(s, ...) return s:" .. fn.name .. "(...) end")()
	local n = #fn.params
	local function args_with(at, value)
		local a = {}
		for i, k in ipairs(fn.params) do a[i] = default_of(k) end
		if at then a[at] = value end
		return a
	end
	-- Every hostile value of each parameter's kind, the others at ordinary values.
	for at, kind in ipairs(fn.params) do
		for _, v in ipairs(values_of(kind)) do
			local a = args_with(at, v)
			local ok, err = pcall(method, self, unpack(a, 1, n))
			if not ok then
				eq("string", type(err), label .. " raises a readable error")
			end
		end
	end
	-- A wrong kind, and a missing argument, for each parameter the dispatcher checks.
	for at, kind in ipairs(fn.params) do
		if kind ~= "o" then
			local a = args_with(at, WRONG[kind])
			raises("bad argument #" .. at .. " to '" .. fn.name .. "' (bad argument)",
				function() return method(self, unpack(a, 1, n)) end)
			raises("bad argument #" .. at .. " to '" .. fn.name .. "' (bad argument)",
				function() return method(self, unpack(a, 1, at - 1)) end)
		end
	end
	-- Wrong objects: none, a string (a dot call), a table without __object, another table's.
	raises("must be userdata or a table with a userdata member called __object", function() return call() end)
	raises("must be userdata or a table with a userdata member called __object",
		function() return call("Data", unpack(args_with(), 1, n)) end)
	raises("The table does not have a userdata member called __object.",
		function() return call({}, unpack(args_with(), 1, n)) end)
	local foreign = foreign_table(tname)
	if foreign then
		raises("must be userdata or a table with a userdata member called __object",
			function() return call(foreign, unpack(args_with(), 1, n)) end)
	end
end

-- What a call could write outside the test HOME: the case's copy of the install tree
-- and the case's folder beside it, which holds the test HOME.
local function own_folder() return assert(string.match(Test:BaseFolder(1), "^(.*)/home/")) end

local function outside_stamp()
	return {
		Test:Listing("."), Test:Listing(".."), Test:NewestTime("Data"), Test:PathTime("/etc/passwd"),
		tostring(Test:PathExists("../x")), Test:Listing(own_folder()),
	}
end

for _, tname in ipairs(order) do
	case(tname, function()
		eq("table", type(_G[tname]), tname .. " is registered")
		-- The install folder is the copy beside the test HOME, never the repository.
		eq("home|install|", Test:Listing(own_folder()))
		eq(Test:Listing(own_folder() .. "/install"), Test:Listing("."))
		-- The handle of an entity that no longer exists.
		local id = Test:Spawn(HOUSE, -120, -60)
		DESTROYED = Entity:GetEntityByID(id)
		Test:Destroy(id)
		local before = outside_stamp()
		-- Reports are expected (refusals, missing objects); taken off so that only
		-- what the runner treats as faults (Lua panics, unprotected errors) remains.
		log.during(function()
			for _, fn in ipairs(functions[tname]) do
				sweep_function(tname, fn)
			end
		end)
		local after = outside_stamp()
		for i = 1, #before do
			eq(before[i], after[i], "nothing written outside the test HOME (" .. i .. ")")
		end
		-- The table still serves its calls after the sweep.
		eq("table", type(_G[tname]))
		eq(7, Test:Int(7))
	end)
end
