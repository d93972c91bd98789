-- The game's saved script state (Data/Design/Script/Sim/SavedState.lua): the kept
-- fields written as Lua code before a save, and put back by running that code.

local function load_saved_state()
	SCENESERIALIZE = nil
	SavedState = nil
	dofile("Data/Design/Script/Sim/SavedState.lua")
end

-- Runs each string of code as a chunk, as a loaded city does.
local function run_all(code)
	for _, text in ipairs(code) do
		local chunk = assert(loadstring(text))
		chunk()
	end
end

local function same(expected, actual, path)
	path = path or "value"
	if type(expected) ~= "table" then
		if expected ~= expected then
			eq(true, actual ~= actual, path .. " is NaN")
		else
			eq(expected, actual, path)
		end
		return
	end
	eq("table", type(actual), path)
	for key, value in pairs(expected) do
		same(value, actual[key], path .. "[" .. tostring(key) .. "]")
	end
	for key in pairs(actual) do
		eq(true, expected[key] ~= nil, path .. " has no extra key " .. tostring(key))
	end
end

case("citizen_counters_come_back_from_their_code", function()
	Citizens = { State = {} }
	load_saved_state()
	local state = {
		["1"] = { ImmigrationCounter = 0.1 + 0.2, EmigrationCounter = 1 / 3 },
		["2"] = { ImmigrationCounter = 20, EmigrationCounter = 0 },
		list = { 1, 2, 3, "a\"b\nc\0d" },
		flags = { [true] = "yes", [false] = "no" },
		limits = { math.huge, -math.huge, math.huge - math.huge },
	}
	Citizens.State = state
	local code = SavedState:Code()
	eq(1, #code)
	Citizens.State = { ["1"] = { ImmigrationCounter = 99 } }
	run_all(code)
	same(state, Citizens.State)
end)

case("the_code_is_the_same_for_the_same_values", function()
	Citizens = { State = { b = 2, a = 1, [3] = "x", [1] = "y" } }
	load_saved_state()
	local first = SavedState:Code()[1]
	Citizens.State = { [1] = "y", a = 1, [3] = "x", b = 2 }
	eq(first, SavedState:Code()[1])
end)

case("functions_and_cycles_are_left_out", function()
	Citizens = { State = { keep = 1, skip = function() end } }
	Citizens.State.self = Citizens.State
	load_saved_state()
	local code = SavedState:Code()
	Citizens.State = nil
	run_all(code)
	same({ keep = 1 }, Citizens.State)
end)

case("an_owner_that_is_no_table_gives_no_code_and_a_missing_one_is_left_alone", function()
	Citizens = nil
	load_saved_state()
	eq(0, #SavedState:Code())
	Citizens = { State = { a = 1 } }
	local code = SavedState:Code()
	Citizens = nil
	run_all(code)
	eq(nil, Citizens)
end)

case("a_field_is_kept_once", function()
	load_saved_state()
	SavedState:Keep("Citizens", "State")
	SavedState:Keep("Other", "State")
	SavedState:Keep("Other", "State")
	eq(2, #SavedState.Kept)
	-- Names are written into the code as they are: only plain names are kept.
	raises("is not a pair of plain names", function() SavedState:Keep("os.exit()", "x") end)
	raises("is not a pair of plain names", function() SavedState:Keep("Citizens", "State = nil --") end)
	raises("is not a pair of plain names", function() SavedState:Keep("Citizens") end)
	eq(2, #SavedState.Kept)
end)

case("the_save_start_hands_the_code_to_the_city_then_calls_the_previous_receiver", function()
	local calls = {}
	SavedState = nil
	SCENESERIALIZE = { BeginSaving = function(self, path) calls[#calls + 1] = "previous " .. path end }
	City = { SetSavedLuaCodeTable = function(self, t) calls[#calls + 1] = "city " .. #t end }
	Citizens = { State = { a = 1 } }
	dofile("Data/Design/Script/Sim/SavedState.lua")
	-- Run again (scripts reloaded): the receiver is not wrapped twice.
	dofile("Data/Design/Script/Sim/SavedState.lua")
	SCENESERIALIZE:BeginSaving("City.sav")
	eq(2, #calls)
	eq("city 1", calls[1])
	eq("previous City.sav", calls[2])
end)
