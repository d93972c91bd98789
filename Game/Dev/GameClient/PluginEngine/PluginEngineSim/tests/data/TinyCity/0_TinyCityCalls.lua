-- TinyCity fixtures' call log, run first (files run in name order). Every wrapped
-- function counts its calls in TinyCityCalls["Table:Function"] and prints its first one.
TinyCityCalls = TinyCityCalls or {}

function TinyCityWrap(target, tableName, names)
	for _, name in ipairs(names) do
		local original = target[name]
		local key = tableName .. ":" .. name
		target[name] = function(...)
			local count = (TinyCityCalls[key] or 0) + 1
			TinyCityCalls[key] = count
			if count == 1 then
				print("TinyCity Lua: first call of " .. key)
			end
			if original then
				return original(...)
			end
		end
	end
end
