-- The main-menu records seen from scripts: planet descriptions, statistics and
-- trades, cities, paths and slots, city data, save gems and summaries, players
-- and visitors, with their lists.

local INT_NAME = "std::vector<int > *|std::vector<int32_t > *"
local DOUBLE_NAME = "std::vector<double > *"
local GET_ERROR = "SWIG_IndexError:in vector::__getitem__()"
local SET_ERROR = "SWIG_IndexError:in vector::__setitem__()"

local function ints(...)
	return numbers("IntVector", ...)
end

local function doubles(...)
	return numbers("DoubleVector", ...)
end

local MACRO_FIELDS = { "m_nCityId", "m_nPlayerId", "m_fBudget", "m_fCash", "m_fExport", "m_fImport",
	"m_nTotalPopulation", "m_vPopulationWealth", "m_fUnemploymentRate", "m_fPercentWagesTax",
	"m_fPublicServicesExpense", "m_fPercentFirmBenefitTax", "m_fTotalCitizenIncomeTax", "m_fCityExpense",
	"m_fCityIncome", "m_nNewTourist", "m_nTotalTourist", "m_nHotels", "m_fTouristSatisfactionHotel",
	"m_fTouristSatisfaction", "m_fTouristSatisfactionActivities", "m_fCA_Utilities", "m_fCA_Factories",
	"m_fCA_Hotels", "m_fCA_Leisure", "m_fCA_Retail", "m_fCA_Offices", "m_fPollutionLevel", "m_fExpense_Health",
	"m_fExpense_Education", "m_fExpense_Security", "m_fExpense_Firefighting", "m_fExpense_Environment",
	"m_fExpense_Infrastructure", "m_nRoad_CapacityTotal", "m_nRoad_CapacityAvailable", "m_nRoad_Scope",
	"m_nSea_CapacityTotal", "m_nSea_CapacityAvailable", "m_nSea_Scope", "m_nRail_CapacityTotal",
	"m_nRail_CapacityAvailable", "m_nRail_Scope", "m_nAir_CapacityTotal", "m_nAir_CapacityAvailable",
	"m_nAir_Scope", "m_vfUnemploymentRateWealth", "m_vTokenProduction", "m_vGems", "m_vGpSimId", "m_vGpBpId" }

