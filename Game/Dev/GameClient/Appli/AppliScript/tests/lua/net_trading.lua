-- The trading service seen from scripts: its 19 requests against the Python
-- peer, the 18 notification classes, and the binding rules on its methods.

local INT_NAME = "std::vector<int > *|std::vector<int32_t > *"

local function ints(...)
	return numbers("IntVector", ...)
end

local function contract()
	local k = netapi.traTokenContract()
	k.m_iId = 12
	k.m_iSourceCityId = 77
	k.m_iDestCityId = 78
	k.m_iState = 11
	k.m_Tokens = ints(4, 100, 5, -1)
	k.m_CreationDate = "2026-12-01"
	k.m_iContractId = 900
	return k
end

local function allocations()
	local a = netapi.traTokenAllocation()
	a.m_iCityId = 77
	a.m_iGpId = 3
	a.m_vTokenAmount = ints(10, 0, 20)
	local v = netapi.traTokenAllocationVector()
	v:push_back(a)
	return v
end

local ERR = '{"m_nCode": 2, "m_strMsg": "done"}'
local CONTRACT = '{"m_iId": 12, "m_iSourceCityId": 77, "m_iDestCityId": 78, "m_iState": 11, "m_Tokens": [4, 100],'
	.. ' "m_CreationDate": "a", "m_EndDate": "b", "m_iContractId": 900}'
local SCENARIO = [==[{
  "on_accept": [{"name": "NotifyNewOffer", "args": [CONTRACT], "request_id": 0},
    {"name": "NotifyChange", "args": [1, 2, 3, 4, 5, 6], "request_id": 0}],
  "answers": {
    "InitClient": [{"name": "NotifyInitClient", "args": [[{"m_iId": 7, "m_strAlias": "wood", "m_Transport": 1,
      "m_ExportPrice": 120, "m_ImportPrice": -3}, {"m_iId": 8, "m_strAlias": "stone"}]]}],
    "SetCityProd": [{"name": "NotifySetCityProd", "args": [ERR]}],
    "GetCityTokens": [{"name": "NotifyCityTokens", "args": [{"m_iCityId": 12, "m_TokenList": [{"m_iTokenId": 4,
      "m_iProduction": 250}], "m_FreightCapacity": 1000}, ERR]}],
    "GetCityContracts": [{"name": "NotifyCityContracts", "args": [[CONTRACT, CONTRACT], ERR]}],
    "GetTokenPriceHistory": [{"name": "NotifyTokenPriceHistory", "args": [[{"m_iSecSince1970": 1766000000,
      "m_iUnitPrice": 0.5}], 5, 2, ERR]}],
    "GetUnboundContracts": [{"name": "NotifyUnboundContracts", "args": [3, [CONTRACT], ERR]}],
    "SendOffer": [{"name": "NotifyNewOffer", "args": [CONTRACT]}],
    "AcceptOffer": [{"name": "NotifyNewContract", "args": [CONTRACT]}],
    "RejectOffer": [{"name": "NotifyChange", "args": [2, 12, 0, 0, 0, 0]}],
    "CancelOffer": [{"name": "NotifyChange", "args": [3, 12, 0, 0, 0, 0]}],
    "CancelContract": [{"name": "NotifyBpChange", "args": [4, 900, 1, 2, 3, 4]}],
    "TokenSearch": [{"name": "NotifyTokenSearch", "args": [[{"m_CityId": 78, "m_Distance": 1500,
      "m_CityTokens": [1, 2, 15]}], ERR]}],
    "AllocateToken": [{"name": "NotifyAllocateToken", "args": [ERR]}],
    "GetCityAllocated": [{"name": "NotifyCityAllocated", "args": [[{"m_iCityId": 77, "m_iGpId": 3,
      "m_vTokenAmount": [10, 20]}], ERR]}],
    "InitBlueprints": [{"name": "NotifyInitBlueprints", "args": [[{"m_iId": 30, "m_strAlias": "Tower",
      "m_bIsMega": true, "m_vPhases": [{"m_iPhaseNb": 1, "m_vCost": [{"m_iTokenId": 4, "m_iTotalAmount": 500}]}]}]]}],
    "GetPlayerBlueprints": [{"name": "NotifyPlayerBlueprints", "args": [[30, 31], ERR]}],
    "GetGpProgress": [{"name": "NotifyGpProgress", "args": [[{"m_iGpCityId": 40, "m_iProgress": 45,
      "m_vTokenProgress": [{"m_iTokenId": 4, "m_iNeeded": 500, "m_iAlreadySent": 120}]}], ERR]}],
    "PoseGp": [{"name": "NotifyPoseGp", "args": [77, 3, 40, ERR]}],
    "DeleteGp": [{"name": "NotifyDeleteGp", "args": [ERR]}]
  }
}]==]

