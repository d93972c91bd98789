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