local RECORDS = {
	mnuPlanetStats = { "m_vfSpending", "m_viProduction_Tokens", "m_iProduction_Total", "m_viPopulation",
		"m_iPopulation_Polution", "m_vfTaxes", "m_viEconomy" },
	mnuPlanetShortDesc = { "m_strName", "m_Id", "m_strDesc", "m_NumCities", "m_NumPlayers", "m_NumSlots" },
	mnuPlanetInfo = { "m_Id", "m_strName", "m_strDesc", "m_NumCities", "m_NumPlayers", "m_NumSlots", "m_vContinents" },
	mnuPlanetTrade = { "m_iSrcCityId", "m_iDstCityId", "m_iVolume", "m_iMode" },
	mnuCityInfo = { "m_OwnerId", "m_MetropolisId", "m_Size", "m_Population", "m_Money", "m_Level" },
	mnuCityPath = { "m_Planet", "m_Continent", "m_Region", "m_City" },
	mnuMetropolisDesc = { "m_strOwner", "m_NumMembers" },
	mnuCitySlot = { "m_SlotId", "m_RegionId", "m_X", "m_Y", "m_Z", "m_bIsFree", "m_nTagsRange1", "m_nTagsRange2" },
	mnuSlotData = { "m_iSlotId", "m_fPosX", "m_fPosY", "m_fPosZ", "m_bIsFree", "m_iTagsRange1", "m_iTagsRange2" },
	mnuCitySimInfos = { "m_fCashFlow", "m_fCash", "m_iPopulation", "m_fUnemploymentRate", "m_fPercentFirmBenefitTax",
		"m_vTokenProduction" },
	mnuCityData = { "m_iCityId", "m_iPlayerId", "m_iSlotId", "m_strCityName", "m_strPlayerName", "m_bPlayerConnected",
		"m_strLevel", "m_LastSimInfos" },
	mnuCitySaveGem = { "m_fCash", "m_fBudget", "m_nTotalTourist", "m_vTourist", "m_fTouristSatisfactionTotal",
		"m_vfTouristSatisfaction" },
	mnuCitySaveMacro = MACRO_FIELDS,
	mnuPlayerStatus = { "m_strNickname", "m_bIsConnected", "m_bIsVisiting", "m_iCityId", "m_strCityName", "m_iPlanetId" },
	mnuPlayerCityAction = { "m_strNickname", "m_eAction", "m_iCityId", "m_strCityName", "m_iPlanetId" },
	mnuVisitorDef = { "m_strName", "m_bOwner" },
}
local VECTORS = {
	mnuPlanetTradeVector = "mnuPlanetTrade",
	mnuPlanetShortDescVector = "mnuPlanetShortDesc",
	mnuCityDataVector = "mnuCityData",
	mnuSlotDataVector = "mnuSlotData",
	mnuCitySlotVector = "mnuCitySlot",
	mnuCityPathVector = "mnuCityPath",
	mnuVisitorDefVector = "mnuVisitorDef",
	mnuCitySaveGemVector = "mnuCitySaveGem",
}
case("each_class_registers_exactly_its_wrappers", function()
	local classes = check_class_wrappers(RECORDS, VECTORS)
	eq(16, classes)
	eq(51, #MACRO_FIELDS)
	eq(nil, netapi.mnuCitySaveMacroVector, "no list of save summaries")
	eq(nil, netapi.mnuCitySimInfosVector, "no list of summaries")
end)

-- Construction values: class, field, value (a number for a list: its size).
cases("construction_values", {
	{ "mnuPlanetShortDesc", "m_Id", -1 },
	{ "mnuPlanetInfo", "m_Id", -1 },
	{ "mnuPlanetInfo", "m_vContinents", 0 },
	{ "mnuPlanetTrade", "m_iVolume", 0 },
	{ "mnuPlanetTrade", "m_iMode", 0 },
	{ "mnuPlanetStats", "m_vfSpending", 0 },
	{ "mnuPlanetStats", "m_viEconomy", 0 },
	{ "mnuPlanetStats", "m_iProduction_Total", 0 },
	{ "mnuPlanetStats", "m_iPopulation_Polution", 0 },
	{ "mnuCityInfo", "m_OwnerId", -1 },
	{ "mnuCityInfo", "m_MetropolisId", -1 },
	{ "mnuCityInfo", "m_Money", 0 },
	{ "mnuCityInfo", "m_Level", "" },
	{ "mnuCitySlot", "m_SlotId", -1 },
	{ "mnuCitySlot", "m_RegionId", -1 },
	{ "mnuCitySlot", "m_bIsFree", false },
	{ "mnuSlotData", "m_iSlotId", -1 },
	{ "mnuSlotData", "m_bIsFree", true },
	{ "mnuMetropolisDesc", "m_strOwner", "" },
	{ "mnuMetropolisDesc", "m_NumMembers", 0 },
	{ "mnuCityData", "m_strCityName", "" },
	{ "mnuCitySimInfos", "m_vTokenProduction", 0 },
	{ "mnuCitySaveGem", "m_vfTouristSatisfaction", 0 },
	{ "mnuCitySaveMacro", "m_vGems", 0 },
	{ "mnuPlayerStatus", "m_bIsConnected", false },
	{ "mnuPlayerCityAction", "m_eAction", 0 },
	{ "mnuVisitorDef", "m_bOwner", false },
}, function(row)
	local r = netapi[row[1]]()
	local v = r[row[2]]
	if type(v) == "userdata" then
		v = v:size()
	end
	eq(row[3], v)
	eq(false, r.__isset[row[2]])
end)

-- Numbers into fields by kind: class, field, value written, value read.
local NAN, INF = 0 / 0, math.huge
cases("number_field_takes", {
	{ "mnuPlanetTrade", "m_iVolume", 40000, -25536 },
	{ "mnuPlanetTrade", "m_iVolume", 32768, -32768 },
	{ "mnuPlanetTrade", "m_iVolume", -1.9, -1 },
	{ "mnuPlanetTrade", "m_iVolume", 65535.9, -1 },
	{ "mnuPlanetTrade", "m_iVolume", "70000", 4464 },
	{ "mnuPlanetTrade", "m_iVolume", NAN, 0 },
	{ "mnuPlanetTrade", "m_iVolume", INF, 0 },
	{ "mnuPlanetTrade", "m_iVolume", -1e20, 0 },
	{ "mnuPlanetTrade", "m_iMode", 200, -56 },
	{ "mnuPlanetTrade", "m_iMode", 255, -1 },
	{ "mnuPlanetTrade", "m_iMode", 256, 0 },
	{ "mnuPlanetTrade", "m_iMode", -128.5, -128 },
	{ "mnuPlanetTrade", "m_iMode", -INF, 0 },
	{ "mnuPlanetTrade", "m_iMode", 2147483648, 0 },
	{ "mnuPlanetStats", "m_iPopulation_Polution", 0.25, 0.25 },
	{ "mnuPlanetStats", "m_iProduction_Total", 0.25, 0 },
	{ "mnuCitySlot", "m_X", 0.1, 0.1 },
	{ "mnuSlotData", "m_fPosZ", 16777217.25, 16777217.25 },
	{ "mnuCitySimInfos", "m_fCash", 123456789.123456789, 123456789.123456789 },
	{ "mnuCitySaveMacro", "m_fCash", 1 / 3, 1 / 3 },
	{ "mnuCitySaveMacro", "m_fCash", -INF, -INF },
	{ "mnuCitySaveMacro", "m_nHotels", 7.9, 7 },
	{ "mnuCitySaveMacro", "m_nHotels", -7.9, -7 },
	{ "mnuCitySaveGem", "m_nTotalTourist", 12.9, 12 },
	{ "mnuCitySaveGem", "m_nTotalTourist", -12.9, -12 },
	{ "mnuPlayerCityAction", "m_eAction", 9, 9 },
	{ "mnuPlayerCityAction", "m_eAction", 3.7, 3 },
	{ "mnuPlayerCityAction", "m_eAction", -0.5, 0 },
	{ "mnuCityInfo", "m_Money", 2147483647.5, 2147483647 },
	{ "mnuCityInfo", "m_Money", 2147483648, -2147483648 },
}, function(row)
	local r = netapi[row[1]]()
	r[row[2]] = row[3]
	eq(row[4], r[row[2]])
	eq(row[4], netapi[row[1] .. "_" .. row[2] .. "_get"](r), "the module getter agrees")
	eq(false, r.__isset[row[2]], "a setter leaves the flag")
end)

case("a_nan_double_stays_nan", function()
	local g = netapi.mnuCitySaveGem()
	g.m_fCash = NAN
	local v = g.m_fCash
	eq(false, v == v, "NaN")
	g.m_vfTouristSatisfaction:push_back(NAN)
	v = g.m_vfTouristSatisfaction[0]
	eq(false, v == v, "NaN in a list")
end)

cases("refusals", {
	{ function() netapi.mnuPlayerStatus().m_bIsConnected = 1 end, "argument 2 incorrect/missing" },
	{ function() netapi.mnuCitySlot().m_bIsFree = 1 end, "argument 2 incorrect/missing" },
	{ function() netapi.mnuPlanetTrade().m_iVolume = "x" end, "argument 2 incorrect/missing" },
	{ function() netapi.mnuPlanetStats_m_viEconomy_set(netapi.mnuPlanetStats(), doubles(1)) end,
		expected_type("mnuPlanetStats_m_viEconomy_set", INT_NAME, 2) },
	{ function() netapi.mnuPlanetStats_m_vfSpending_set(netapi.mnuPlanetStats(), ints(1)) end,
		expected_type("mnuPlanetStats_m_vfSpending_set", DOUBLE_NAME, 2) },
	{ function() netapi.mnuPlanetInfo_m_vContinents_set(netapi.mnuPlanetInfo(), netapi.mnuCityDefVector()) end,
		expected_type("mnuPlanetInfo_m_vContinents_set", "std::vector<mnuContinentDef > *", 2) },
	{ function() netapi.mnuCityPath_m_Planet_set(netapi.mnuCityPath(), netapi.mnuCityDef()) end,
		expected_type("mnuCityPath_m_Planet_set", "mnuPlanetDef *", 2) },
	{ function() netapi.mnuCityData_m_LastSimInfos_set(netapi.mnuCityData(), netapi.mnuCitySaveGem()) end,
		expected_type("mnuCityData_m_LastSimInfos_set", "mnuCitySimInfos *", 2) },
	{ function() netapi.mnuCitySaveMacro_m_vGems_set(netapi.mnuCitySaveMacro(), netapi.mnuCityDataVector()) end,
		expected_type("mnuCitySaveMacro_m_vGems_set", "std::vector<mnuCitySaveGem > *", 2) },
	{ function() netapi.mnuCitySaveMacro_m_fBudget_set(netapi.mnuCitySaveGem(), 1) end,
		expected_type("mnuCitySaveMacro_m_fBudget_set", "mnuCitySaveMacro *", 1) },
	{ function() return netapi.mnuCitySaveMacro___isset_m_vGems_get(netapi.mnuCitySaveMacro()) end,
		expected_type("mnuCitySaveMacro___isset_m_vGems_get", "mnuCitySaveMacro___isset *", 1) },
	{ function() netapi.mnuVisitorDefVector():push_back(netapi.mnuPlayerStatus()) end,
		expected_type("mnuVisitorDefVector_push_back", "mnuVisitorDef", 2) },
	{ function() return netapi.mnuCitySaveGemVector_size(netapi.mnuVisitorDefVector()) end,
		expected_type("mnuCitySaveGemVector_size", "std::vector<mnuCitySaveGem > *", 1) },
	{ function() return netapi.new_mnuCityPathVector("x", netapi.mnuCityPath()) end,
		"No matching function for overloaded 'new_mnuCityPathVector'" },
	{ function() return netapi.new_mnuPlanetTradeVector(2, netapi.mnuCitySlot()) end,
		"No matching function for overloaded 'new_mnuPlanetTradeVector'" },
}, function(row)
	eq(row[2], error_of(row[1]))
end)

-- ---- statistics ----

case("statistics_lists_are_views", function()
	local s = netapi.mnuPlanetStats()
	netapi.mnuPlanetStats_m_vfSpending_set(s, doubles(1, 2.5, 0.1))
	local view = s.m_vfSpending
	eq(3, view:size())
	eq(0.1, view[netapi.PS_SPENDING_GDP])
	eq(GET_ERROR, error_of(function() return view[netapi.PS_SPENDING_TOTAL] end))
	eq(SET_ERROR, error_of(view.__setitem, view, 3, 9))
	view:push_back(1.5)
	eq(4, s.m_vfSpending:size(), "a second view sees the element")
	eq(1.5, s.m_vfSpending[3])
	view:__setitem(0, -2)
	eq("-2 2.5 0.1 1.5", list_of(s.m_vfSpending))
	local taxes = doubles(0.5, 0.3)
	netapi.mnuPlanetStats_m_vfTaxes_set(s, taxes)
	taxes:push_back(0.2)
	eq(2, s.m_vfTaxes:size(), "the setter copied the list")
	s.m_viEconomy:push_back(7.9)
	s.m_viEconomy:push_back(-7.9)
	eq("7 -7", list_of(s.m_viEconomy), "numbers into an IntVector truncate")
	eq(false, s.__isset.m_vfSpending)
	netapi.mnuPlanetStats_m_viEconomy_set(s, s.m_viEconomy)
	eq("7 -7", list_of(s.m_viEconomy), "a list given to itself stays")
end)

-- ---- cities ----

case("city_path_definitions", function()
	local p = netapi.mnuCityPath()
	for _, f in ipairs({ "m_Planet", "m_Continent", "m_Region", "m_City" }) do
		eq(-1, p[f].m_Id)
		eq("", p[f].m_strName)
	end
	p.m_City.m_strName = "Harbour"
	eq("Harbour", p.m_City.m_strName, "renamed through the view")
	local planet = netapi.mnuPlanetDef()
	planet.m_Id = 7
	planet.__isset.m_Id = true
	netapi.mnuCityPath_m_Planet_set(p, planet)
	eq(7, p.m_Planet.m_Id)
	eq(true, p.m_Planet.__isset.m_Id, "the definition's flags travel")
	eq(false, p.__isset.m_Planet, "the path's own flag is left")
	planet.m_Id = 8
	eq(7, p.m_Planet.m_Id)
	local paths = netapi.mnuCityPathVector(2, p)
	eq(2, paths:size())
	eq("Harbour", paths[1].m_City.m_strName)
	eq(true, paths[1].m_Planet.__isset.m_Id)
	paths:front().m_City.m_strName = "Other"
	eq("Harbour", paths[0].m_City.m_strName, "front gives a copy")
	local slots = netapi.mnuCitySlotVector(3)
	eq(3, slots:size())
	eq(-1, slots[2].m_SlotId)
	eq(-1, slots[2].m_RegionId)
	eq(false, slots[2].m_bIsFree)
	local desc = netapi.mnuMetropolisDesc()
	desc.m_strOwner = "Ada"
	desc.m_NumMembers = 4.5
	eq("Ada", desc.m_strOwner)
	eq(4, desc.m_NumMembers)
end)

-- ---- city data ----

case("city_data_summary_and_tokens", function()
	local slots = netapi.mnuSlotDataVector(2)
	eq(-1, slots[1].m_iSlotId)
	eq(true, slots[1].m_bIsFree)
	local city = netapi.mnuCityData()
	local sim = netapi.mnuCitySimInfos()
	sim.m_fCash = 16777217.5
	sim.__isset.m_fCash = true
	netapi.mnuCitySimInfos_m_vTokenProduction_set(sim, ints(4, 0, -2))
	netapi.mnuCityData_m_LastSimInfos_set(city, sim)
	eq(16777217.5, city.m_LastSimInfos.m_fCash)
	eq(true, city.m_LastSimInfos.__isset.m_fCash, "the summary's flags are copied")
	eq(false, city.__isset.m_LastSimInfos, "the city's own flag is left")
	sim.m_vTokenProduction:push_back(5)
	eq("4 0 -2", list_of(city.m_LastSimInfos.m_vTokenProduction), "the setter copied the summary")
	city.m_LastSimInfos.m_vTokenProduction:__setitem(1, 9)
	eq("4 9 -2", list_of(city.m_LastSimInfos.m_vTokenProduction), "an element set through the view")
	local tokens = ints(1)
	netapi.mnuCitySimInfos_m_vTokenProduction_set(city.m_LastSimInfos, tokens)
	tokens:push_back(2)
	eq("1", list_of(city.m_LastSimInfos.m_vTokenProduction))
	local cities = netapi.mnuCityDataVector()
	cities:push_back(city)
	local copy = cities[0]
	copy.m_LastSimInfos.m_fCash = 3
	copy.m_LastSimInfos.m_vTokenProduction:push_back(6)
	eq(16777217.5, cities[0].m_LastSimInfos.m_fCash, "a copy changed leaves the element")
	eq("1", list_of(cities[0].m_LastSimInfos.m_vTokenProduction))
	cities:__setitem(0, copy)
	eq(3, cities[0].m_LastSimInfos.m_fCash, "stored back")
	eq("1 6", list_of(cities[0].m_LastSimInfos.m_vTokenProduction))
	eq(true, cities[0].m_LastSimInfos.__isset.m_fCash, "with the copy's flags")
end)

-- ---- save summaries and gems ----

case("save_summary_lists_and_flags", function()
	local m = netapi.mnuCitySaveMacro()
	for _, f in ipairs(MACRO_FIELDS) do
		local v = m[f]
		if type(v) == "userdata" then
			eq(0, v:size(), f)
		else
			eq(0, v, f)
		end
		eq(false, m.__isset[f], f)
	end
	m.m_vGpBpId:push_back(3)
	eq(1, m.m_vGpBpId:size(), "appended through the view")
	local other = ints(4, 5)
	netapi.mnuCitySaveMacro_m_vGpBpId_set(m, other)
	other:push_back(6)
	eq("4 5", list_of(m.m_vGpBpId), "the setter copied")
	m.__isset.m_vGpBpId = true
	eq(true, m.__isset.m_vGpBpId)
	eq(true, netapi.mnuCitySaveMacro___isset_m_vGpBpId_get(m.__isset))
	local gem = netapi.mnuCitySaveGem()
	gem.m_fCash = 2.5
	m.m_vGems:push_back(gem)
	eq(2.5, m.m_vGems[0].m_fCash)
	eq(nil, netapi.mnuCitySaveMacroVector)
end)

case("gem_lists_copy_by_value", function()
	local g = netapi.mnuCitySaveGem()
	netapi.mnuCitySaveGem_m_vTourist_set(g, ints(3, 0, 7))
	netapi.mnuCitySaveGem_m_vfTouristSatisfaction_set(g, doubles(0.25, 1.0))
	g.__isset.m_fCash = true
	local gems = netapi.mnuCitySaveGemVector()
	gems:push_back(g)
	gems:push_back(g)
	g.m_fCash = 9
	eq(0, gems[0].m_fCash, "push_back stored a copy")
	eq(true, gems[0].__isset.m_fCash, "with its flags")
	for _, i in ipairs({ 2, -1 }) do
		eq(GET_ERROR, error_of(function() return gems[i] end))
	end
	eq(SET_ERROR, error_of(gems.__setitem, gems, 2, g))
	eq(2, gems:size())
	local copy = gems[0]
	copy.m_vTourist:push_back(5)
	eq("3 0 7", list_of(gems[0].m_vTourist), "the copy's view is the copy's")
	gems:__setitem(0, copy)
	eq("3 0 7 5", list_of(gems[0].m_vTourist))
	eq("0.25 1", list_of(gems[1].m_vfTouristSatisfaction))
	local filled = netapi.mnuCitySaveGemVector(2, g)
	eq(9, filled[1].m_fCash)
	eq("3 0 7", list_of(filled[1].m_vTourist))
	local again = netapi.mnuCitySaveGemVector(filled)
	filled:clear()
	eq(2, again:size())
end)

-- ---- players and visitors ----

case("players_and_visitors", function()
	local a = netapi.mnuPlayerCityAction()
	a.m_eAction = netapi.mnuEFriendCityAction_VISITCITY
	eq(3, a.m_eAction)
	local v = netapi.mnuVisitorDefVector(3)
	eq(3, v:size())
	for i = 0, 2 do
		eq("", v[i].m_strName)
		eq(false, v[i].m_bOwner)
	end
	eq(GET_ERROR, error_of(function() return v[3] end))
	local x = v[0]
	x.m_strName = "x"
	x.m_bOwner = true
	eq("", v[0].m_strName)
	v:__setitem(0, x)
	eq("x", v[0].m_strName)
	eq(true, v[0].m_bOwner)
end)

-- ---- empty lists and nil values: an error or no change, never a read outside ----

local EMPTY_LISTS = {
	function() return netapi.mnuPlanetTradeVector() end,
	function() return netapi.mnuPlanetShortDescVector() end,
	function() return netapi.mnuCityDataVector() end,
	function() return netapi.mnuSlotDataVector() end,
	function() return netapi.mnuCitySlotVector() end,
	function() return netapi.mnuCityPathVector() end,
	function() return netapi.mnuVisitorDefVector() end,
	function() return netapi.mnuCitySaveGemVector() end,
	function() return netapi.mnuPlanetStats().m_vfSpending end,
	function() return netapi.mnuPlanetStats().m_viEconomy end,
	function() return netapi.mnuCitySaveMacro().m_vGems end,
	function() return netapi.mnuCitySimInfos().m_vTokenProduction end,
}
cases("empty_lists_raise", EMPTY_LISTS, function(make)
	local parent_keep = make()
	for _, m in ipairs({ "front", "back", "pop_back" }) do
		local v = make()
		eq("SWIG_IndexError:in vector::" .. m .. "()", error_of(v[m], v), m)
		eq(0, v:size())
	end
	eq(GET_ERROR, error_of(parent_keep.__getitem, parent_keep, 0))
end)

-- Setters given nil change nothing: class, field, a change made first, what is measured after.
local function size_of(field)
	return function(r) return r[field]:size() end
end
cases("nil_setters_change_nothing", {
	{ "mnuPlanetStats", "m_vfSpending", function(r) netapi.mnuPlanetStats_m_vfSpending_set(r, doubles(1)) end,
		size_of("m_vfSpending") },
	{ "mnuPlanetStats", "m_viPopulation", function(r) netapi.mnuPlanetStats_m_viPopulation_set(r, ints(1)) end,
		size_of("m_viPopulation") },
	{ "mnuPlanetInfo", "m_vContinents", function(r) r.m_vContinents:push_back(netapi.mnuContinentDef()) end,
		size_of("m_vContinents") },
	{ "mnuCitySimInfos", "m_vTokenProduction", function(r) r.m_vTokenProduction:push_back(1) end,
		size_of("m_vTokenProduction") },
	{ "mnuCitySaveMacro", "m_vGems", function(r) r.m_vGems:push_back(netapi.mnuCitySaveGem()) end, size_of("m_vGems") },
	{ "mnuCitySaveGem", "m_vTourist", function(r) r.m_vTourist:push_back(1) end, size_of("m_vTourist") },
	{ "mnuCityData", "m_LastSimInfos", function(r) r.m_LastSimInfos.m_vTokenProduction:push_back(1) end,
		function(r) return r.m_LastSimInfos.m_vTokenProduction:size() end },
	{ "mnuCityPath", "m_City", function(r) r.m_City.m_Id = 1 end, function(r) return r.m_City.m_Id end },
}, function(row)
	local r = netapi[row[1]]()
	row[3](r)
	eq(1, row[4](r))
	eq(0, select("#", netapi[row[1] .. "_" .. row[2] .. "_set"](r, nil)))
	r[row[2]] = nil
	eq(1, row[4](r), "nothing changed")
	eq(false, r.__isset[row[2]])
end)

-- ---- constants ----

cases("constants", {
	{ "PS_SPENDING_EDUCATION", 0 }, { "PS_SPENDING_SECURITY", 5 }, { "PS_SPENDING_TOTAL", 6 },
	{ "PS_POPULATION_QWORKERS", 0 }, { "PS_POPULATION_GDPPERCAPITAL", 6 }, { "PS_POPULATION_TOTAL", 7 },
	{ "PS_TAXES_POPULATION", 0 }, { "PS_TAXES_GLOBAL", 2 }, { "PS_ECONOMY_GDP", 0 }, { "PS_ECONOMY_HOTELS", 6 },
	{ "mnuCitySaveMacro_EMAX_NUM_CULTURES", 4 }, { "mnuCitySaveMacro_EMAX_NUM_GEMS", 8 },
	{ "mnuCitySaveMacro_EMAX_NUM_TOKENS", 30 }, { "mnuCitySaveMacro_EMAX_NUM_GP", 50 },
	{ "mnuEFriendCityAction_CREATECITY", 0 }, { "mnuEFriendCityAction_VISITCITY", 3 },
	{ "mnuEFriendCityAction_LEAVEMYCITY", 5 },
}, function(row)
	eq(row[2], netapi[row[1]], row[1])
end)
