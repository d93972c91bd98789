-- The Transport table on the game running the test city: the sections and ends of
-- its road, the network's length, the transport gems' routes and the display's
-- forced preview tag.
fixture{ level = "city", turns = 1 }

local function road()
	return Entity:GetEntityByID(Test:FindEntityOfType("ROADLINE"))
end

local function points(fn, ...)
	local t = {}
	fn(Transport, t, ...)
	return table.concat(t, " "), #t
end

case("a_handle_without_a_line_has_no_section", function()
	for _, h in ipairs({ Test:NullHandle(), Test:Forged() }) do
		eq(4294967295, Transport:GetSectionCount(h))
		eq(Test:NullHandle(), Transport:GetSection(h, 0))
		eq(0, Transport:GetSectionLength(h, 0))
		eq(false, Transport:IsSectionValid(h, 0))
		eq(0, select(2, points(Transport.GetStart, h)))
		eq(0, select(2, points(Transport.GetEnd, h)))
		eq(0, select(2, points(Transport.GetSectionStart, h, 0)))
		eq(0, select(2, points(Transport.GetSectionEnd, h, 0)))
	end
end)

case("indices_past_the_sections_find_nothing", function()
	local h = road()
	local n = Transport:GetSectionCount(h)
	eq(true, n >= 1 and n < 4294967295)
	for _, i in ipairs({ n, -1, n + 5 }) do
		eq(Test:NullHandle(), Transport:GetSection(h, i), "index " .. i)
		eq(0, Transport:GetSectionLength(h, i), "index " .. i)
		eq(false, Transport:IsSectionValid(h, i), "index " .. i)
		eq(0, select(2, points(Transport.GetSectionStart, h, i)), "index " .. i)
	end
	for i = 0, n - 1 do
		eq("userdata", type(Transport:GetSection(h, i)))
		eq(true, Transport:GetSection(h, i) ~= Test:NullHandle(), "section " .. i)
		eq(true, Transport:GetSectionLength(h, i) > 0, "section " .. i)
	end
end)

case("a_section_ends_where_the_next_starts", function()
	local h = road()
	local n = Transport:GetSectionCount(h)
	local last_end = points(Transport.GetEnd, h)
	eq(3, select(2, points(Transport.GetEnd, h)))
	for i = 0, n - 2 do
		eq(points(Transport.GetSectionStart, h, i + 1), points(Transport.GetSectionEnd, h, i), "section " .. i)
	end
	eq(last_end, points(Transport.GetSectionEnd, h, n - 1), "the last ends at the line's end")
	eq(last_end, points(Transport.GetSectionEnd, h, n + 5))
	eq(last_end, points(Transport.GetSectionEnd, h, -1))
end)

