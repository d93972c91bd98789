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
