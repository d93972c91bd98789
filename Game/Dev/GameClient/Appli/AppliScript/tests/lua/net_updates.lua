-- The city-update and client-update services seen from scripts: their requests
-- against the Python peer, their four notification classes, and the binding
-- rules on their methods and constructors.

local YT = "vknEContainer_vkUpdateCityService_"
local LT = "vknEContainer_vkUpdateClientService_"

-- One batch of the planet 3 with its items as {type, text} pairs.
local function batch_json(id, items)
	local parts = {}
	for i, it in ipairs(items) do
		parts[i] = string.format('{"m_eType": %d, "m_strData": "%s"}', it[1], it[2])
	end
	return string.format('{"m_iBatchId": %d, "m_iItemCount": %d, "m_iPlanetId": 3, "m_vItems": [%s]}', id,
		#items, table.concat(parts, ", "))
end

local CITY_ERR = '{"m_nCode": 5, "m_strMsg": "ok"}'
local CLI_ERR = '{"m_nCode": 7, "m_strMsg": "up to date"}'
local BATCHES = {
	{ { 1, "Ann" }, { 3, "12;3;Ann;Big Town;L3" } },
	{ { 4, "12" }, { 7, "12;4500" } },
	{ { 5, "10;20;300;A" } },
}

local function upd_scenario()
	local replies = {}
	for i, items in ipairs(BATCHES) do
		replies[i] = string.format('{"name": "NotifyCityUpdate", "args": [%s, %s, 3]}', CITY_ERR,
			batch_json(40 + i, items))
	end
	return '{"answers": {"RequestCityUpdate": [' .. table.concat(replies, ", ") .. '],'
		.. ' "RequestGameClientUpdateInfo": [{"name": "NotifyGameClientUpdateInfo", "args": [' .. CLI_ERR
		.. ', 1600, [{"m_strFileName": "patch/a.pak", "m_strFileHash": "abc", "m_FileSize": 123456},'
		.. ' {"m_strFileName": "patch/b.pak", "m_strFileHash": "def", "m_FileSize": 7}]]}],'
		.. ' "SendGameStatus": [{"name": "NotifySendGameStatus", "args": [' .. CLI_ERR .. ']}]}}'
end

-- The item class of each type and a check of its decoded fields.
local ITEM_CHECKS = {
	[1] = { "upcItemPlayerConnection", function(i) eq("Ann", i.m_strPlayerName) end },
	[3] = { "upcItemCityCreate", function(i)
		eq(12, i.m_uCityId)
		eq(3, i.m_uSlotId)
		eq("Ann", i.m_strPlayerName)
		eq("Big Town", i.m_strCityName)
		eq("L3", i.m_strLevel)
	end },
	[4] = { "upcItemCityDelete", function(i) eq(12, i.m_uCityId) end },
	[7] = { "upcItemCityPopulation", function(i)
		eq(12, i.m_uCityId)
		eq(4500, i.m_uCityPopulation)
	end },
	[5] = { "upcItemTradingContract", function(i)
		eq(10, i.m_uSrcCityId)
		eq(20, i.m_uDstCityId)
		eq(300, i.m_uVolume)
		eq(65, i.m_uMode)
	end },
}

-- ---- end to end ----

case("city_update_batches_popped_by_the_request_id_and_their_items_decoded", function()
	local c = peer_connection(upd_scenario())
	local u = c:UpdateCity()
	local id = u:RequestCityUpdate(40, 3)
	local decoded = {}
	for b = 1, 3 do
		local r = answer(c, id, netapi[YT .. "NotifyCityUpdate"])
		eq(184, r:GetType())
		eq(5, r.m_Error.m_nCode)
		eq(3, r.m_NbBatchToExpect)
		local batch = r.m_CityBatch
		eq(40 + b, batch.m_iBatchId, "batches in the order sent")
		eq(3, batch.m_iPlanetId)
		eq(#BATCHES[b], batch.m_vItems:size())
		for k = 0, batch.m_vItems:size() - 1 do
			local item = batch.m_vItems[k]
			local check = ITEM_CHECKS[item.m_eType]
			local typed = netapi[check[1]]()
			typed:DeserializeFromBuffer(item.m_strData)
			check[2](typed)
			decoded[check[1]] = true
		end
		netapi.delete_vkUpdateCityService_NotifyCityUpdate_data_t(r)
	end
	local n = 0
	for _ in pairs(decoded) do
		n = n + 1
	end
	eq(5, n, "the five item classes")
	local stop = u:StopCityUpdate()
	eq(id + 1, stop)
	local entries = peer_log(2)
	eq("RequestCityUpdate", entries[1].name)
	eq(6, entries[1].header.service)
	eq(id, entries[1].header.request_id)
	eq(40, entries[1].args._LastBatchId)
	eq(3, entries[1].args._PlanetId)
	eq("StopCityUpdate", entries[2].name)
	eq(stop, entries[2].header.request_id)
	Test:Sleep(50)
	eq(0, c:GetMessageCount(), "the stop has no answer")
	c:Disconnect()
end)

case("client_update_info_and_game_status_answered", function()
	local c = peer_connection(upd_scenario())
	local u = c:UpdateClient()
	local id = u:RequestGameClientUpdateInfo(1500, 1600)
	local r = answer(c, id, netapi[LT .. "NotifyGameClientUpdateInfo"])
	eq(191, r:GetType())
	eq(7, r.m_rErr.m_nCode)
	eq("up to date", r.m_rErr.m_strMsg)
	eq(1600, r.m_VersionNumber)
	local patches = r.m_ListPatchInfo
	eq(2, patches:size())
	eq("patch/a.pak", patches[0].m_strFileName)
	eq("abc", patches[0].m_strFileHash)
	eq(123456, patches[0].m_FileSize)
	eq(true, patches[0].__isset.m_FileSize)
	eq("patch/b.pak", patches[1].m_strFileName)
	eq(7, patches[1].m_FileSize)
	netapi.delete_vkUpdateClientService_NotifyGameClientUpdateInfo_data_t(r)

	local data = "v=1\0tail"
	id = u:SendGameStatus(1500, data)
	r = answer(c, id, netapi[LT .. "NotifySendGameStatus"])
	eq(193, r:GetType())
	eq(7, r.m_rErr.m_nCode)
	netapi.delete_vkUpdateClientService_NotifySendGameStatus_data_t(r)
	local entries = peer_log(2)
	eq("RequestGameClientUpdateInfo", entries[1].name)
	eq(7, entries[1].header.service)
	eq(1500, entries[1].args._MyVersionNumber)
	eq(1600, entries[1].args._TargetVersionNumber)
	eq("SendGameStatus", entries[2].name)
	eq(#data, #entries[2].args._strGameData, "every byte sent")
	eq(data, entries[2].args._strGameData)
	c:Disconnect()
end)

-- ---- requests ----

local UPD_ROWS = {
	{ "UpdateCity", "RequestCityUpdate", { 17, 3 }, { _LastBatchId = 17, _PlanetId = 3 }, 6 },
	{ "UpdateCity", "StopCityUpdate", {}, {}, 6 },
	{ "UpdateClient", "SendBenchData", { "fps=60" }, { _strBenchData = "fps=60" }, 7 },
	{ "UpdateClient", "SendGameStatus", { -3.7, "" }, { _MyVersionNumber = -3, _strGameData = "" }, 7 },
	{ "UpdateClient", "RequestGameClientUpdateInfo", { 1500, 1600 },
		{ _MyVersionNumber = 1500, _TargetVersionNumber = 1600 }, 7 },
	{ "UpdateClient", "RequestGameCatalogueUpdateInfo", { 1500, -1 },
		{ _MyVersionNumber = 1500, _TargetVersionNumber = -1 }, 7 },
}

case("every_request_reaches_the_peer_with_consecutive_ids", function()
	local c = peer_connection("{}")
	local ids = {}
	for i, row in ipairs(UPD_ROWS) do
		local s = c[row[1]](c)
		ids[i] = s[row[2]](s, unpack(row[3], 1, #row[3]))
		if i > 1 then
			eq(ids[i - 1] + 1, ids[i], "ids rise by one across the two services")
		end
	end
	local entries = peer_log(#UPD_ROWS)
	for i, row in ipairs(UPD_ROWS) do
		local e = entries[i]
		eq(row[2], e.name)
		eq(ids[i], e.header.request_id)
		eq(row[5], e.header.service)
		for field, value in pairs(row[4]) do
			eq(value, e.args[field], row[2] .. "." .. field)
		end
	end
	c:Disconnect()
end)

case("request_city_update_returns_the_records_id", function()
	local c = idle_connection()
	local id = c:UpdateCity():RequestCityUpdate(17, 3)
	eq("number", type(id))
	eq(id + 1, c:UpdateClient():SendBenchData("x"), "two services, one counter")
	eq(id + 2, netapi.vkUpdateCityService_StopCityUpdate(c:UpdateCity()))
end)

cases("methods_refuse_their_bad_arguments", {
	{ function(c) return c:UpdateClient():RequestGameCatalogueUpdateInfo(1500) end, "argument 3 incorrect/missing" },
	{ function(c) return c:UpdateClient():RequestGameClientUpdateInfo(1500) end, "argument 3 incorrect/missing" },
	{ function(c) return c:UpdateCity():RequestCityUpdate(17) end, "argument 3 incorrect/missing" },
	{ function(c) return c:UpdateClient():SendGameStatus(1, nil) end, "argument 3 incorrect/missing" },
	{ function(c) return c:UpdateClient():SendBenchData() end, "argument 2 incorrect/missing" },
	{ function() return netapi.vkUpdateCityService_StopCityUpdate(netapi.upcError()) end,
		expected_type("vkUpdateCityService_StopCityUpdate", "vkUpdateCityService *", 1) },
	{ function(c) return netapi.vkUpdateClientService_SendBenchData(c:UpdateCity(), "x") end,
		expected_type("vkUpdateClientService_SendBenchData", "vkUpdateClientService *", 1) },
	{ function() return netapi.vkUpdateCityService_RequestCityUpdate(5, 1, 2) end, "argument 1 incorrect/missing" },
}, function(row)
	local c = idle_connection()
	local before = c:UpdateCity():StopCityUpdate()
	eq(row[2], error_of(row[1], c))
	eq(before + 1, c:UpdateCity():StopCityUpdate(), "the refused call took no id")
end)

case("service_constructors_and_deletes", function()
	local c = idle_connection()
	for _, s in ipairs({ { "vkUpdateCityService", c:UpdateCity() }, { "vkUpdateClientService", c:UpdateClient() } }) do
		local name = s[1]
		eq("argument 1 incorrect/missing", error_of(netapi["new_" .. name], nil))
		eq(expected_type("new_" .. name, "vknPipeManager *", 1), error_of(netapi["new_" .. name], c))
		eq("delete_" .. name .. ": the object belongs to native code and is not deleted",
			error_of(netapi["delete_" .. name], s[2]))
		eq(0, select("#", netapi["delete_" .. name](nil)))
	end
	local id = c:UpdateCity():StopCityUpdate()
	eq(id + 1, c:UpdateClient():SendBenchData(""), "both services still queue")
end)

-- ---- notification classes ----

local UPD_NOTES = {
	{ "vkUpdateCityService_NotifyCityUpdate_data_t", 184, { "upcError", "upcBatch", 4 } },
	{ "vkUpdateClientService_NotifyGameClientUpdateInfo_data_t", 191, { "upcliError", 9, "upcliPatchInfoVector" } },
	{ "vkUpdateClientService_NotifyGameCatalogueUpdateInfo_data_t", 192,
		{ "upcliError", 9, "upcliCatalogueUpdateInfoVector" } },
	{ "vkUpdateClientService_NotifySendGameStatus_data_t", 193, { "upcliError" } },
}

cases("notification_classes_and_their_type", UPD_NOTES, function(n)
	local args = {}
	for i, a in ipairs(n[3]) do
		args[i] = type(a) == "string" and netapi[a]() or a
	end
	local r = netapi[n[1]](unpack(args, 1, #n[3]))
	eq(n[2], r:GetType())
	eq(n[2], netapi[n[1] .. "_GetType"](r))
	eq(n[2], netapi.vknContainer_GetType(r), "the base class's method")
	eq(0, r:GetRequestID())
	r:SetRequestID(9)
	eq(9, r:GetRequestID())
	eq("argument 1 incorrect/missing", error_of(netapi["new_" .. n[1]], nil))
	netapi["delete_" .. n[1]](r)
	eq("argument 1 incorrect/missing", error_of(netapi["delete_" .. n[1]], r), "a second delete is refused")
end)

case("city_update_record_constructor_checks_and_copies", function()
	local N = "new_vkUpdateCityService_NotifyCityUpdate_data_t"
	eq("argument 1 incorrect/missing", error_of(netapi[N], nil, netapi.upcBatch(), 1))
	eq(expected_type(N, "upcError *", 1), error_of(netapi[N], netapi.upcBatch(), netapi.upcBatch(), 1))
	eq("Error in new_vkUpdateCityService_NotifyCityUpdate_data_t, expected a upcError * at argument number 1\n",
		error_of(netapi[N], netapi.upcBatch(), netapi.upcBatch(), 1))
	eq("argument 2 incorrect/missing", error_of(netapi[N], netapi.upcError(), nil, 1))
	eq(expected_type(N, "upcBatch *", 2), error_of(netapi[N], netapi.upcError(), netapi.upcError(), 1))
	local e = netapi.upcError()
	e.m_nCode = 4
	local b = netapi.upcBatch()
	b.m_iBatchId = 8
	local r = netapi[N](e, b, 2.9)
	eq(2, r.m_NbBatchToExpect)
	e.m_nCode = 1
	b.m_iBatchId = 1
	eq(4, r.m_Error.m_nCode, "copies")
	eq(8, r.m_CityBatch.m_iBatchId)

	-- a batch set, then changed, leaves the record
	local other = netapi.upcBatch()
	other.m_iItemCount = 5
	other.m_vItems:push_back(netapi.upcBatchItem())
	r.m_CityBatch = other
	other.m_iItemCount = 6
	other.m_vItems:push_back(netapi.upcBatchItem())
	eq(5, r.m_CityBatch.m_iItemCount)
	eq(1, r.m_CityBatch.m_vItems:size())
	eq(true, r.m_CityBatch.__isset.m_iItemCount == other.__isset.m_iItemCount, "flags copied with the batch")

	-- nil as a member's value changes nothing
	pcall(function() r.m_Error = nil end)
	pcall(function() r.m_CityBatch = nil end)
	pcall(netapi.vkUpdateCityService_NotifyCityUpdate_data_t_m_Error_set, r, nil)
	pcall(netapi.vkUpdateCityService_NotifyCityUpdate_data_t_m_CityBatch_set, r, nil)
	eq(4, r.m_Error.m_nCode)
	eq(5, r.m_CityBatch.m_iItemCount)
	eq(expected_type("vkUpdateCityService_NotifyCityUpdate_data_t_m_Error_get",
		"vkUpdateCityService_NotifyCityUpdate_data_t *", 1),
		error_of(netapi.vkUpdateCityService_NotifyCityUpdate_data_t_m_Error_get, netapi.upcError()))
	netapi.delete_vkUpdateCityService_NotifyCityUpdate_data_t(r)
end)

case("client_update_records_hold_their_lists_by_reference", function()
	local v = netapi.upcliPatchInfoVector()
	local p = netapi.upcliPatchInfo()
	p.m_strFileName = "a.pak"
	v:push_back(p)
	local r = netapi.vkUpdateClientService_NotifyGameClientUpdateInfo_data_t(netapi.upcliError(), 1600, v)
	v:push_back(p)
	eq(1, r.m_ListPatchInfo:size(), "the constructor copied the list")
	r.m_ListPatchInfo:push_back(p)
	eq(2, r.m_ListPatchInfo:size(), "a second read sees the push")
	eq("a.pak", r.m_ListPatchInfo[1].m_strFileName)
	pcall(function() r.m_ListPatchInfo = nil end)
	eq(2, r.m_ListPatchInfo:size(), "nil changes nothing")
	r.m_ListPatchInfo = netapi.upcliPatchInfoVector()
	eq(0, r.m_ListPatchInfo:size(), "a set replaces the list")
	r.m_VersionNumber = -7.9
	eq(-7, r.m_VersionNumber)
	local N = "new_vkUpdateClientService_NotifyGameClientUpdateInfo_data_t"
	eq(expected_type(N, "std::vector<upcliPatchInfo > *", 3),
		error_of(netapi[N], netapi.upcliError(), 1, netapi.upcliCatalogueUpdateInfoVector()))
	eq(expected_type("new_vkUpdateClientService_NotifyGameCatalogueUpdateInfo_data_t",
		"std::vector<upcliCatalogueUpdateInfo > *", 3),
		error_of(netapi.new_vkUpdateClientService_NotifyGameCatalogueUpdateInfo_data_t, netapi.upcliError(), 1, v))
	eq(expected_type("new_vkUpdateClientService_NotifySendGameStatus_data_t", "upcliError *", 1),
		error_of(netapi.new_vkUpdateClientService_NotifySendGameStatus_data_t, netapi.upcError()))
	netapi.delete_vkUpdateClientService_NotifyGameClientUpdateInfo_data_t(r)
end)

case("module_constants_of_the_two_services", function()
	local want = {
		___VKUPDATECITYSERVICE_START = 181, ___VKUPDATECITYSERVICE_END = 185,
		___VKUPDATECLIENTSERVICE_START = 186, ___VKUPDATECLIENTSERVICE_END = 194,
		[YT .. "RequestCityUpdate"] = 182, [YT .. "StopCityUpdate"] = 183, [YT .. "NotifyCityUpdate"] = 184,
		[LT .. "SendBenchData"] = 187, [LT .. "SendGameStatus"] = 188, [LT .. "RequestGameClientUpdateInfo"] = 189,
		[LT .. "RequestGameCatalogueUpdateInfo"] = 190, [LT .. "NotifyGameClientUpdateInfo"] = 191,
		[LT .. "NotifyGameCatalogueUpdateInfo"] = 192, [LT .. "NotifySendGameStatus"] = 193,
	}
	for name, value in pairs(want) do
		eq(value, netapi[name], name)
	end
end)