case("points_are_appended", function()
	local h = road()
	local t = {}
	Transport:GetStart(t, h)
	Transport:GetStart(t, h)
	eq(6, #t)
	eq(t[1], t[4])
	eq(t[3], t[6])
	local start = points(Transport.GetStart, h)
	eq(true, start ~= points(Transport.GetEnd, h), "the two ends differ")
end)

case("the_network_length_counts_the_main_sections", function()
	eq(true, Transport:GetTransportLineLengthsKm() > 0)
	eq(true, Test:ReshapeLines("plain"))
	near(1.5, Transport:GetTransportLineLengthsKm(), 1e-5, "one line of 1500 m")
	eq(true, Test:ReshapeLines("cut"))
	eq(0, Transport:GetTransportLineLengthsKm(), "the end cut before the begin cut")
end)

cases("an_unknown_gem_is_reported", {
	{ "GetRouteBuildingCount", 0 }, { "GetRouteCount", 0 }, { "DestroyRoute", false, 0 },
	{ "GetRouteEntity", "null", 0 },
}, function(row)
	local result
	log.expect("Can't find transport gem <No%sGem>", function()
		result = Transport[row[1]](Transport, "No%sGem", row[3])
	end)
	if row[2] == "null" then
		eq(Test:NullHandle(), result)
	else
		eq(row[2], result)
	end
end)

case("a_route_index_at_the_count_is_refused", function()
	local count = Transport:GetRouteCount("GemBus")
	log.expect("Invalid route index", function() eq(false, Transport:DestroyRoute("GemBus", count)) end)
	log.expect("Invalid route index", function()
		eq(Test:NullHandle(), Transport:GetRouteEntity("GemBus", count))
	end)
	eq(count, Transport:GetRouteCount("GemBus"), "nothing destroyed")
	eq("number", type(Transport:GetRouteBuildingCount("GemBus")))
end)

case("the_forced_preview_follows_the_tag", function()
	eq(0, select("#", Transport:SetForcedPreviewTag("RoadSectionNormal")), "nothing returned")
	eq(true, Test:ForcedPreview(), "a tag turns it on")
	Transport:SetForcedPreviewTag("NoSuchTag")
	eq(false, Test:ForcedPreview(), "a name that is no tag turns it off")
end)

case("section_is_a_table_without_functions", function()
	eq("table", type(Section))
	eq(true, Section.__object ~= nil)
	for k, v in pairs(MetaSection) do
		eq(true, type(v) ~= "function" or k:sub(1, 2) == "__", "no function " .. k)
	end
end)

-- Every Bus and Metro answer, asked inside a traffic condition at that point (or outside any
-- condition when at is nil).
local function traffic_answers(at)
	local function ask()
		return {
			going = Bus:IsBusGoingToStop(), stopped = Bus:IsBusStopped(),
			waiting = Bus:GetWaitingPeopleNumber(), boarding = Bus:GetBoardingPeopleNumber(),
			detraining = Bus:GetDetrainingPeopleNumber(),
			metro_going = Metro:IsMetroGoingToStop(), metro_station = Metro:IsMetroStation(),
			metro_waiting = Metro:GetWaitingPeopleNumber(), metro_boarding = Metro:GetBoardingPeopleNumber(),
			metro_detraining = Metro:GetDetrainingPeopleNumber(),
		}
	end
	if not at then
		return ask()
	end
	return Test:InTrafficCondition(at[1], at[2], at[3], ask)
end

case("bus_and_metro_answer_nothing_outside_a_condition", function()
	Test:ClearTrafficStops()
	eq(true, Test:TrafficMetro(0, 0, 0, 4, 2))
	eq(true, Test:TrafficBus(false, 0, 0, 0, 1, 0, 0, 3, 1))
	local a = traffic_answers(nil)
	for _, k in ipairs({ "going", "stopped", "metro_going", "metro_station" }) do
		eq(false, a[k], k)
	end
	for _, k in ipairs({ "waiting", "boarding", "detraining", "metro_waiting", "metro_boarding", "metro_detraining" }) do
		eq(0, a[k], k)
	end
	eq(true, traffic_answers({ 0, 0, 0 }).metro_going, "inside a condition the metro is there")
	Test:ClearTrafficStops()
end)

cases("one_metro_is_near_below_30", {
	{ 29.9, true }, { 30, false }, { 0, true },
}, function(row)
	Test:ClearTrafficStops()
	eq(true, Test:TrafficMetro(row[1], 0, 0, 4, 2))
	local a = traffic_answers({ 0, 0, 0 })
	eq(row[2], a.metro_going, "at " .. row[1])
	eq(a.metro_going, a.metro_station, "IsMetroStation = IsMetroGoingToStop")
	eq(4, a.metro_waiting)
	eq(a.metro_waiting, a.metro_boarding, "waiting = boarding")
	eq(2, a.metro_detraining)
	Test:ClearTrafficStops()
end)

case("a_metro_past_its_station_list_counts_nobody", function()
	Test:ClearTrafficStops()
	eq(true, Test:TrafficMetro(5, 0, 0, 4, 2, 1))
	local a = traffic_answers({ 0, 0, 0 })
	eq(true, a.metro_going)
	eq(0, a.metro_waiting)
	eq(0, a.metro_boarding)
	eq(0, a.metro_detraining)
	Test:ClearTrafficStops()
end)

cases("a_bus_is_at_its_stop_along_its_direction", {
	{ false, 1003.9, true, 3, 0 }, { false, 996, false, 0, 0 }, { true, 1000, true, 0, 1 },
}, function(row)
	Test:ClearTrafficStops()
	local stopped, x, found, boarding, detraining = row[1], row[2], row[3], row[4], row[5]
	eq(true, Test:TrafficBus(stopped, 1000, 0, 1000, 2, 0, 0, 3, 1))
	local a = traffic_answers({ x, 0, 1000 })
	eq(found and not stopped, a.going, "heading for the stop")
	eq(found and stopped, a.stopped, "stopped at it")
	eq(boarding, a.boarding)
	eq(detraining, a.detraining)
	Test:ClearTrafficStops()
end)

case("bus_waiting_counts_the_road_stop_near_the_point", function()
	Test:ClearTrafficStops()
	local px, py, pz, dx, dy, dz = Test:RoadStop(road(), 0, 6)
	eq("number", type(px), "a stop on the road's first section")
	local function waiting(k)
		return traffic_answers({ px + dx * k, py + dy * k, pz + dz * k }).waiting
	end
	eq(6, waiting(0))
	eq(6, waiting(3.9))
	eq(0, waiting(4.1), "past the depth along the road")
	Test:ClearTrafficStops()
	eq(0, waiting(0), "the stop's line is gone")
end)
