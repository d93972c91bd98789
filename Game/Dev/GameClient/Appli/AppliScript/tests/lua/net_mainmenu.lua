-- The main-menu service seen from scripts: its 33 requests against the Python
-- peer, the 36 notification classes, and the binding rules on its methods.

local T = "vknEContainer_vkMainMenuService_"
local S = "vkMainMenuService_"

-- A save summary with a few values set.
local function macro(city)
	local m = netapi.mnuCitySaveMacro()
	m.m_nCityId = city
	m.m_nPlayerId = 5
	m.m_fBudget = 1250.5
	m.m_nTotalPopulation = 48000
	m.m_vTokenProduction = numbers("IntVector", 4, 0, -2)
	return m
end

local ERR = '{"m_nCode": 14, "m_strMsg": "ok"}'
local SCENARIO = [==[{
  "on_accept": [{"name": "NotifyPlayerCityAction", "args": [{"m_strNickname": "Ada", "m_eAction": 9,
    "m_iCityId": 77, "m_strCityName": "Harbour", "m_iPlanetId": 3}], "request_id": 0}],
  "answers": {
    "ListPlanets": [{"name": "NotifyListPlanets", "args": [ERR, [{"m_strName": "Terra", "m_Id": 3,
      "m_strDesc": "blue", "m_NumCities": 120}, {"m_strName": "Mars", "m_Id": 4}]]}],
    "GetTopology": [{"name": "NotifyTopology", "args": [ERR, {"m_Def": {"m_Id": 3, "m_strName": "Terra"},
      "m_Continents": [{"m_Def": {"m_Id": 1, "m_strName": "North"}, "m_Regions": [{"m_Def": {"m_Id": 10,
      "m_strName": "Coast"}}, {"m_Def": {"m_Id": 11, "m_strName": "Hills"}}]}, {"m_Def": {"m_Id": 2,
      "m_strName": "South"}}]}]}],
    "GetAllCitiesInfo": [{"name": "NotifyAllCitiesInfo", "args": [ERR, {"m_BatchId": 7, "m_NbCities": 3,
      "m_Cities": [CITY1, CITY2, CITY3], "m_iPlanetId": 3}, 1]}],
    "ListVisitors": [{"name": "NotifyListVisitors", "args": [ERR, 77, ["Ann", "Bob", ""]]}],
    "GetCitySaveMacro": [{"name": "NotifyGetCitySaveMacro", "args": [ERR, {"m_nCityId": 77, "m_fCash": -4.5}]}],
    "CreateCity": [{"name": "NotifyCreateCity", "args": [ERR, 90, 3, "ab", "L1"]}],
    "GetCityInfo": [{"name": "NotifyCityInfo", "args": [ERR, {"m_OwnerId": 17, "m_Level": "Town"}]}]
  }
}]==]

local function city(id)
	return '{"m_CityId": ' .. id .. ', "m_CityName": "City ' .. id .. '", "m_CitySave": {"m_nCityId": ' .. id
		.. ', "m_fBudget": ' .. (id * 10 + 0.5) .. ', "m_vGems": [{"m_fCash": ' .. id .. ', "m_vTourist": [1, 2]}]}}'
end

local function scenario()
	return (SCENARIO:gsub("ERR", ERR):gsub("CITY(%d)", function(i) return city(tonumber(i)) end))
end

-- ---- end to end ----

