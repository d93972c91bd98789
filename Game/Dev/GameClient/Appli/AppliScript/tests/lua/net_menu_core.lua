-- The main-menu records seen from scripts: errors, multipart and globe
-- locations, the five definitions, the planet topology and their lists.

local function def(class, id, name)
	local d = netapi[class]()
	d.m_Id = id
	d.m_strName = name
	return d
end

-- Records of these Parts with their fields, and the list classes.
local RECORDS = {
	mnuError = { "m_nCode", "m_strMsg" },
	mnuMultipartInfo = { "m_NumParts", "m_PartIndex" },
	mnuGlobeLocation = { "m_Longitude", "m_Latitude" },
	mnuPlanetDef = { "m_Id", "m_strName" },
	mnuContinentDef = { "m_Id", "m_strName" },
	mnuRegionDef = { "m_Id", "m_strName" },
	mnuCityDef = { "m_Id", "m_strName" },
	mnuMetropolisDef = { "m_Id", "m_strName" },
	mnuRegionTopology = { "m_Def" },
	mnuContinentTopology = { "m_Def", "m_Regions" },
	mnuPlanetTopology = { "m_Def", "m_Continents" },
}
local VECTORS = {
	mnuContinentDefVector = "mnuContinentDef",
	mnuRegionDefVector = "mnuRegionDef",
	mnuCityDefVector = "mnuCityDef",
	mnuMetropolisDefVector = "mnuMetropolisDef",
	mnuPlanetTopologyVector = "mnuPlanetTopology",
	mnuContinentTopologyVector = "mnuContinentTopology",
	mnuRegionTopologyVector = "mnuRegionTopology",
}

case("each_class_registers_exactly_its_wrappers", function()
	eq(11, check_class_wrappers(RECORDS, VECTORS))
	check_class_members(RECORDS, VECTORS)
end)

case("construction_values", function()
	local e = netapi.mnuError(5, "ignored")
	eq(0, e.m_nCode)
	eq("", e.m_strMsg)
	local m = netapi.new_mnuMetropolisDef()
	eq(-1, m.m_Id)
	eq("", m.m_strName)
	eq(false, m.__isset.m_Id)
	eq(false, m.__isset.m_strName)
	local parts = netapi.mnuMultipartInfo()
	eq(1, parts.m_NumParts)
	eq(0, parts.m_PartIndex)
	eq(false, parts.__isset.m_NumParts)
	local g = netapi.mnuGlobeLocation()
	eq(0, g.m_Longitude)
	eq(0, g.m_Latitude)
	g.m_Latitude = 45.5
	eq(45.5, g.m_Latitude)
	g.m_Longitude = -0.125
	eq(-0.125, g.m_Longitude)
	eq(false, g.__isset.m_Latitude)
	local t = netapi.mnuPlanetTopology()
	eq(-1, t.m_Def.m_Id)
	eq(0, t.m_Continents:size())
	eq(false, t.__isset.m_Def)
	eq(false, t.__isset.m_Continents)
	local name = string.rep("c", 40)
	local city = def("mnuCityDef", 1, name)
	eq(name, city.m_strName, "a name past the limit stays whole")
	eq(32, netapi.__MAINMENU_CITYNAME_MAXLEN)
end)

-- Numbers by field kind: i32 fields truncate toward zero, doubles keep the value.
cases("number_field_takes", {
	{ "mnuError", "m_nCode", 3.9, 3 },
	{ "mnuError", "m_nCode", -3.9, -3 },
	{ "mnuError", "m_nCode", "7", 7 },
	{ "mnuCityDef", "m_Id", -0.5, 0 },
	{ "mnuMultipartInfo", "m_PartIndex", "12.9", 12 },
	{ "mnuGlobeLocation", "m_Latitude", 45.5, 45.5 },
	{ "mnuGlobeLocation", "m_Longitude", "-3.25", -3.25 },
}, function(row)
	local r = netapi[row[1]]()
	r[row[2]] = row[3]
	eq(row[4], r[row[2]])
	eq(row[4], netapi[row[1] .. "_" .. row[2] .. "_get"](r), "the module getter agrees")
	eq(false, r.__isset[row[2]], "a setter leaves the flag")
end)

