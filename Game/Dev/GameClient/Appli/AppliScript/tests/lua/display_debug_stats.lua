-- The DisplayDebug statistics switches, the lighting device and the resource eviction on the
-- running city.
fixture{ level = "city" }

local function state()
	return Test:RenderSwitches() .. "|" .. Test:InstancingSwitches() .. "|" .. Test:StatsBits() .. "|"
		.. tostring(DisplayDebug:LightFxGetBudgetAlarm()) .. tostring(DisplayDebug:LightFxGetUseAmbiLight())
end

local function has(bits, mask) return math.floor(bits / mask) % 2 == 1 end

-- Each group's setter writes exactly its bits; the getter is true only while all of them are on.
cases("a_statistics_group_writes_its_bits", {
	{ "ShowFPS", { 1, 2, 4 } },
	{ "ShowPrimitiveStats", { 0x8000 } },
	{ "ShowDirectXMemoryStats", { 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000 } },
	{ "ShowMGMemoryStats", { 0x4000 } },
	{ "ShowAllocatorsStats", { 0x20 } },
	{ "ShowAllocatorsBlocksStats", { 0x40 } },
}, function(row)
	local get, set = DisplayDebug["Get" .. row[1]], DisplayDebug["Set" .. row[1]]
	local mask = 0
	for _, bit in ipairs(row[2]) do mask = mask + bit end
	Test:SetStatsBits(0)
	eq(false, get(DisplayDebug))
	set(DisplayDebug, true)
	eq(mask, Test:StatsBits())
	eq(true, get(DisplayDebug))
	-- Any one bit of the group off elsewhere: the group reads false.
	for _, bit in ipairs(row[2]) do
		Test:SetStatsBits(mask - bit)
		eq(false, get(DisplayDebug), "without bit " .. bit)
	end
	Test:SetStatsBits(0xFFFF)
	set(DisplayDebug, false)
	eq(0xFFFF - mask, Test:StatsBits(), "off clears the group's bits alone")
	eq(false, get(DisplayDebug))
end)

case("the_frame_rate_switch_clears_all_three_lines", function()
	DisplayDebug:SetShowFPS(true)
	DisplayDebug:SetShowFPS(false)
	local bits = Test:StatsBits()
	eq(false, has(bits, 1) or has(bits, 2) or has(bits, 4))
	-- A debug tool turns on "mgStats/Fps" alone.
	Test:SetStatsBits(1)
	eq(false, DisplayDebug:GetShowFPS())
end)

case("the_resource_memory_switch_reads_false_once_one_kind_is_off", function()
	Test:SetStatsBits(0)
	DisplayDebug:SetShowDirectXMemoryStats(true)
	eq(true, DisplayDebug:GetShowDirectXMemoryStats())
	Test:SetStatsBits(0x3F80 - 0x400)
	eq(false, DisplayDebug:GetShowDirectXMemoryStats())
end)

cases("a_light_colour_is_the_low_byte_of_each_number", {
	{ 300, 0, 0, "7FFFFFF:FF2C0000 update" },
	{ 1, 2, 3, "7FFFFFF:FF010203 update" },
	{ -1, 256 + 7, 2.9, "7FFFFFF:FFFF0702 update" },
}, function(row)
	eq(true, Test:LightDevice(true))
	DisplayDebug:LightFx(row[1], row[2], row[3])
	eq(row[4], Test:LightCalls())
end)

case("without_a_device_library_a_light_colour_does_nothing", function()
	eq(false, Test:LightDevice(false))
	local before = state()
	local reports = log.during(function() DisplayDebug:LightFx(300, 0, 0) end)
	eq(0, #reports)
	eq("", Test:LightCalls())
	eq(before, state())
end)

case("a_light_colour_needs_numbers", function()
	eq(true, Test:LightDevice(true))
	raises("bad argument", DisplayDebug.LightFx, DisplayDebug, "x", 0, 0)
	raises("bad argument", DisplayDebug.LightFx, DisplayDebug, 1, 2)
	eq("", Test:LightCalls())
end)

cases("the_lighting_switches_start_on_and_turn_over", {
	{ "LightFxGetBudgetAlarm", "LightFxSetBudgetAlarm" },
	{ "LightFxGetUseAmbiLight", "LightFxSetUseAmbiLight" },
}, function(row)
	eq(true, DisplayDebug[row[1]](DisplayDebug))
	local before = state()
	DisplayDebug[row[2]](DisplayDebug, false)
	eq(false, DisplayDebug[row[1]](DisplayDebug))
	eq(false, before == state())
	DisplayDebug[row[2]](DisplayDebug, true)
	eq(before, state())
	raises("bad argument", DisplayDebug[row[2]], DisplayDebug, 0)
end)

case("evicting_the_managed_resources_changes_nothing", function()
	DisplayDebug:SetShowFPS(true)
	local before = state()
	DisplayDebug:EvictManagedResources()
	eq(before, state())
end)