case("answers_of_the_peer_reach_the_script", function()
	local c = peer_connection(scenario())
	local m = c:MainMenu()

	-- unasked, request id 0
	local action = waitfor(function() return c:PopMessageWithType(netapi[T .. "NotifyPlayerCityAction"]) end,
		"the city action")
	eq(159, action:GetType())
	eq(0, action:GetRequestID())
	eq(9, action.m_rData.m_eAction)
	eq("Harbour", action.m_rData.m_strCityName)
	netapi.delete_vkMainMenuService_NotifyPlayerCityAction_data_t(action)

	local id = m:ListPlanets()
	local r = answer(c, id, netapi[T .. "NotifyListPlanets"])
	eq(149, r:GetType())
	eq(14, r.m_Error.m_nCode)
	eq(2, r.m_ListPlanetShortDesc:size())
	local first = r.m_ListPlanetShortDesc[0]
	eq("Terra", first.m_strName)
	eq(120, first.m_NumCities)
	eq("Mars", r.m_ListPlanetShortDesc[1].m_strName)
	netapi.delete_vkMainMenuService_NotifyListPlanets_data_t(r)

	id = m:GetTopology(3)
	r = answer(c, id, netapi[T .. "NotifyTopology"])
	local topo = r.m_PlanetTopo
	eq("Terra", topo.m_Def.m_strName)
	eq(2, topo.m_Continents:size())
	eq("South", topo.m_Continents[1].m_Def.m_strName)
	eq(2, topo.m_Continents[0].m_Regions:size())
	eq("Hills", topo.m_Continents[0].m_Regions[1].m_Def.m_strName)
	eq(0, topo.m_Continents[1].m_Regions:size())
	netapi.delete_vkMainMenuService_NotifyTopology_data_t(r)

	id = m:GetAllCitiesInfo(3)
	r = answer(c, id, netapi[T .. "NotifyAllCitiesInfo"])
	local batch = r.m_CityBatch
	eq(7, batch.m_BatchId)
	eq(3, batch.m_Cities:size())
	for i = 0, 2 do
		local full = batch.m_Cities[i]
		eq(i + 1, full.m_CityId)
		eq("City " .. (i + 1), full.m_CityName)
		eq(i + 1, full.m_CitySave.m_nCityId)
		eq((i + 1) * 10 + 0.5, full.m_CitySave.m_fBudget)
		eq("1 2", list_of(full.m_CitySave.m_vGems[0].m_vTourist))
	end
	eq(1, r.m_NbBatchToExpect)
	netapi.delete_vkMainMenuService_NotifyAllCitiesInfo_data_t(r)

	id = m:ListVisitors(77)
	r = answer(c, id, netapi[T .. "NotifyListVisitors"])
	local visitors = r.m_rvVisitorDef
	eq(3, visitors:size())
	eq("Ann", visitors[0])
	eq("string", type(visitors[1]))
	eq("", visitors[2])
	-- a StringVector: the constructor's third argument takes it and refuses a list of records
	local copy = netapi.new_vkMainMenuService_NotifyListVisitors_data_t(netapi.mnuError(), 1, visitors)
	eq("Bob", copy.m_rvVisitorDef[1])
	netapi.delete_vkMainMenuService_NotifyListVisitors_data_t(copy)
	eq(expected_type("new_vkMainMenuService_NotifyListVisitors_data_t", "std::vector<std::string > *", 3),
		error_of(netapi.new_vkMainMenuService_NotifyListVisitors_data_t, netapi.mnuError(), 1, netapi.mnuCityDefVector()))
	netapi.delete_vkMainMenuService_NotifyListVisitors_data_t(r)

	id = m:GetCitySaveMacro(77)
	r = answer(c, id, netapi[T .. "NotifyGetCitySaveMacro"])
	eq(77, r.mrCitySaveMacro.m_nCityId)
	eq(-4.5, r.mrCitySaveMacro.m_fCash)
	eq(nil, r.m_rCitySaveMacro, "the name with an underscore finds no member")
	eq("function", type(netapi[S .. "NotifyGetCitySaveMacro_data_t_mrCitySaveMacro_get"]))
	eq(nil, netapi[S .. "NotifyGetCitySaveMacro_data_t_m_rCitySaveMacro_get"])
	netapi.delete_vkMainMenuService_NotifyGetCitySaveMacro_data_t(r)

	-- the summary as it was at the call, whatever changes after
	local summary = macro(77)
	local saved = m:SetCitySaveMacro(77, "save-77", summary)
	summary.m_nCityId = 1
	summary.m_fBudget = -1
	summary.m_vTokenProduction:push_back(99)
	local entries = peer_log(6)
	local sent = entries[6]
	eq("SetCitySaveMacro", sent.name)
	eq(saved, sent.header.request_id)
	eq(4, sent.header.service)
	eq(77, sent.args._CityId)
	eq("save-77", sent.args._rstrFileId)
	eq(77, sent.args._MacroSave.m_nCityId)
	eq(1250.5, sent.args._MacroSave.m_fBudget)
	eq(48000, sent.args._MacroSave.m_nTotalPopulation)
	eq("4 0 -2", table.concat(sent.args._MacroSave.m_vTokenProduction, " "))
	local names = {}
	for i = 1, 6 do
		names[i] = entries[i].name
	end
	eq("ListPlanets GetTopology GetAllCitiesInfo ListVisitors GetCitySaveMacro SetCitySaveMacro",
		table.concat(names, " "))
	eq(0, c:GetMessageCount())
	c:Disconnect()
end)