cases("refusals", {
	{ function(e) e.m_nCode = "x" end, "argument 2 incorrect/missing" },
	{ function(e) e.__isset.m_nCode = 1 end, "argument 2 incorrect/missing" },
	{ function(e) e.__isset.m_strMsg = nil end, "argument 2 incorrect/missing" },
	{ function(e) netapi.mnuError___isset_m_nCode_set(e.__isset, nil) end, "argument 2 incorrect/missing" },
	{ function() netapi.mnuError_m_nCode_set(netapi.mnuPlanetDef(), 1) end,
		expected_type("mnuError_m_nCode_set", "mnuError *", 1) },
	{ function() return netapi.mnuCityDef___isset_m_Id_get(netapi.mnuCityDef()) end,
		expected_type("mnuCityDef___isset_m_Id_get", "mnuCityDef___isset *", 1) },
	{ function() netapi.mnuPlanetTopology_m_Def_set(netapi.mnuPlanetTopology(), netapi.mnuCityDef()) end,
		expected_type("mnuPlanetTopology_m_Def_set", "mnuPlanetDef *", 2) },
	{ function() netapi.mnuContinentTopology_m_Regions_set(netapi.mnuContinentTopology(), netapi.mnuRegionDefVector()) end,
		expected_type("mnuContinentTopology_m_Regions_set", "std::vector<mnuRegionTopology > *", 2) },
}, function(row)
	local e = netapi.mnuError()
	e.m_nCode = 4
	eq(row[2], error_of(row[1], e))
	eq(4, e.m_nCode, "nothing changed")
	eq(false, e.__isset.m_nCode)
	eq(false, e.__isset.m_strMsg)
end)

