-- Helpers of the Lua tests. A file declares its cases with case(name, fn) or
-- cases(name, rows, fn); the runner runs each one alone on a fresh manager.
_T = { names = {}, cases = {} }

function case(name, fn)
	assert(_T.cases[name] == nil, "case declared twice: " .. name)
	_T.names[#_T.names + 1] = name
	_T.cases[name] = fn
end

-- One case per row, named name_1, name_2, ...
function cases(name, rows, fn)
	for i, row in ipairs(rows) do
		case(name .. "_" .. i, function() fn(row) end)
	end
end

local function show(v)
	if type(v) == "string" then
		return string.format("%q", v)
	end
	return tostring(v)
end

function eq(expected, actual, what)
	if expected ~= actual then
		error((what and (what .. ": ") or "") .. "expected " .. show(expected) .. ", got " .. show(actual), 2)
	end
end

function near(expected, actual, tolerance, what)
	tolerance = tolerance or 1e-6
	if type(actual) ~= "number" or math.abs(expected - actual) > tolerance then
		error((what and (what .. ": ") or "") .. "expected " .. show(expected) .. " within " .. tolerance
			.. ", got " .. show(actual), 2)
	end
end

-- Calls fn(...) and expects an error whose text contains the plain text.
function raises(text, fn, ...)
	local ok, err = pcall(fn, ...)
	if ok then
		error("expected an error containing " .. show(text) .. ", none raised", 2)
	end
	if not string.find(tostring(err), text, 1, true) then
		error("expected an error containing " .. show(text) .. ", got " .. show(err), 2)
	end
	return err
end

log = {}

-- Runs fn and expects one new report containing the plain text (of the type,
-- when given); the report is then taken off the log, so it is not unexpected.
function log.expect(text, fn, logType)
	local before = Test:LogCount()
	fn()
	for i = before + 1, Test:LogCount() do
		local t = Test:LogText(i)
		if t and string.find(t, text, 1, true) and (logType == nil or Test:LogType(i) == logType) then
			Test:ForgetLog(i)
			return t
		end
	end
	error("expected a report containing " .. show(text), 2)
end

-- Runs fn and expects the error a table function raises for a script's bad input: an error
-- whose text is the text of one new Error report holding the plain text, taken off the log.
-- Returns the error's text.
function log.raises(text, fn)
	local before = Test:LogCount()
	local err = raises(text, fn)
	local found
	for i = Test:LogCount(), before + 1, -1 do
		local t = Test:LogText(i)
		if t and string.find(t, text, 1, true) then
			if found or Test:LogType(i) ~= 1 then
				error("expected one Error report containing " .. show(text) .. ", got " .. show(t), 2)
			end
			found = t
			Test:ForgetLog(i)
		end
	end
	if found ~= err then
		error("expected the error " .. show(err) .. " to be the report " .. show(found), 2)
	end
	return err
end

-- Reports made by fn, each taken off the log.
function log.during(fn)
	local before = Test:LogCount()
	fn()
	local texts = {}
	while Test:LogCount() > before do
		texts[#texts + 1] = Test:LogText(before + 1)
		Test:ForgetLog(before + 1)
	end
	return texts
end

-- Hands want() every module function of a record class and its flag class:
-- constructors, deletes, the __isset getter and a getter and setter per field
-- and per flag (4 per field, 5 more).
function want_record_functions(want, class, members)
	for _, n in ipairs({ "new_", "delete_" }) do
		want(n .. class)
		want(n .. class .. "___isset")
	end
	want(class .. "___isset_get")
	for _, m in ipairs(members) do
		for _, s in ipairs({ "_set", "_get" }) do
			want(class .. "_" .. m .. s)
			want(class .. "___isset_" .. m .. s)
		end
	end
end

-- A new list of the class (IntVector, DoubleVector, ...) holding the values given.
function numbers(class, ...)
	local v = netapi[class]()
	for _, x in ipairs({ ... }) do
		v:push_back(x)
	end
	return v
end

-- The elements of a list of numbers or strings, in order, joined by blanks.
function list_of(v)
	local t = {}
	for i = 0, v:size() - 1 do
		t[#t + 1] = v[i]
	end
	return table.concat(t, " ")
end

-- The error value fn raises (no position is prefixed).
function error_of(fn, ...)
	local ok, err = pcall(fn, ...)
	eq(false, ok, "an error")
	return err
end

-- The text of a wrapper's argument type error.
function expected_type(fn, what, pos)
	return "Error in " .. fn .. ", expected a " .. what .. " at argument number " .. pos .. "\n"
end

local VECTOR_METHODS = { "size", "max_size", "empty", "clear", "push_back", "pop_back", "front", "back", "__getitem",
	"__setitem" }

-- Checks that netapi holds exactly the module functions of the record classes
-- (class -> field names), list classes (class -> element) and plain record
-- classes (class -> field names, optional) given: 4 per field and 5 more per
-- record, 12 per list, 2 per field and 2 more per plain record; returns how
-- many records and fields.
function check_class_wrappers(records, vectors, plains)
	plains = plains or {}
	local expected, count, fields, classes, lists = {}, 0, 0, 0, 0
	local function want(name)
		expected[name] = true
		count = count + 1
	end
	for class, members in pairs(records) do
		want_record_functions(want, class, members)
		fields = fields + #members
		classes = classes + 1
	end
	for v in pairs(vectors) do
		want("new_" .. v)
		want("delete_" .. v)
		for _, m in ipairs(VECTOR_METHODS) do
			want(v .. "_" .. m)
		end
		lists = lists + 1
	end
	local plain_fields, plain_classes = 0, 0
	for class, members in pairs(plains) do
		want("new_" .. class)
		want("delete_" .. class)
		for _, m in ipairs(members) do
			want(class .. "_" .. m .. "_set")
			want(class .. "_" .. m .. "_get")
		end
		plain_fields = plain_fields + #members
		plain_classes = plain_classes + 1
	end
	eq(4 * fields + 5 * classes + 12 * lists + 2 * plain_fields + 2 * plain_classes, count,
		"4n+5 per record, 12 per list, 2n+2 per plain record")
	local found = 0
	for name, value in pairs(netapi) do
		local own = false
		for class in pairs(records) do
			own = own or name:sub(1, #class + 1) == class .. "_" or name == "new_" .. class
				or name == "delete_" .. class or name == "new_" .. class .. "___isset"
				or name == "delete_" .. class .. "___isset"
		end
		for v in pairs(vectors) do
			own = own or name:sub(1, #v + 1) == v .. "_" or name == "new_" .. v or name == "delete_" .. v
		end
		for class in pairs(plains) do
			own = own or name:sub(1, #class + 1) == class .. "_" or name == "new_" .. class or name == "delete_" .. class
		end
		-- the class names are module entries of their own (checked below)
		own = own and not records[name:gsub("___isset$", "")]
		if own and type(value) == "function" then
			found = found + 1
			eq(true, expected[name], "an unexpected function " .. name)
		end
	end
	eq(count, found)
	for class in pairs(records) do
		eq("function", type(netapi[class]), class)
		eq("function", type(netapi[class .. "___isset"]), class .. "___isset")
	end
	for v in pairs(vectors) do
		eq("function", type(netapi[v]), v)
	end
	for class in pairs(plains) do
		eq("function", type(netapi[class]), class)
		eq(nil, netapi[class .. "___isset"], class .. " has no flag class")
	end
	return classes, fields
end

-- The sorted names of a table's keys, joined by blanks.
local function key_names(t)
	local k = {}
	for name in pairs(t) do
		k[#k + 1] = name
	end
	table.sort(k)
	return table.concat(k, " ")
end

local function sorted_names(list, extra)
	local k = { extra }
	for _, n in ipairs(list) do
		k[#k + 1] = n
	end
	table.sort(k)
	return table.concat(k, " ")
end

-- Checks each class's metatable in the "SWIG" registry table, as objects of it
-- see it: a record class's getters are its fields and __isset, its setters its
-- fields, no methods; a flag class's getters and setters are the flags; a list
-- class has the ten list methods, __getitem and __setitem also in the metatable.
function check_class_members(records, vectors)
	for class, members in pairs(records) do
		local mt = getmetatable(netapi[class]())
		eq(class, mt[".type"])
		eq(sorted_names(members, "__isset"), key_names(mt[".get"]), class .. " getters")
		eq(sorted_names(members), key_names(mt[".set"]), class .. " setters")
		eq("", key_names(mt[".fn"]), class .. " methods")
		local flags = getmetatable(netapi[class .. "___isset"]())
		eq(class .. "___isset", flags[".type"])
		eq(sorted_names(members), key_names(flags[".get"]), class .. " flag getters")
		eq(sorted_names(members), key_names(flags[".set"]), class .. " flag setters")
	end
	for v in pairs(vectors) do
		local mt = getmetatable(netapi[v]())
		eq(v, mt[".type"])
		eq(sorted_names(VECTOR_METHODS), key_names(mt[".fn"]), v .. " methods")
		eq("", key_names(mt[".get"]) .. key_names(mt[".set"]), v .. " attributes")
		eq("function", type(mt.__getitem), v .. " __getitem")
		eq("function", type(mt.__setitem), v .. " __setitem")
	end
end

-- Calls pred every 5 ms until it gives a true value, which it returns; fails after 10 s.
function waitfor(pred, what)
	for _ = 1, 2000 do
		local v = pred()
		if v then
			return v
		end
		Test:Sleep(5)
	end
	error("timed out waiting for " .. what, 2)
end

-- A connection that sends nothing: its requests stay queued.
function idle_connection()
	local c = netapi.vknConnection()
	eq(true, c:Create(), "Create")
	return c
end

-- The Python peer's log once it holds n entries.
function peer_log(n)
	return waitfor(function()
		local l = Test:NetPeerLog()
		return #l >= n and l
	end, n .. " entries of the peer's log")
end

-- A connection to a Python peer that plays the scenario (a JSON text).
function peer_connection(scenario)
	local port = Test:NetPeer(scenario)
	eq(true, netapi.Netapi_WinsockInit(), "sockets")
	local c = netapi.vknConnection()
	eq(true, c:Create(), "Create")
	eq(true, c:ConnectTo("127.0.0.1", port), "ConnectTo")
	waitfor(function() return c:IsConnected() end, "the connection")
	return c
end

-- Pops the answer to a request id and checks its type and request id.
function answer(c, id, typeId)
	local r = waitfor(function() return c:PopMessage(id) end, "the answer to " .. id)
	eq(typeId, r:GetType(), "type of the answer to " .. id)
	eq(id, r:GetRequestID())
	return r
end

-- fixture{ level = "bare" | "city", city = "<scene file>", turns = N, install = "copy" } at the
-- start of a file: "bare" (the default) runs each case on a fresh script manager; "city" boots the
-- game headless in a child process, plays N turns of the city (the scene file relative to the
-- install folder; by default the test city of tests/data/city) and runs the case on its Lua state.
-- install = "copy" runs a city in a fresh copy of the install tree (Data, LogConfig.cfg and the
-- test data) in the run's own folder, which also holds the test HOME: the working directory, its
-- parent and everything in them are the case's alone.
function fixture(t)
	_T.fixture = t
end