case("request_ids_above_2_pow_31_are_positive_and_come_back", function()
	local c = peer_connection(scenario())
	Test:SetLastRequestID(2147483648)
	local id = c:MainMenu():CreateCity(3, "ab", "L1")
	eq(2147483649, id)
	local r = answer(c, id, netapi[T .. "NotifyCreateCity"])
	eq(2147483649, r:GetRequestID())
	eq(90, r.m_CityId)
	eq("ab", r.m_strCityName)
	netapi.delete_vkMainMenuService_NotifyCreateCity_data_t(r)
	Test:SetLastRequestID(4294967294)
	eq(4294967295, c:MainMenu():ListPlanets())
	r = answer(c, 4294967295, netapi[T .. "NotifyListPlanets"])
	netapi.delete_vkMainMenuService_NotifyListPlanets_data_t(r)
	c:Disconnect()
end)

case("member_handles_share_the_record_and_collecting_a_handle_leaves_it", function()
	local c = peer_connection('{"answers": {"GetCityInfo": [{"name": "NotifyCityInfo", "args": [' .. ERR
		.. ', {"m_OwnerId": 17, "m_Level": "Town"}]}]}}')
	local id = c:MainMenu():GetCityInfo(77)
	waitfor(function() return c:GetMessageCount() == 1 end, "the answer")
	-- a second handle on the same record, which the pop hands to the script
	local kept = c:PeekMessageNoType()
	local r = answer(c, id, netapi[T .. "NotifyCityInfo"])
	local a, b = r.m_Error, r.m_Error
	a.m_nCode = 41
	eq(41, b.m_nCode, "two reads give one record")
	eq(41, r.m_Error.m_nCode)
	r = nil
	collectgarbage()
	eq(41, kept.m_Error.m_nCode, "collecting the popped handle leaves the record")
	eq(41, a.m_nCode)
	eq("Town", kept.m_CityInfo.m_Level)
	netapi.delete_vkMainMenuService_NotifyCityInfo_data_t(kept)
	eq("argument 1 incorrect/missing", error_of(netapi.mnuError_m_nCode_get, a), "the delete destroyed it")
	c:Disconnect()
end)

case("a_deleted_popped_record_disarms_its_member_handles", function()
	local c = peer_connection(scenario())
	local id = c:MainMenu():CreateCity(3, "ab", "L1")
	local r = answer(c, id, netapi[T .. "NotifyCreateCity"])
	local e = r.m_Error
	eq(14, e.m_nCode)
	netapi.delete_vkMainMenuService_NotifyCreateCity_data_t(r)
	eq("argument 1 incorrect/missing", error_of(netapi.mnuError_m_nCode_get, e))
	c:Disconnect()
end)

-- ---- what each request sends ----

local ROWS = {
	{ "CreateCity", { 3, "ab", "L1" }, { _CitySlotId = 3, _strCityName = "ab", _strLevel = "L1" } },
	{ "RenameCity", { 77, "Harbour" }, { _CityId = 77, _NewName = "Harbour" } },
	{ "DeleteCity", { 77 }, { _CityId = 77 } },
	{ "SelectCity", { -1 }, { _CityId = -1 } },
	{ "SelectPlanet", { 3 }, { _PlanetId = 3 } },
	{ "GetMyCurrentCity", {}, {} },
	{ "LeaveCurrentCity", {}, {} },
	{ "SetCityAsLoaded", { 2147483647 }, { _CityId = 2147483647 } },
	{ "GetTopology", { 3 }, { _PlanetId = 3 } },
	{ "GetPlanetStats", { -2147483648 }, { _iPlanetId = -2147483648 } },
	{ "GetPlanetTrades", { 3 }, { _iPlanetId = 3 } },
	{ "ListMyCities", {}, {} },
	{ "ListPlanets", {}, {} },
	{ "ListContinents", { 3 }, { _PlanetId = 3 } },
	{ "ListRegions", { 1 }, { _ContinentId = 1 } },
	{ "ListCitySlots", { 3, -1 }, { _PlanetId = 3, _BeginId = -1 } },
	{ "ListMetropolisForPlanet", { 3 }, { _PlanetId = 3 } },
	{ "ListMetropolisForContinent", { 1 }, { _ContinentId = 1 } },
	{ "ListMetropolisForRegion", { 10 }, { _RegionId = 10 } },
	{ "ListVisitors", { 77 }, { _CityId = 77 } },
	{ "GetPlayerStatus", { "Ada" }, { _strNickname = "Ada" } },
	{ "GetPlanetInfo", { 3 }, { _PlanetId = 3 } },
	{ "GetCityInfo", { 77 }, { _CityId = 77 } },
	{ "ListSlots", { 3 }, { _iPlanetId = 3 } },
	{ "ListCities", { 3 }, { _iPlanetId = 3 } },
	{ "GetAllCitiesInfo", { 3 }, { _PlanetId = 3 } },
	{ "CreateMetropolis", { 77, "Bay" }, { _CityId = 77, _strMetropolisName = "Bay" } },
	{ "ModifyMetropolis", { 4, "" }, { _MetropolisId = 4, _strOptNewName = "" } },
	{ "JoinMetropolis", { 7, 12 }, { _MetropolisId = 7, _CityId = 12 } },
	{ "LeaveMetropolis", { 7, 12 }, { _MetropolisId = 7, _CityId = 12 } },
	{ "DeleteMetropolis", { 4 }, { _MetropolisId = 4 } },
	{ "SetCitySaveMacro", { 77, "save-77", function() return macro(77) end }, { _CityId = 77, _rstrFileId = "save-77" } },
	{ "GetCitySaveMacro", { 77 }, { _iCityId = 77 } },
}