case("strings_flags_and_nil_objects", function()
	local e = netapi.mnuError()
	e.m_strMsg = 12
	eq("12", e.m_strMsg)
	e.m_strMsg = "a\0b"
	eq("a\0b", e.m_strMsg)
	eq(3, #e.m_strMsg)
	eq(0, select("#", netapi.mnuError_m_nCode_set(nil, 5)))
	local view = e.__isset
	view.m_nCode = true
	eq(true, e.__isset.m_nCode, "set through the view")
	view.m_nCode = false
	eq(false, e.__isset.m_nCode)
	netapi.mnuError___isset_m_strMsg_set(e.__isset, true)
	eq(true, netapi.mnuError___isset_m_strMsg_get(e.__isset))
	e.__isset = netapi.mnuError___isset()
	eq(true, e.__isset.m_strMsg, "assigning __isset is ignored")
	local flags = netapi.new_mnuCityDef___isset()
	eq(false, flags.m_Id)
	eq(false, flags.m_strName)
	eq(nil, e.m_nothing)
	e.m_nothing = 3
	eq(nil, e.m_nothing, "an unknown name takes nothing")
end)

-- None of these records has a bool field; a city slot's stands for the kind.
case("a_bool_field_takes_only_booleans", function()
	local s = netapi.mnuCitySlot()
	s.m_bIsFree = true
	eq("argument 2 incorrect/missing", error_of(function() s.m_bIsFree = 1 end))
	eq("argument 2 incorrect/missing", error_of(function() s.m_bIsFree = nil end))
	eq("argument 2 incorrect/missing", error_of(netapi.mnuCitySlot_m_bIsFree_set, s, nil))
	eq(true, s.m_bIsFree, "a refusal keeps the value")
	s.m_bIsFree = false
	eq(false, s.m_bIsFree)
	eq(false, s.__isset.m_bIsFree)
end)

case("a_global_shadows_a_field_on_reading", function()
	local e = netapi.mnuError()
	e.m_nCode = 2
	m_nCode = 5
	local shadowed = e.m_nCode
	m_nCode = nil
	eq(5, shadowed)
	eq(2, e.m_nCode)
	-- Assigning a record through the attribute syntax reaches the setter; no global is written.
	local t = netapi.mnuPlanetTopology()
	t.m_Def = def("mnuPlanetDef", 8, "Gaia")
	eq(nil, rawget(_G, "m_Def"))
	eq(8, t.m_Def.m_Id)
end)

case("definition_copies_into_a_topology", function()
	local t = netapi.mnuPlanetTopology()
	local d = def("mnuPlanetDef", 3, "Terra")
	d.__isset.m_Id = true
	netapi.mnuPlanetTopology_m_Def_set(t, d)
	eq(3, t.m_Def.m_Id)
	eq(true, t.m_Def.__isset.m_Id, "the definition's flags travel")
	eq(false, t.__isset.m_Def, "the parent's own flag is left")
	d.m_Id = 4
	eq(3, t.m_Def.m_Id, "a copy, not a reference")
	local view = t.m_Def
	view.m_strName = "Changed"
	eq("Changed", t.m_Def.m_strName, "the getter gives a view")
	eq(0, select("#", netapi.mnuPlanetTopology_m_Def_set(t, nil)))
	eq("Changed", t.m_Def.m_strName)
end)

cases("vector_constructor_forms", {
	{ {}, 0, -1, "" },
	{ { 3 }, 3, -1, "" },
	{ { 2, "record" }, 2, 9, "copy" },
}, function(row)
	local args = {}
	for i, a in ipairs(row[1]) do
		args[i] = a == "record" and def("mnuContinentDef", 9, "copy") or a
	end
	local v = netapi.mnuContinentDefVector(unpack(args))
	eq(row[2], v:size())
	eq(row[2] == 0, v:empty())
	for i = 0, row[2] - 1 do
		eq(row[3], v[i].m_Id)
		eq(row[4], v[i].m_strName)
		eq(false, v[i].__isset.m_Id)
	end
	eq(true, v:max_size() >= 3)
	local copy = netapi.mnuContinentDefVector(v)
	eq(row[2], copy:size())
end)

cases("vector_constructor_refuses", {
	{ "x", "record" },
	{ 1, 2, 3 },
	{ 2, "error" },
	{ -1 },
	{ 1e12 },
}, function(row)
	local args = {}
	for i, a in ipairs(row) do
		if a == "record" then
			args[i] = def("mnuContinentDef", 1, "a")
		elseif a == "error" then
			args[i] = netapi.mnuError()
		else
			args[i] = a
		end
	end
	local err = error_of(netapi.new_mnuContinentDefVector, unpack(args))
	if type(row[1]) == "string" or #row == 3 then
		eq("No matching function for overloaded 'new_mnuContinentDefVector'", err)
	end
end)

local function two_continents()
	local v = netapi.mnuContinentDefVector()
	v:push_back(def("mnuContinentDef", 1, "North"))
	v:push_back(def("mnuContinentDef", 2, "South"))
	return v
end

cases("vector_indexes", {
	{ 0, "North" },
	{ 1, "South" },
	{ 1.7, "South" },
	{ 2, "SWIG_IndexError:in vector::__getitem__()" },
	{ -1, "SWIG_IndexError:in vector::__getitem__()" },
}, function(row)
	local v = two_continents()
	if row[2]:find("SWIG") then
		eq(row[2], error_of(function() return v[row[1]] end))
		eq(row[2], error_of(v.__getitem, v, row[1]))
	else
		local got = v[row[1]]
		eq(row[2], got.m_strName)
		got.m_strName = "changed"
		eq(row[2], v[row[1]].m_strName, "the list keeps its element")
	end
	eq(2, v:size())
end)

cases("vector_errors_leave_it_unchanged", {
	{ function(v) return v:push_back(nil) end, "argument 2 incorrect/missing" },
	{ function(v) return v:push_back(netapi.mnuError()) end,
		expected_type("mnuContinentDefVector_push_back", "mnuContinentDef", 2) },
	{ function(v) return v:__setitem(2, def("mnuContinentDef", 5, "x")) end, "SWIG_IndexError:in vector::__setitem__()" },
	{ function(v) return v:__setitem(0, netapi.mnuCityDef()) end,
		expected_type("mnuContinentDefVector___setitem", "mnuContinentDef", 3) },
	{ function(v) return v.anything end, "argument 2 incorrect/missing" },
	{ function() return netapi.mnuContinentDefVector_size(netapi.mnuCityDefVector()) end,
		expected_type("mnuContinentDefVector_size", "std::vector<mnuContinentDef > *", 1) },
}, function(row)
	local v = two_continents()
	eq(row[2], error_of(row[1], v))
	eq(2, v:size())
	eq("North", v[0].m_strName)
	eq("South", v[1].m_strName)
end)

case("vector_methods", function()
	local v = two_continents()
	eq("function", type(v.size), "reading size gives the method")
	eq(2, v.size(v))
	local first = def("mnuContinentDef", 7, "East")
	first.__isset.m_Id = true
	v:__setitem(0, first)
	eq("East", v[0].m_strName)
	eq(true, v[0].__isset.m_Id, "flags copied with the element")
	eq("East", v:front().m_strName)
	eq("South", v:back().m_strName)
	v:pop_back()
	eq(1, v:size())
	v:clear()
	eq(true, v:empty())
	for _, m in ipairs({ "front", "back", "pop_back" }) do
		eq("SWIG_IndexError:in vector::" .. m .. "()", error_of(v[m], v), m .. " on an empty list")
	end
	netapi.delete_mnuContinentDefVector(v)
end)

-- A planet of two continents, the first with two regions.
local function planet()
	local p = netapi.mnuPlanetTopology()
	p.m_Def = def("mnuPlanetDef", 5, "Terra")
	local north = netapi.mnuContinentTopology()
	north.m_Def = def("mnuContinentDef", 1, "North")
	for i = 1, 2 do
		local r = netapi.mnuRegionTopology()
		r.m_Def = def("mnuRegionDef", 10 + i, "r" .. i)
		north.m_Regions:push_back(r)
	end
	p.m_Continents:push_back(north)
	local south = netapi.mnuContinentTopology()
	south.m_Def = def("mnuContinentDef", 2, "South")
	p.m_Continents:push_back(south)
	return p
end

case("topology_lists_are_views_and_elements_copies", function()
	local p = planet()
	eq(2, p.m_Continents:size(), "push_back through the view grew the planet")
	eq(2, p.m_Continents[0].m_Regions:size())
	local north = p.m_Continents[0]
	local r = netapi.mnuRegionTopology()
	north.m_Regions:push_back(r)
	eq(3, north.m_Regions:size())
	eq(2, p.m_Continents[0].m_Regions:size(), "the indexed copy grew, not the planet")
	p.m_Continents:__setitem(0, north)
	eq(3, p.m_Continents[0].m_Regions:size(), "stored back")
	local list = netapi.mnuContinentTopologyVector()
	list:push_back(north)
	netapi.mnuPlanetTopology_m_Continents_set(p, list)
	eq(1, p.m_Continents:size())
	list:push_back(north)
	eq(1, p.m_Continents:size(), "the setter copied the list")
	eq(false, p.__isset.m_Continents, "the list's flag is left")
	netapi.mnuPlanetTopology_m_Continents_set(p, p.m_Continents)
	eq(1, p.m_Continents:size(), "assigning a list to itself changes nothing")
	eq(3, p.m_Continents[0].m_Regions:size())
end)

case("topology_vectors", function()
	local regions = netapi.mnuRegionTopologyVector(3)
	eq(3, regions:size())
	for i = 0, 2 do
		eq(-1, regions[i].m_Def.m_Id)
		eq("", regions[i].m_Def.m_strName)
	end
	local planets = netapi.mnuPlanetTopologyVector(2)
	eq(2, planets:size())
	eq(-1, planets[1].m_Def.m_Id)
	eq(0, planets[1].m_Continents:size())
	local filled = netapi.mnuPlanetTopologyVector(2, planet())
	eq(2, filled[1].m_Continents[0].m_Regions:size(), "count and value copy whole trees")
	eq(expected_type("mnuRegionTopologyVector_push_back", "mnuRegionTopology", 2),
		error_of(regions.push_back, regions, netapi.mnuContinentTopology()))
	eq(0, netapi.mnuPlanetTopologyVector():size())
end)

case("deletes_and_views", function()
	local p = planet()
	local view = p.m_Continents
	raises("delete_mnuContinentTopologyVector: the object belongs to native code and is not deleted",
		netapi.delete_mnuContinentTopologyVector, view)
	eq(2, p.m_Continents:size(), "a delete on a view frees nothing")
	local def_view = p.m_Def
	raises("delete_mnuPlanetDef: the object belongs to native code", netapi.delete_mnuPlanetDef, def_view)
	eq("Terra", p.m_Def.m_strName)
	raises("delete_mnuPlanetTopology___isset: the object belongs to native code", netapi.delete_mnuPlanetTopology___isset,
		p.__isset)
	local e = netapi.mnuError()
	netapi.delete_mnuError(e)
	eq("argument 1 incorrect/missing", error_of(netapi.delete_mnuError, e), "a second delete destroys nothing")
	raises("argument 1 incorrect/missing", function() return e.m_nCode end)
	local flags = netapi.mnuError___isset()
	netapi.delete_mnuError___isset(flags)
	collectgarbage()
	eq(2, p.m_Continents:size())
end)
