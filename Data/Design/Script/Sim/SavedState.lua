-- Script state carried by a city save. Before each save the kept fields are
-- written as Lua code and handed to City:SetSavedLuaCodeTable; the player manager
-- saves that code with the city and runs it when the city is loaded, which puts
-- the values back.
SavedState = SavedState or {}
SavedState.Kept = SavedState.Kept or {}

local function IsName(text)
	return type(text) == "string" and string.find(text, "^[%a_][%w_]*$") ~= nil
end

-- Keeps owner[field] of the global table named owner; both must be plain names,
-- since they are written into the saved code as they are.
function SavedState:Keep(owner, field)
	if not IsName(owner) or not IsName(field) then
		error("SavedState:Keep: " .. tostring(owner) .. "." .. tostring(field) .. " is not a pair of plain names", 2)
	end
	for _, kept in ipairs(self.Kept) do
		if kept[1] == owner and kept[2] == field then
			return
		end
	end
	self.Kept[#self.Kept + 1] = { owner, field }
end

local function KeyOrder(a, b)
	local ta, tb = type(a), type(b)
	if ta ~= tb then
		return ta < tb
	end
	if ta == "boolean" then
		return (not a) and b
	end
	return a < b
end

-- The Lua text of a value: numbers, strings, booleans and tables of them; nil for
-- anything else (and for a table met again inside itself).
local function Literal(value, seen)
	local kind = type(value)
	if kind == "number" then
		if value ~= value then
			return "0/0"
		elseif value == math.huge then
			return "math.huge"
		elseif value == -math.huge then
			return "-math.huge"
		end
		return string.format("%.17g", value)
	elseif kind == "string" then
		return string.format("%q", value)
	elseif kind == "boolean" then
		return tostring(value)
	elseif kind ~= "table" or seen[value] then
		return nil
	end
	seen[value] = true
	local keys = {}
	for key in pairs(value) do
		local keyKind = type(key)
		if keyKind == "number" or keyKind == "string" or keyKind == "boolean" then
			keys[#keys + 1] = key
		end
	end
	table.sort(keys, KeyOrder)
	local parts = {}
	for _, key in ipairs(keys) do
		local keyText, valueText = Literal(key, seen), Literal(value[key], seen)
		if keyText and valueText then
			parts[#parts + 1] = "[" .. keyText .. "]=" .. valueText
		end
	end
	seen[value] = nil
	return "{" .. table.concat(parts, ",") .. "}"
end

-- The counters the firm rules move on each month, per firm type of FIRMS.State: the
-- budget rules take them back from there once a loaded city stands.
local kFirmCounters = { "ImmigrationCounter", "EmigrationCounter", "EmigrationRandCounter" }

local function FirmCounterCode(code)
	if type(FIRMS) ~= "table" or type(FIRMS.State) ~= "table" then
		return
	end
	local names = {}
	for name, entry in pairs(FIRMS.State) do
		if IsName(name) and type(entry) == "table" then
			names[#names + 1] = name
		end
	end
	table.sort(names)
	for _, name in ipairs(names) do
		local entry = "FIRMS.State." .. name
		for _, counter in ipairs(kFirmCounters) do
			local value = FIRMS.State[name][counter]
			if type(value) == "number" then
				code[#code + 1] = "if type(FIRMS) == \"table\" and type(FIRMS.State) == \"table\" and type(" .. entry
					.. ") == \"table\" then " .. entry .. "." .. counter .. " = " .. Literal(value, {}) .. " end"
			end
		end
	end
end

-- One string of code for each kept field whose owner is a table now, then one for each
-- firm type's counter.
function SavedState:Code()
	local code = {}
	for _, kept in ipairs(self.Kept) do
		local owner, field = kept[1], kept[2]
		local target = _G[owner]
		local text = type(target) == "table" and Literal(target[field], {}) or nil
		if text then
			code[#code + 1] = "if type(" .. owner .. ") == \"table\" then " .. owner .. "." .. field .. " = " .. text
				.. " end"
		end
	end
	FirmCounterCode(code)
	return code
end

function SavedState:Hand()
	if type(City) == "table" and City.SetSavedLuaCodeTable then
		City:SetSavedLuaCodeTable(self:Code())
	end
end

-- The save's start hands the code over, then calls what was there before.
SCENESERIALIZE = SCENESERIALIZE or {}
if SCENESERIALIZE.BeginSaving ~= SavedState.BeginSaving then
	SavedState.Previous = SCENESERIALIZE.BeginSaving
	SavedState.BeginSaving = function(self, ...)
		SavedState:Hand()
		if SavedState.Previous then
			return SavedState.Previous(self, ...)
		end
	end
	SCENESERIALIZE.BeginSaving = SavedState.BeginSaving
end

-- The citizen rules' migration counters live in Lua only.
SavedState:Keep("Citizens", "State")