case("every_request_reaches_the_peer_with_its_fields_in_order", function()
	eq(33, #ROWS)
	local c = peer_connection("{}")
	local m = c:MainMenu()
	local ids = {}
	for i, row in ipairs(ROWS) do
		local args = {}
		for k, a in ipairs(row[2]) do
			args[k] = type(a) == "function" and a() or a
		end
		ids[i] = m[row[1]](m, unpack(args, 1, #row[2]))
		if i > 1 then
			eq(ids[i - 1] + 1, ids[i], "ids rise by one")
		end
	end
	local entries = peer_log(33)
	for i, row in ipairs(ROWS) do
		local e = entries[i]
		eq(row[1], e.name)
		eq(ids[i], e.header.request_id)
		eq(4, e.header.service)
		eq(1, e.message_type)
		for field, value in pairs(row[3]) do
			eq(value, e.args[field], row[1] .. "." .. field)
		end
	end
	c:Disconnect()
end)

case("two_list_planets_around_a_login_request", function()
	local c = idle_connection()
	local m = c:MainMenu()
	local first = m:ListPlanets()
	local login = c:Login():Logout()
	local second = m:ListPlanets()
	eq(first + 1, login)
	eq(login + 1, second)
	eq(first + 3, m:ListPlanets(), "no break in the numbering")
end)

-- CreateCity's arguments as the peer receives them.
cases("create_city_conversions", {
	{ { 3.7, "ab", "L1" }, 3, "ab" },
	{ { "3", "ab", "L1" }, 3, "ab" },
	{ { -3.7, 12, "L1" }, -3, "12" },
	{ { 3, string.rep("x", 40), "L1" }, 3, string.rep("x", 40) },
	{ { 3, "a\0b", "L1", "extra" }, 3, "a\0b" },
}, function(row)
	local c = peer_connection("{}")
	local id = c:MainMenu():CreateCity(unpack(row[1], 1, 4))
	local entry = peer_log(1)[1]
	eq("CreateCity", entry.name)
	eq(id, entry.header.request_id)
	eq(row[2], entry.args._CitySlotId)
	eq(#row[3], #entry.args._strCityName, "queued whole")
	eq(row[3], entry.args._strCityName)
	eq("L1", entry.args._strLevel)
	c:Disconnect()
end)

cases("methods_refuse_and_queue_nothing", {
	{ function(m) return m:CreateCity(3, "ab") end, "argument 4 incorrect/missing" },
	{ function(m) return m:CreateCity("three", "ab", "L1") end, "argument 2 incorrect/missing" },
	{ function(m) return m:ListCitySlots(3) end, "argument 3 incorrect/missing" },
	{ function(m) return m:GetPlayerStatus(nil) end, "argument 2 incorrect/missing" },
	{ function(m) return m:SetCitySaveMacro(77, "f", nil) end, "argument 4 incorrect/missing" },
	{ function(m) return m:SetCitySaveMacro(77, "f", 5) end, "argument 4 incorrect/missing" },
	{ function(m) return m:SetCitySaveMacro(77, "f", netapi.mnuCityDef()) end,
		expected_type("vkMainMenuService_SetCitySaveMacro", "mnuCitySaveMacro *", 4) },
	{ function(m) return m:SetCitySaveMacro("x", "f", macro(1)) end, "argument 2 incorrect/missing" },
	{ function() return netapi.vkMainMenuService_ListPlanets(netapi.mnuError()) end,
		expected_type("vkMainMenuService_ListPlanets", "vkMainMenuService *", 1) },
	{ function() return netapi.vkMainMenuService_JoinMetropolis(5, 7, 12) end, "argument 1 incorrect/missing" },
}, function(row)
	local c = peer_connection("{}")
	local m = c:MainMenu()
	eq(row[2], error_of(row[1], m))
	local after = m:ListPlanets()
	local entries = peer_log(1)
	Test:Sleep(50)
	entries = Test:NetPeerLog()
	eq(1, #entries, "only the request after the failed call was sent")
	eq("ListPlanets", entries[1].name)
	eq(after, entries[1].header.request_id)
	c:Disconnect()
end)

case("the_service_constructor_takes_a_pair_of_queues_only", function()
	eq("argument 1 incorrect/missing", error_of(netapi.new_vkMainMenuService, nil))
	eq("argument 1 incorrect/missing", error_of(netapi.new_vkMainMenuService, 5))
	local c = idle_connection()
	eq(expected_type("new_vkMainMenuService", "vknPipeManager *", 1), error_of(netapi.new_vkMainMenuService, c))
	eq(expected_type("new_vkMainMenuService", "vknPipeManager *", 1), error_of(netapi.vkMainMenuService, c))
	eq(expected_type("new_vkMainMenuService", "vknPipeManager *", 1),
		error_of(netapi.new_vkMainMenuService, c:MainMenu()))
end)

case("the_connections_service_object_cannot_be_deleted", function()
	local c = idle_connection()
	local m = c:MainMenu()
	local first = m:ListPlanets()
	eq("delete_vkMainMenuService: the object belongs to native code and is not deleted",
		error_of(netapi.delete_vkMainMenuService, m))
	eq(first + 1, c:MainMenu():ListPlanets(), "the service still queues")
	eq(0, select("#", netapi.delete_vkMainMenuService(nil)))
end)

-- ---- notification classes ----

local NOTES = {
	{ "NotifyListSlots", 135, { "m_Error", "m_rvSlots" } },
	{ "NotifyListCities", 137, { "m_Error", "m_rvCities" } },
	{ "NotifyGetPlanetStats", 146, { "m_Error", "m_PlanetStats", "m_iPlanetId" } },
	{ "NotifyGetPlanetTrades", 147, { "m_Error", "m_iPlanetId", "m_vPlanetTrades" } },
	{ "NotifyTopology", 148, { "m_Error", "m_PlanetTopo" } },
	{ "NotifyListPlanets", 149, { "m_Error", "m_ListPlanetShortDesc" } },
	{ "NotifyListContinents", 150, { "m_Error", "m_vContinentsDef" } },
	{ "NotifyListRegions", 151, { "m_Error", "m_vRegionsDef" } },
	{ "NotifyListCitiesForPlanet", 152, { "m_Error", "m_vCities" } },
	{ "NotifyListCitiesForContinent", 153, { "m_Error", "m_vCities" } },
	{ "NotifyListCitiesForRegion", 154, { "m_Error", "m_vCities" } },
	{ "NotifyListMetropolisForPlanet", 155, { "m_Error", "m_vMetropolis" } },
	{ "NotifyListMetropolisForContinent", 156, { "m_Error", "m_vMetropolis" } },
	{ "NotifyListMetropolisForRegion", 157, { "m_Error", "m_vMetropolis" } },
	{ "NotifyGetPlayerStatus", 158, { "m_Error", "m_Status" } },
	{ "NotifyPlayerCityAction", 159, { "m_rData" } },
	{ "NotifyGetMyCurrentCity", 160, { "m_Error", "m_rCityDef" } },
	{ "NotifyListMyCities", 161, { "m_Error", "m_rvCitiesPaths" } },
	{ "NotifyListCitySlots", 162, { "m_Error", "m_rvCitySlots" } },
	{ "NotifyPlanetInfo", 163, { "m_Error", "m_PlanetInfo" } },
	{ "NotifyCityInfo", 164, { "m_Error", "m_CityInfo" } },
	{ "NotifyListVisitors", 165, { "m_Error", "m_CityId", "m_rvVisitorDef" } },
	{ "NotifyVisitorUpdate", 166, { "m_CityId", "m_strVisitorName", "m_bVisit" } },
	{ "NotifyAllCitiesInfo", 167, { "m_Error", "m_CityBatch", "m_NbBatchToExpect" } },
	{ "NotifyCreateCity", 168, { "m_Error", "m_CityId", "m_CitySlotId", "m_strCityName", "m_strLevel" } },
	{ "NotifyRenameCity", 169, { "m_Error", "m_CityId" } },
	{ "NotifyDeleteCity", 170, { "m_Error", "m_CityId" } },
	{ "NotifySelectPlanet", 171, { "m_Error", "m_PlanetId" } },
	{ "NotifySelectCity", 172, { "m_Error", "m_CityId" } },
	{ "NotifyLeaveCurrentCity", 173, { "m_Error" } },
	{ "NotifyCreateMetropolis", 174, { "m_Error", "m_MetropolisId", "m_strMetropolisName" } },
	{ "NotifyModifyMetropolis", 175, { "m_Error", "m_MetropolisId", "m_strMetropolisName" } },
	{ "NotifyJoinMetropolis", 176, { "m_Error", "m_MetropolisId", "m_strMetropolisName" } },
	{ "NotifyLeaveMetropolis", 177, { "m_Error", "m_MetropolisId", "m_strMetropolisName" } },
	{ "NotifyDeleteMetropolis", 178, { "m_Error", "m_MetropolisId", "m_strMetropolisName" } },
	{ "NotifyGetCitySaveMacro", 179, { "m_Error", "mrCitySaveMacro" } },
}
-- The Lua class of each record or list member; the others are numbers or strings.
local FIELD_CLASS = {
	m_Error = "mnuError", m_rvSlots = "mnuSlotDataVector", m_rvCities = "mnuCityDataVector",
	m_PlanetStats = "mnuPlanetStats", m_vPlanetTrades = "mnuPlanetTradeVector", m_PlanetTopo = "mnuPlanetTopology",
	m_ListPlanetShortDesc = "mnuPlanetShortDescVector", m_vContinentsDef = "mnuContinentDefVector",
	m_vRegionsDef = "mnuRegionDefVector", m_vCities = "mnuCityDefVector", m_vMetropolis = "mnuMetropolisDefVector",
	m_Status = "mnuPlayerStatus", m_rData = "mnuPlayerCityAction", m_rCityDef = "mnuCityDef",
	m_rvCitiesPaths = "mnuCityPathVector", m_rvCitySlots = "mnuCitySlotVector", m_PlanetInfo = "mnuPlanetInfo",
	m_CityInfo = "mnuCityInfo", m_rvVisitorDef = "StringVector", m_CityBatch = "upcCityBatch",
	mrCitySaveMacro = "mnuCitySaveMacro",
}
local STRING_FIELD = { m_strVisitorName = true, m_strCityName = true, m_strLevel = true, m_strMetropolisName = true }

case("each_class_registers_its_functions_and_constants", function()
	local expected = {}
	local function want(name)
		expected[name] = true
	end
	for i, row in ipairs(ROWS) do
		want(S .. row[1])
		eq("function", type(netapi[S .. row[1]]), row[1])
	end
	want("new_vkMainMenuService")
	want("delete_vkMainMenuService")
	local seen = {}
	for _, n in ipairs(NOTES) do
		local cls = S .. n[1] .. "_data_t"
		want("new_" .. cls)
		want("delete_" .. cls)
		want(cls .. "_GetType")
		for _, f in ipairs(n[3]) do
			want(cls .. "_" .. f .. "_get")
			want(cls .. "_" .. f .. "_set")
		end
		eq(n[2], netapi[T .. n[1]], n[1])
		eq(nil, seen[n[2]])
		seen[n[2]] = true
	end
	eq(36, #NOTES)
	local found = 0
	for name, value in pairs(netapi) do
		local class = name == "vkMainMenuService" or name:find("^vkMainMenuService_Notify%w+_data_t$")
		if type(value) == "function" and name:find("vkMainMenuService", 1, true) and not class then
			eq(true, expected[name], "an unexpected function " .. name)
			found = found + 1
		end
	end
	local count = 0
	for _ in pairs(expected) do
		count = count + 1
	end
	eq(count, found)
	-- the request type ids: 111 upward in row order, skipping the two notifications among them
	local want_ids = {}
	for t = 111, 145 do
		if t ~= 135 and t ~= 137 then
			want_ids[#want_ids + 1] = t
		end
	end
	for i, row in ipairs(ROWS) do
		eq(want_ids[i], netapi[T .. row[1]], row[1])
	end
	eq(110, netapi.___VKMAINMENUSERVICE_START)
	eq(180, netapi.___VKMAINMENUSERVICE_END)
	eq(32, netapi.__MAINMENU_CITYNAME_MAXLEN)
	eq(14, netapi.mnuMainMenuEError_SUCCESS)
end)

-- The value each constructor argument takes: a fresh object of the member's class, a string or a number.
local function ctor_args(n)
	local args = {}
	for i, f in ipairs(n[3]) do
		local cls = FIELD_CLASS[f]
		if cls then
			args[i] = netapi[cls]()
		elseif STRING_FIELD[f] then
			args[i] = "s" .. i
		elseif f == "m_bVisit" then
			args[i] = true
		else
			args[i] = i * 10 + 1
		end
	end
	return args
end

cases("notification_constructors_copy_their_members", NOTES, function(n)
	local cls = S .. n[1] .. "_data_t"
	local args = ctor_args(n)
	local r = netapi[cls](unpack(args, 1, #n[3]))
	eq(n[2], r:GetType())
	eq(n[2], netapi[cls .. "_GetType"](r))
	eq(0, r:GetRequestID())
	for i, f in ipairs(n[3]) do
		local c = FIELD_CLASS[f]
		if c then
			eq("userdata", type(r[f]), f)
			if c == "mnuError" then
				args[i].m_nCode = 9
				eq(0, r[f].m_nCode, "the record holds its own copy")
			end
		elseif STRING_FIELD[f] then
			eq("s" .. i, r[f], f)
		elseif f == "m_bVisit" then
			eq(true, r[f])
		else
			eq(i * 10 + 1, r[f], f)
			r[f] = -12.9
			eq(-12, r[f], f)
		end
	end
	netapi["delete_" .. cls](r)
end)

case("list_slots_constructor_copies_its_vector", function()
	local slots = netapi.mnuSlotDataVector()
	local s = netapi.mnuSlotData()
	s.m_iSlotId = 9
	slots:push_back(s)
	local r = netapi.new_vkMainMenuService_NotifyListSlots_data_t(netapi.mnuError(), slots)
	eq(135, r:GetType())
	eq(0, r:GetRequestID())
	slots:push_back(s)
	slots[0].m_iSlotId = 10
	eq(1, r.m_rvSlots:size(), "the record's list did not grow")
	eq(9, r.m_rvSlots[0].m_iSlotId)
	netapi.delete_vkMainMenuService_NotifyListSlots_data_t(r)
end)

case("constructor_argument_checks", function()
	local V = "new_vkMainMenuService_NotifyVisitorUpdate_data_t"
	eq("argument 3 incorrect/missing", error_of(netapi[V], 77, "Ann", 1))
	eq("argument 3 incorrect/missing", error_of(netapi[V], 77, "Ann", nil))
	local r = netapi[V](77, "Ann", true)
	eq(true, r.m_bVisit)
	eq("Ann", r.m_strVisitorName)
	netapi.delete_vkMainMenuService_NotifyVisitorUpdate_data_t(r)
	eq("argument 1 incorrect/missing", error_of(netapi.new_vkMainMenuService_NotifyLeaveCurrentCity_data_t, nil))
	eq("argument 1 incorrect/missing", error_of(netapi.new_vkMainMenuService_NotifyPlayerCityAction_data_t, nil))
	eq(expected_type("new_vkMainMenuService_NotifyListSlots_data_t", "std::vector<mnuSlotData > *", 2),
		error_of(netapi.new_vkMainMenuService_NotifyListSlots_data_t, netapi.mnuError(), netapi.mnuCityDataVector()))
	eq(expected_type("vkMainMenuService_NotifyListSlots_data_t_m_Error_get", "vkMainMenuService_NotifyListSlots_data_t *", 1),
		error_of(netapi.vkMainMenuService_NotifyListSlots_data_t_m_Error_get, netapi.mnuError()))
	local e = netapi.new_mnuError()
	eq(0, e.m_nCode)
	eq("", e.m_strMsg)
	eq(false, e.__isset.m_nCode)
	eq(false, e.__isset.m_strMsg)
	eq(0, select("#", netapi.delete_vkMainMenuService_NotifyCreateCity_data_t(nil)))
end)

-- The module constants of the main menu, each with its value.
local CONSTANTS = {
	___VKMAINMENUSERVICE_START = 110, ___VKMAINMENUSERVICE_END = 180,
	vknEContainer_vkMainMenuService_CreateCity = 111, vknEContainer_vkMainMenuService_ListSlots = 134,
	vknEContainer_vkMainMenuService_NotifyListSlots = 135, vknEContainer_vkMainMenuService_ListCities = 136,
	vknEContainer_vkMainMenuService_NotifyListCities = 137, vknEContainer_vkMainMenuService_GetAllCitiesInfo = 138,
	vknEContainer_vkMainMenuService_GetCitySaveMacro = 145, vknEContainer_vkMainMenuService_NotifyGetPlanetStats = 146,
	vknEContainer_vkMainMenuService_NotifyGetCitySaveMacro = 179,
	__MAINMENU_CITYNAME_MAXLEN = 32, __MAINMENU_METROPOLISNAME_MAXLEN = 32,
	__MAINMENU_MAX_NUMCITIES_PER_PLAYER = 5, __MAINMENU_MAX_NUMMETROPOLIS_PER_PLAYER = 6,
	mnuMainMenuEError_NOTSET = 0, mnuMainMenuEError_FAILED = 1, mnuMainMenuEError_SERVICENOTAVAILABLE = 2,
	mnuMainMenuEError_NODATA = 3, mnuMainMenuEError_REACHED_MAX_NUMCITIES = 4,
	mnuMainMenuEError_REACHED_MAX_NUMMETROPOLIS = 5, mnuMainMenuEError_PLANET_DOESNT_EXIST = 6,
	mnuMainMenuEError_CITY_DOESNT_EXIST = 7, mnuMainMenuEError_CITY_NOT_OWNED = 8,
	mnuMainMenuEError_CITY_NAME_ALREADY_EXISTS = 9, mnuMainMenuEError_METROPOLIS_DOESNT_EXIST = 10,
	mnuMainMenuEError_METROPOLIS_NOT_OWNED = 11, mnuMainMenuEError_METROPOLIS_NAME_ALREADY_EXISTS = 12,
	mnuMainMenuEError_CITY_ALREADY_JOINEDMETROPOLIS = 13, mnuMainMenuEError_SUCCESS = 14,
	mnuMainMenuEError_INVALID_NAME = 15, mnuMainMenuEError_COUNT = 16,
	mnuEFriendCityAction_CREATECITY = 0, mnuEFriendCityAction_ENTERCITY = 1, mnuEFriendCityAction_LEAVECITY = 2,
	mnuEFriendCityAction_VISITCITY = 3, mnuEFriendCityAction_VISITMYCITY = 4, mnuEFriendCityAction_LEAVEMYCITY = 5,
	mnuCitySaveMacro_EMAX_NUM_CULTURES = 4, mnuCitySaveMacro_EMAX_NUM_GEMS = 8, mnuCitySaveMacro_EMAX_NUM_TOKENS = 30,
	mnuCitySaveMacro_EMAX_NUM_GP = 50,
	PS_SPENDING_EDUCATION = 0, PS_SPENDING_SECURITY = 5, PS_SPENDING_TOTAL = 6,
	PS_POPULATION_QWORKERS = 0, PS_POPULATION_GDPPERCAPITAL = 6, PS_POPULATION_TOTAL = 7,
	PS_TAXES_POPULATION = 0, PS_TAXES_FIRM = 1, PS_TAXES_GLOBAL = 2,
	PS_ECONOMY_GDP = 0, PS_ECONOMY_RETAIL = 5, PS_ECONOMY_HOTELS = 6,
}

case("the_main_menu_constants_hold_their_values", function()
	for name, value in pairs(CONSTANTS) do
		eq(value, netapi[name], name)
	end
	for i, n in ipairs(NOTES) do
		eq(n[2], netapi[T .. n[1]], n[1])
		if i > 1 then
			eq(true, n[2] > NOTES[i - 1][2], "notification ids rise")
		end
	end
end)