local function scenario()
	return (SCENARIO:gsub("CONTRACT", CONTRACT):gsub("ERR", ERR))
end

local T = "vknEContainer_vkTradingService_"

-- Each request with its arguments, the notification that answers it and what
-- the script reads from that answer.
local ROWS = {
	{ "InitClient", {}, "NotifyInitClient", function(r)
		eq(2, r.m_TokenList:size())
		eq("wood", r.m_TokenList[0].m_strAlias)
		eq(-3, r.m_TokenList[0].m_ImportPrice)
		eq("stone", r.m_TokenList[1].m_strAlias)
	end },
	{ "SetCityProd", { 7, function() return ints(4, 5) end, 1, 2, 3, 4 }, "NotifySetCityProd", function(r)
		eq(2, r.m_Error.m_nCode)
		eq("done", r.m_Error.m_strMsg)
	end },
	{ "GetCityTokens", { 12 }, "NotifyCityTokens", function(r)
		eq(12, r.m_CityTokens.m_iCityId)
		eq(1000, r.m_CityTokens.m_FreightCapacity)
		eq(250, r.m_CityTokens.m_TokenList[0].m_iProduction)
		eq("done", r.m_Error.m_strMsg)
	end },
	{ "GetCityContracts", { 12 }, "NotifyCityContracts", function(r)
		eq(2, r.m_Contracts:size())
		eq("4 100", list_of(r.m_Contracts[1].m_Tokens))
		eq(900, r.m_Contracts[1].m_iContractId)
	end },
	{ "GetTokenPriceHistory", { 5, 48 }, "NotifyTokenPriceHistory", function(r)
		eq(1766000000, r.m_PriceList[0].m_iSecSince1970)
		eq(0.5, r.m_PriceList[0].m_iUnitPrice)
		eq(5, r.m_TokenId)
		eq(2, r.m_iPlanetId)
	end },
	{ "GetUnboundContracts", { 3 }, "NotifyUnboundContracts", function(r)
		eq(3, r.m_iTokenType)
		eq(78, r.m_Contracts[0].m_iDestCityId)
	end },
	{ "SendOffer", { contract }, "NotifyNewOffer", function(r)
		eq(12, r.m_Offer.m_iId)
		eq("a", r.m_Offer.m_CreationDate)
	end },
	{ "AcceptOffer", { 12, 77 }, "NotifyNewContract", function(r)
		eq("b", r.m_Offer.m_EndDate)
	end },
	{ "RejectOffer", { 12 }, "NotifyChange", function(r)
		eq(2, r.m_Code)
		eq(12, r.m_ObjectId)
	end },
	{ "CancelOffer", { 12 }, "NotifyChange", function(r)
		eq(3, r.m_Code)
	end },
	{ "CancelContract", { 900 }, "NotifyBpChange", function(r)
		eq(900, r.m_ObjectId)
		eq(4, r.m_Param4)
	end },
	{ "TokenSearch", { function() return ints(1, 2) end, 9, 77 }, "NotifyTokenSearch", function(r)
		eq(1500, r.m_ResultList[0].m_Distance)
		eq("1 2 15", list_of(r.m_ResultList[0].m_CityTokens))
	end },
	{ "AllocateToken", { allocations }, "NotifyAllocateToken", function(r)
		eq(2, r.m_Error.m_nCode)
	end },
	{ "GetCityAllocated", { 77 }, "NotifyCityAllocated", function(r)
		eq("10 20", list_of(r.m_CityTokens[0].m_vTokenAmount))
	end },
	{ "InitBlueprints", {}, "NotifyInitBlueprints", function(r)
		local bp = r.m_Blueprints[0]
		eq("Tower", bp.m_strAlias)
		eq(true, bp.m_bIsMega)
		eq(500, bp.m_vPhases[0].m_vCost[0].m_iTotalAmount)
	end },
	{ "GetPlayerBlueprints", {}, "NotifyPlayerBlueprints", function(r)
		eq("30 31", list_of(r.m_Blueprints))
	end },
	{ "GetGpProgress", {}, "NotifyGpProgress", function(r)
		eq(45, r.m_GpProgressList[0].m_iProgress)
		eq(120, r.m_GpProgressList[0].m_vTokenProgress[0].m_iAlreadySent)
	end },
	{ "PoseGp", { 77, 3, 30 }, "NotifyPoseGp", function(r)
		eq(77, r.m_iCityId)
		eq(3, r.m_iSimId)
		eq(40, r.m_iGpId)
	end },
	{ "DeleteGp", { 77, 3 }, "NotifyDeleteGp", function(r)
		eq("done", r.m_Error.m_strMsg)
	end },
}

case("every_request_is_answered_by_the_peer", function()
	eq(19, #ROWS)
	local c = peer_connection(scenario())
	local t = c:Trading()

	-- unasked, request id 0, popped by type
	local offer = waitfor(function() return c:PopMessageWithType(netapi[T .. "NotifyNewOffer"]) end, "the offer")
	eq(0, offer:GetRequestID())
	eq(97, offer:GetType())
	eq(900, offer.m_Offer.m_iContractId)
	netapi.delete_vkTradingService_NotifyNewOffer_data_t(offer)
	local change = waitfor(function() return c:PopMessageWithType(netapi[T .. "NotifyChange"]) end, "the change")
	eq(99, change:GetType())
	eq(0, change:GetRequestID())
	eq(6, change.m_Param4)
	netapi.delete_vkTradingService_NotifyChange_data_t(change)

	local ids = {}
	for i, row in ipairs(ROWS) do
		local args = {}
		for k, a in ipairs(row[2]) do
			args[k] = type(a) == "function" and a() or a
		end
		ids[i] = t[row[1]](t, unpack(args, 1, #row[2]))
		if i > 1 then
			eq(ids[i - 1] + 1, ids[i], "ids rise by one")
		end
		local r = answer(c, ids[i], netapi[T .. row[3]])
		row[4](r)
		netapi["delete_vkTradingService_" .. row[3] .. "_data_t"](r)
	end
	eq(0, c:GetMessageCount())

	-- each request reached the peer with its arguments, in the order made
	local entries = peer_log(19)
	for i, row in ipairs(ROWS) do
		eq(row[1], entries[i].name)
		eq(ids[i], entries[i].header.request_id)
		eq(5, entries[i].header.service)
		eq(0, entries[i].seq)
		eq(1, entries[i].message_type)
	end
	local prod = entries[2].args
	eq(7, prod._CityId)
	eq(2, #prod._vTokens)
	eq(5, prod._vTokens[2])
	eq(4, prod._iAir)
	eq(12, entries[3].args._CityId)
	eq("4 100 5 -1", table.concat(entries[7].args._Offer.m_Tokens, " "))
	eq(900, entries[7].args._Offer.m_iContractId)
	eq(77, entries[13].args._AllocList[1].m_iCityId)
	eq("10 0 20", table.concat(entries[13].args._AllocList[1].m_vTokenAmount, " "))
	eq(30, entries[18].args._iBpId)
	c:Disconnect()
end)

case("the_error_field_is_a_reference_into_the_record", function()
	local c = peer_connection(scenario())
	local id = c:Trading():SetCityProd(7, ints(), 1, 2, 3, 4)
	local r = answer(c, id, netapi[T .. "NotifySetCityProd"])
	local e = r.m_Error
	e.m_nCode = 41
	e.m_strMsg = "changed"
	eq(41, r.m_Error.m_nCode, "changed through the reference")
	eq("changed", r.m_Error.m_strMsg)
	e = nil
	collectgarbage()
	eq(41, r.m_Error.m_nCode, "collecting the reference leaves the record")
	local own = netapi.traError()
	own.m_nCode = 3
	r.m_Error = own
	own.m_nCode = 4
	eq(3, r.m_Error.m_nCode, "a setter copies")
	netapi.delete_vkTradingService_NotifySetCityProd_data_t(r)
	c:Disconnect()
end)

case("a_request_after_a_login_request_that_returned_5_gives_6", function()
	local c = idle_connection()
	eq(1, c:Trading():InitClient(), "the first request of the process")
	c:Chat():Who()
	c:SimNet():InitAchievements()
	c:Trading():GetGpProgress()
	eq(5, c:Login():Logout())
	eq(6, c:Trading():GetCityTokens(1))
end)

-- GetCityTokens' city id as the peer receives it.
cases("city_id_conversions", {
	{ "12", 12 },
	{ 12.9, 12 },
	{ -12.9, -12 },
	{ 7, 7, "extra" },
}, function(row)
	local c = peer_connection("{}")
	local id = c:Trading():GetCityTokens(row[1], row[3])
	local entry = peer_log(1)[1]
	eq("GetCityTokens", entry.name)
	eq(id, entry.header.request_id)
	eq(row[2], entry.args._CityId)
	c:Disconnect()
end)

cases("methods_refuse_and_consume_no_id", {
	{ function(t) return t:GetCityTokens("twelve") end, "argument 2 incorrect/missing" },
	{ function(t) return t:GetCityTokens() end, "argument 2 incorrect/missing" },
	{ function(t) return t:SendOffer(nil) end, "argument 2 incorrect/missing" },
	{ function(t) return t:SendOffer(netapi.traError()) end,
		"Error in vkTradingService_SendOffer, expected a traTokenContract * at argument number 2\n" },
	{ function() return netapi.vkTradingService_SetCityProd(netapi.traError(), 1, nil, 1, 2, 3, 4) end,
		"argument 3 incorrect/missing" },
	{ function(t) return t:SetCityProd(1, netapi.traTokenDescVector(), 1, 2, 3, 4) end,
		"Error in vkTradingService_SetCityProd, expected a " .. INT_NAME .. " at argument number 3\n" },
	{ function(t) return t:SetCityProd(1, ints(), 1, 2, 3) end, "argument 7 incorrect/missing" },
	{ function(t) return t:TokenSearch(ints(), "x", 1) end, "argument 3 incorrect/missing" },
	{ function(t) return t:AllocateToken(netapi.traTokenAllocation()) end,
		"Error in vkTradingService_AllocateToken, expected a std::vector<traTokenAllocation > * at argument number 2\n" },
	{ function(t) return netapi.vkTradingService_InitClient(netapi.vkLoginService) end, "argument 1 incorrect/missing" },
	{ function() return netapi.vkTradingService_InitClient(netapi.traError()) end,
		"Error in vkTradingService_InitClient, expected a vkTradingService * at argument number 1\n" },
}, function(row)
	local c = idle_connection()
	local t = c:Trading()
	local before = t:InitClient()
	eq(row[2], error_of(row[1], t))
	eq(before + 1, t:InitClient(), "no id used by the failed call")
end)

-- ---- notification classes ----

local NOTES = {
	{ "NotifyInitClient", 91, { "m_TokenList" } },
	{ "NotifySetCityProd", 92, { "m_Error" } },
	{ "NotifyCityTokens", 93, { "m_CityTokens", "m_Error" } },
	{ "NotifyCityContracts", 94, { "m_Contracts", "m_Error" } },
	{ "NotifyUnboundContracts", 95, { "m_iTokenType", "m_Contracts", "m_Error" } },
	{ "NotifyTokenPriceHistory", 96, { "m_PriceList", "m_TokenId", "m_iPlanetId", "m_Error" } },
	{ "NotifyNewOffer", 97, { "m_Offer" } },
	{ "NotifyNewContract", 98, { "m_Offer" } },
	{ "NotifyChange", 99, { "m_Code", "m_ObjectId", "m_Param1", "m_Param2", "m_Param3", "m_Param4" } },
	{ "NotifyBpChange", 100, { "m_Code", "m_ObjectId", "m_Param1", "m_Param2", "m_Param3", "m_Param4" } },
	{ "NotifyTokenSearch", 101, { "m_ResultList", "m_Error" } },
	{ "NotifyAllocateToken", 102, { "m_Error" } },
	{ "NotifyCityAllocated", 103, { "m_CityTokens", "m_Error" } },
	{ "NotifyInitBlueprints", 104, { "m_Blueprints" } },
	{ "NotifyGpProgress", 105, { "m_GpProgressList", "m_Error" } },
	{ "NotifyPlayerBlueprints", 106, { "m_Blueprints", "m_Error" } },
	{ "NotifyPoseGp", 107, { "m_iCityId", "m_iSimId", "m_iGpId", "m_Error" } },
	{ "NotifyDeleteGp", 108, { "m_Error" } },
}
-- The Lua class of each non-number field.
local FIELD_CLASS = {
	m_TokenList = "traTokenDescVector", m_Error = "traError", m_CityTokens = "traCityTokenSet",
	m_Contracts = "traTokenContractVector", m_PriceList = "traTokenPriceHistoryVector", m_Offer = "traTokenContract",
	m_ResultList = "traTokenSearchResultVector", m_Blueprints = "bpDescVector", m_GpProgressList = "gpProjectVector",
}
local FIELD_CLASS_OF = {
	NotifyCityAllocated = { m_CityTokens = "traTokenAllocationVector" },
	NotifyPlayerBlueprints = { m_Blueprints = "IntVector" },
}

local function field_class(note, field)
	return (FIELD_CLASS_OF[note] or {})[field] or FIELD_CLASS[field]
end

case("each_class_registers_its_functions_and_type_ids_are_distinct", function()
	local expected = {}
	local function want(name)
		expected[name] = true
	end
	for i, row in ipairs(ROWS) do
		want("vkTradingService_" .. row[1])
		eq(71 + i, netapi[T .. row[1]], row[1])
	end
	want("new_vkTradingService")
	want("delete_vkTradingService")
	local seen = {}
	for _, n in ipairs(NOTES) do
		local cls = "vkTradingService_" .. n[1] .. "_data_t"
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
		eq("function", type(netapi[cls]), cls)
	end
	local found = 0
	for name, value in pairs(netapi) do
		local class = name == "vkTradingService" or name:find("^vkTradingService_Notify%w+_data_t$")
		if type(value) == "function" and name:find("vkTradingService", 1, true) and not class then
			eq(true, expected[name], "an unexpected function " .. name)
			found = found + 1
		end
	end
	local count = 0
	for _ in pairs(expected) do
		count = count + 1
	end
	eq(count, found)
	eq(71, netapi.___VKTRADINGSERVICE_START)
	eq(109, netapi.___VKTRADINGSERVICE_END)
end)

-- The value each constructor argument takes: numbers, or a fresh object of the field's class.
local function ctor_args(n)
	local args = {}
	for i, f in ipairs(n[3]) do
		local cls = field_class(n[1], f)
		args[i] = cls and netapi[cls]() or (i * 10 + 1)
	end
	return args
end

cases("notification_constructors_copy_their_fields", NOTES, function(n)
	local cls = "vkTradingService_" .. n[1] .. "_data_t"
	local args = ctor_args(n)
	local r = netapi[cls](unpack(args, 1, #n[3]))
	eq(n[2], r:GetType())
	eq(0, r:GetRequestID())
	for i, f in ipairs(n[3]) do
		local cls2 = field_class(n[1], f)
		if cls2 then
			eq("userdata", type(r[f]), f)
			-- the record holds its own copy: changing the argument leaves it
			if cls2 == "traError" then
				args[i].m_nCode = 9
				eq(0, r[f].m_nCode)
			end
		else
			eq(i * 10 + 1, r[f], f)
			r[f] = -12.9
			eq(-12, r[f], f)
		end
	end
	netapi["delete_" .. cls](r)
end)

case("notify_change_constructor_and_deletes_of_nil", function()
	local r = netapi.new_vkTradingService_NotifyChange_data_t(1, 2, 3, 4, 5, 6)
	eq(0, r:GetRequestID())
	eq(6, r.m_Param4)
	eq(1, r.m_Code)
	eq(99, netapi.vkTradingService_NotifyChange_data_t_GetType(r))
	eq(0, select("#", netapi.delete_vkTradingService_NotifySetCityProd_data_t(nil)))
	eq(0, select("#", netapi.vkTradingService_NotifyChange_data_t_m_Param4_set(nil, 3)))
	eq("argument 2 incorrect/missing", error_of(netapi.new_vkTradingService_NotifyChange_data_t, 1, "b", 3, 4, 5, 6))
	eq("argument 1 incorrect/missing", error_of(netapi.new_vkTradingService_NotifySetCityProd_data_t, nil))
	eq("Error in new_vkTradingService_NotifyCityTokens_data_t, expected a traCityTokenSet * at argument number 1\n",
		error_of(netapi.new_vkTradingService_NotifyCityTokens_data_t, netapi.traError(), netapi.traError()))
end)

case("the_connections_service_object_cannot_be_deleted", function()
	local c = idle_connection()
	local t = c:Trading()
	local first = t:InitClient()
	eq("delete_vkTradingService: the object belongs to native code and is not deleted",
		error_of(netapi.delete_vkTradingService, t))
	eq(first + 1, c:Trading():InitClient(), "the service still queues")
	eq(0, select("#", netapi.delete_vkTradingService(nil)))
end)
