-- The trading records seen from scripts: token descriptions, city token sets,
-- contracts, offers, searches, allocations, price points, blueprints and great
-- projects, the two plain blueprint records, their lists and the token-id bounds.

local INT_NAME = "std::vector<int > *|std::vector<int32_t > *"
local GET_ERROR = "BIND_IndexError:in vector::__getitem__()"
local SET_ERROR = "BIND_IndexError:in vector::__setitem__()"

local function ints(...)
	return numbers("IntVector", ...)
end

local RECORDS = {
	traTokenDesc = { "m_iId", "m_strAlias", "m_Transport", "m_ExportPrice", "m_ImportPrice" },
	traError = { "m_nCode", "m_strMsg" },
	traTokenUsage = { "m_iTokenId", "m_iProduction", "m_iContracts", "m_iAllocToProjects" },
	traCityTokenSet = { "m_iCityId", "m_TokenList", "m_FreightCapacity", "m_UsedFreight", "m_PassengerCapacity",
		"m_UsedPassenger" },
	traTokenContract = { "m_iId", "m_iSourceCityId", "m_iDestCityId", "m_iState", "m_Tokens", "m_CreationDate",
		"m_EndDate", "m_iContractId" },
	traUnboundContract = { "m_iId", "m_bIsSell", "m_iSourceCityId", "m_iTokenId", "m_iAmount", "m_iTotalPrice",
		"m_CreationDate", "m_EndDate" },
	traOfferAnswer = { "m_iId", "m_iOfferId", "m_iState", "m_iCityId" },
	traTokenSearchResult = { "m_CityId", "m_Distance", "m_CityTokens" },
	traTokenAllocation = { "m_iCityId", "m_iGpId", "m_vTokenAmount" },
	traTokenPriceHistory = { "m_iSecSince1970", "m_iUnitPrice" },
	bpPhaseToken = { "m_iTokenId", "m_iTotalAmount", "m_iMaxAmountDay" },
	bpPhase = { "m_iPhaseNb", "m_vCost" },
	bpDesc = { "m_iId", "m_iGpId", "m_strAlias", "m_bIsMega", "m_vPhases", "m_iBpType" },
	bpPlayer = { "m_iBpId", "m_iPlayerId", "m_strEndDate" },
	gpTokenPhaseState = { "m_iTokenId", "m_iNeeded", "m_iAlreadySent" },
	gpProject = { "m_iGpCityId", "m_iBpType", "m_iCityId", "m_iProgress", "m_iCurPhase", "m_vTokenProgress" },
}
local PLAINS = {
	bpInternalDesc = { "m_iId", "m_strAlias", "m_iRareness", "m_iWeight", "m_bIsMega", "m_iType" },
	bpInternalPlayer = { "m_iId", "m_fEdLevel" },
}
local VECTORS = {
	traTokenDescVector = "traTokenDesc",
	traTokenUsageVector = "traTokenUsage",
	traCityTokenSetVector = "traCityTokenSet",
	traTokenContractVector = "traTokenContract",
	traUnboundContractVector = "traUnboundContract",
	traOfferAnswerVector = "traOfferAnswer",
	traTokenSearchResultVector = "traTokenSearchResult",
	traTokenAllocationVector = "traTokenAllocation",
	traTokenPriceHistoryVector = "traTokenPriceHistory",
	bpDescVector = "bpDesc",
	gpProjectVector = "gpProject",
	gpTokenPhaseStateVector = "gpTokenPhaseState",
	bpPhaseVector = "bpPhase",
	bpPhaseTokenVector = "bpPhaseToken",
}
-- Record classes of each Part with the count of module functions it gives them.
local TRADING = { "traTokenDesc", "traError", "traTokenUsage", "traCityTokenSet", "traTokenContract",
	"traUnboundContract", "traOfferAnswer", "traTokenSearchResult", "traTokenAllocation", "traTokenPriceHistory" }
local BLUEPRINT_COUNTS = { bpPhaseToken = 17, bpPhase = 13, bpDesc = 29, bpPlayer = 17, gpTokenPhaseState = 17,
	gpProject = 29, bpInternalDesc = 14, bpInternalPlayer = 6 }

case("each_class_registers_exactly_its_wrappers", function()
	local classes, fields = check_class_wrappers(RECORDS, VECTORS, PLAINS)
	eq(16, classes)
	local trading = 0
	for _, class in ipairs(TRADING) do
		trading = trading + 4 * #RECORDS[class] + 5
	end
	eq(230, trading, "the trading record classes' count")
	eq(25, 4 * #RECORDS.traTokenDesc + 5)
	for class, count in pairs(BLUEPRINT_COUNTS) do
		local n = RECORDS[class] and 4 * #RECORDS[class] + 5 or 2 * #PLAINS[class] + 2
		eq(count, n, class)
	end
	eq(4 * fields + 5 * classes, 230 + 122, "the records with flags")
end)

-- ---- defaults ----

cases("construction_values", {
	{ "traTokenDesc", "m_iId", 0 }, { "traTokenDesc", "m_strAlias", "" }, { "traTokenDesc", "m_Transport", 0 },
	{ "traTokenDesc", "m_ExportPrice", 0 }, { "traTokenDesc", "m_ImportPrice", 0 },
	{ "traTokenPriceHistory", "m_iUnitPrice", 0 }, { "traCityTokenSet", "m_TokenList", 0 },
	{ "traTokenContract", "m_Tokens", 0 }, { "traTokenContract", "m_EndDate", "" },
	{ "traUnboundContract", "m_bIsSell", 0 }, { "traTokenSearchResult", "m_CityTokens", 0 },
	{ "traTokenAllocation", "m_vTokenAmount", 0 }, { "bpDesc", "m_iId", 0 }, { "bpDesc", "m_iGpId", 0 },
	{ "bpDesc", "m_strAlias", "" }, { "bpDesc", "m_bIsMega", false }, { "bpDesc", "m_vPhases", 0 },
	{ "bpDesc", "m_iBpType", 0 }, { "bpPhase", "m_vCost", 0 }, { "gpProject", "m_vTokenProgress", 0 },
	{ "bpPlayer", "m_strEndDate", "" },
}, function(row)
	for _, make in ipairs({ netapi[row[1]], netapi["new_" .. row[1]] }) do
		local r = make(1, "ignored")
		local v = r[row[2]]
		if type(v) == "userdata" then
			v = v:size()
		end
		eq(row[3], v, row[2])
		eq(false, r.__isset[row[2]], "flag of " .. row[2])
	end
end)

case("plain_records", function()
	local d = netapi.bpInternalDesc()
	for field, value in pairs({ m_iId = 0, m_strAlias = "", m_iRareness = 0, m_iWeight = 0, m_bIsMega = false,
		m_iType = 0 }) do
		eq(value, d[field], field)
	end
	local p = netapi.new_bpInternalPlayer()
	eq(0, p.m_iId)
	eq(0, p.m_fEdLevel)
	eq(nil, d.__isset, "no flags")
	eq(nil, p.__isset)
	eq(nil, netapi.bpInternalDesc___isset)
	eq(nil, netapi.bpInternalDesc___isset_get)
	eq(nil, netapi.new_bpInternalDesc___isset)
	eq(expected_type("bpDesc_m_iId_get", "bpDesc *", 1), error_of(netapi.bpDesc_m_iId_get, d))
	eq(expected_type("bpInternalDesc_m_iId_get", "bpInternalDesc *", 1),
		error_of(netapi.bpInternalDesc_m_iId_get, netapi.bpDesc()))
	eq("argument 2 incorrect/missing", error_of(netapi.bpInternalDesc_m_bIsMega_set, d, 1))
	d.m_bIsMega = true
	eq(true, d.m_bIsMega)
	d.m_strAlias = "a\0b"
	eq("a\0b", d.m_strAlias)
	eq(0, select("#", netapi.delete_bpInternalDesc(nil)))
	netapi.delete_bpInternalPlayer(p)
	eq("argument 1 incorrect/missing", error_of(netapi.bpInternalPlayer_m_iId_get, p), "a deleted record is gone")
end)

-- ---- numbers, strings and booleans by field kind ----

-- class, field, value written, value read
cases("number_field_takes", {
	{ "traTokenDesc", "m_iId", "12", 12 },
	{ "traTokenDesc", "m_iId", 12.9, 12 },
	{ "traTokenDesc", "m_iId", -12.9, -12 },
	{ "traTokenDesc", "m_ExportPrice", 3.9, 3 },
	{ "traTokenDesc", "m_ExportPrice", -3.9, -3 },
	{ "traUnboundContract", "m_bIsSell", 1, 1 },
	{ "traUnboundContract", "m_bIsSell", -7.5, -7 },
	{ "traTokenPriceHistory", "m_iUnitPrice", 2.5, 2.5 },
	{ "traTokenPriceHistory", "m_iUnitPrice", 0.1, 0.1 },
	{ "bpInternalDesc", "m_iId", -1, 4294967295 },
	{ "bpInternalDesc", "m_iId", 4294967296, 0 },
	{ "bpInternalDesc", "m_iId", 4294967295, 4294967295 },
	{ "bpInternalDesc", "m_iId", -2.9, 4294967294 },
	{ "bpInternalDesc", "m_iId", "7", 7 },
	{ "bpInternalDesc", "m_iRareness", 2147483648, 2147483648 },
	{ "bpInternalDesc", "m_iWeight", 4294967297.5, 1 },
	{ "bpInternalDesc", "m_iType", -4294967295, 1 },
	{ "bpInternalPlayer", "m_iId", -1, 4294967295 },
	{ "bpInternalPlayer", "m_fEdLevel", 0.1, 0.10000000149011612 },
	{ "bpInternalPlayer", "m_fEdLevel", 1.5, 1.5 },
	{ "bpInternalPlayer", "m_fEdLevel", "0.1", 0.10000000149011612 },
	{ "bpInternalPlayer", "m_fEdLevel", 16777217, 16777216 },
	{ "bpInternalPlayer", "m_fEdLevel", 1e300, math.huge },
	{ "bpInternalPlayer", "m_fEdLevel", -1e300, -math.huge },
}, function(row)
	local r = netapi[row[1]]()
	r[row[2]] = row[3]
	eq(row[4], r[row[2]])
	eq(row[4], netapi[row[1] .. "_" .. row[2] .. "_get"](r), "the module getter agrees")
	if PLAINS[row[1]] == nil then
		eq(false, r.__isset[row[2]], "a setter leaves the flag")
	end
end)

case("strings_keep_every_byte", function()
	local d = netapi.traTokenDesc()
	d.m_strAlias = "wood\0pulp"
	eq("wood\0pulp", d.m_strAlias)
	eq(9, #netapi.traTokenDesc_m_strAlias_get(d))
	netapi.traTokenDesc_m_strAlias_set(d, 12)
	eq("12", d.m_strAlias)
	local c = netapi.traTokenContract()
	c.m_CreationDate = "\0"
	eq("\0", c.m_CreationDate)
end)

-- Argument tests, each before any conversion: a call and the text it raises.
cases("refusals", {
	{ function() netapi.traTokenDesc().m_iId = "abc" end, "argument 2 incorrect/missing" },
	{ function() netapi.traTokenDesc_m_iId_set(netapi.traTokenDesc()) end, "argument 2 incorrect/missing" },
	{ function() return netapi.traTokenDesc_m_iId_get() end, "argument 1 incorrect/missing" },
	{ function() return netapi.traTokenDesc_m_iId_get(5) end, "argument 1 incorrect/missing" },
	{ function() netapi.traTokenDesc_m_iId_set(5, 7) end, "argument 1 incorrect/missing" },
	{ function() netapi.traTokenDesc_m_iId_set(netapi.traError(), "x") end, "argument 2 incorrect/missing" },
	{ function() netapi.bpDesc_m_vPhases_set(netapi.traError(), 5) end, "argument 2 incorrect/missing" },
	{ function() return netapi.traTokenDesc_m_iId_get(netapi.traError()) end,
		expected_type("traTokenDesc_m_iId_get", "traTokenDesc *", 1) },
	{ function() netapi.traUnboundContract().m_bIsSell = true end, "argument 2 incorrect/missing" },
	{ function() netapi.bpDesc().m_bIsMega = 1 end, "argument 2 incorrect/missing" },
	{ function() netapi.bpDesc().m_bIsMega = nil end, "argument 2 incorrect/missing" },
	{ function() netapi.traTokenDesc().__isset.m_iId = 1 end, "argument 2 incorrect/missing" },
	{ function() netapi.traCityTokenSet_m_TokenList_set(netapi.traCityTokenSet(), ints(1)) end,
		expected_type("traCityTokenSet_m_TokenList_set", "std::vector<traTokenUsage > *", 2) },
	{ function() netapi.traCityTokenSet_m_TokenList_set(netapi.traCityTokenSet(), 5) end,
		"argument 2 incorrect/missing" },
	{ function() netapi.traTokenContract_m_Tokens_set(netapi.traTokenContract(), netapi.traTokenUsageVector()) end,
		expected_type("traTokenContract_m_Tokens_set", INT_NAME, 2) },
	{ function() netapi.bpDesc_m_vPhases_set(netapi.bpDesc(), netapi.bpPhaseTokenVector()) end,
		expected_type("bpDesc_m_vPhases_set", "std::vector<bpPhase > *", 2) },
	{ function() return netapi.traTokenDesc___isset_m_iId_get(netapi.traTokenDesc()) end,
		expected_type("traTokenDesc___isset_m_iId_get", "traTokenDesc___isset *", 1) },
	{ function() return netapi.bpPhase___isset_m_vCost_get(netapi.bpDesc().__isset) end,
		expected_type("bpPhase___isset_m_vCost_get", "bpPhase___isset *", 1) },
}, function(row)
	eq(row[2], error_of(row[1]))
end)

case("extra_arguments_are_ignored_and_nil_objects_do_nothing", function()
	local d = netapi.traTokenDesc()
	netapi.traTokenDesc_m_iId_set(d, 4, "extra", {})
	eq(4, netapi.traTokenDesc_m_iId_get(d, 9))
	eq(0, select("#", netapi.traTokenDesc_m_iId_set(nil, 5)))
	eq(0, select("#", netapi.traCityTokenSet_m_TokenList_set(nil, netapi.traTokenUsageVector())))
	eq(0, select("#", netapi.delete_traTokenDesc(nil)))
	eq(0, select("#", netapi.delete_traTokenDesc___isset(nil)))
	eq(0, select("#", netapi.delete_bpPhaseVector(nil)))
	eq(0, select("#", netapi.delete_traTokenDescVector(nil)))
end)

-- ---- flags and references ----

case("flags_are_references_into_the_record", function()
	local d = netapi.traTokenDesc()
	d.m_iId = 5
	eq(false, d.__isset.m_iId, "storing a value leaves its flag")
	local a, b = d.__isset, d.__isset
	eq(false, a == b, "two reads give two values")
	a.m_iId = true
	eq(true, d.__isset.m_iId, "set through a reference")
	eq(true, b.m_iId)
	netapi.traTokenDesc___isset_m_strAlias_set(b, true)
	eq(true, netapi.traTokenDesc___isset_m_strAlias_get(d.__isset))
	local own = netapi.traTokenDesc___isset()
	for _, f in ipairs(RECORDS.traTokenDesc) do
		eq(false, own[f], f)
	end
	local bp = netapi.bpDesc()
	bp.m_iId = 3
	eq(false, bp.__isset.m_iId)
	bp.__isset.m_vPhases = true
	eq(true, bp.__isset.m_vPhases, "a second reference sees the flag")
	d.__isset = own
	eq(true, d.__isset.m_iId, "__isset has no setter")
	a = nil
	collectgarbage()
	eq(5, d.m_iId, "collecting a reference leaves the record")
end)

case("list_fields_are_references_and_setters_copy", function()
	local c = netapi.traTokenContract()
	local source = ints(1, 2, 3)
	c.m_Tokens = source
	source:push_back(9)
	eq("1 2 3", list_of(c.m_Tokens), "the setter copied")
	c.m_Tokens:push_back(4)
	eq("1 2 3 4", list_of(c.m_Tokens), "pushed through the reference")
	netapi.traTokenContract_m_Tokens_set(c, c.m_Tokens)
	eq("1 2 3 4", list_of(c.m_Tokens), "a list given to itself stays")
	c.m_Tokens = nil
	netapi.traTokenContract_m_Tokens_set(c, nil)
	eq("1 2 3 4", list_of(c.m_Tokens), "nil changes nothing")
	eq(false, c.__isset.m_Tokens)
	local s = netapi.traCityTokenSet()
	local view = s.m_TokenList
	local u = netapi.traTokenUsage()
	u.m_iTokenId = 4
	view:push_back(u)
	view = nil
	collectgarbage()
	eq(1, s.m_TokenList:size(), "the record keeps what the reference pushed")
	eq(4, s.m_TokenList[0].m_iTokenId)
	netapi.traCityTokenSet_m_TokenList_set(s, s.m_TokenList)
	eq(1, s.m_TokenList:size())
	local r = netapi.traTokenSearchResult()
	r.m_CityTokens:push_back(15)
	eq("15", list_of(r.m_CityTokens))
	local a = netapi.traTokenAllocation()
	netapi.traTokenAllocation_m_vTokenAmount_set(a, ints(10, 0, 20))
	eq("10 0 20", list_of(a.m_vTokenAmount))
end)

case("blueprints_copy_their_phases_whole", function()
	local cost = netapi.bpPhaseToken()
	cost.m_iTokenId = 4
	cost.__isset.m_iTokenId = true
	local phase = netapi.bpPhase()
	phase.m_iPhaseNb = 1
	phase.m_vCost:push_back(cost)
	local bp = netapi.bpDesc()
	bp.m_vPhases:push_back(phase)
	eq(1, bp.m_vPhases:size(), "a push onto the reference adds a phase")
	phase.m_iPhaseNb = 9
	eq(1, bp.m_vPhases[0].m_iPhaseNb, "a copy was pushed")
	local phases = netapi.bpPhaseVector(2, phase)
	netapi.bpDesc_m_vPhases_set(bp, phases)
	phases:clear()
	eq(2, bp.m_vPhases:size(), "the setter copied the vector")
	eq(true, bp.m_vPhases[1].m_vCost[0].__isset.m_iTokenId, "down to the last cost's flags")
	local list = netapi.bpDescVector()
	list:push_back(bp)
	local copy = list[0]
	copy.m_vPhases:push_back(netapi.bpPhase())
	eq(2, list[0].m_vPhases:size(), "a copy read out leaves the element")
	list:__setitem(0, copy)
	eq(3, list[0].m_vPhases:size(), "until stored back")
	local other = netapi.bpDescVector(list)
	other:push_back(bp)
	eq(1, list:size())
	copy.m_vPhases:clear()
	other:__setitem(0, copy)
	eq(3, list[0].m_vPhases:size(), "the copied list's element is its own")
	local p = netapi.gpProject()
	local st = netapi.gpTokenPhaseState()
	st.m_iNeeded = 500
	p.m_vTokenProgress:push_back(st)
	for _, f in ipairs(RECORDS.gpProject) do
		p.__isset[f] = true
	end
	local projects = netapi.gpProjectVector(1, p)
	local out = projects:front()
	eq(500, out.m_vTokenProgress[0].m_iNeeded)
	for _, f in ipairs(RECORDS.gpProject) do
		eq(true, out.__isset[f], f)
	end
end)

-- ---- lists ----

-- A record of the list's element class with one number field set, and that field.
local ELEMENT_FIELD = {
	traTokenDesc = "m_iId", traTokenUsage = "m_iTokenId", traCityTokenSet = "m_iCityId",
	traTokenContract = "m_iId", traUnboundContract = "m_iId", traOfferAnswer = "m_iId",
	traTokenSearchResult = "m_CityId", traTokenAllocation = "m_iCityId", traTokenPriceHistory = "m_iSecSince1970",
	bpDesc = "m_iId", gpProject = "m_iGpCityId", gpTokenPhaseState = "m_iTokenId", bpPhase = "m_iPhaseNb",
	bpPhaseToken = "m_iTokenId",
}
local function element(class, value)
	local e = netapi[class]()
	e[ELEMENT_FIELD[class]] = value
	e.__isset[ELEMENT_FIELD[class]] = true
	return e
end
-- Another class for each list's refusals.
local function stranger(class)
	return class == "traError" and netapi.traTokenDesc() or netapi.traError()
end

local VECTOR_ROWS = {}
for v, e in pairs(VECTORS) do
	VECTOR_ROWS[#VECTOR_ROWS + 1] = { v, e }
end
table.sort(VECTOR_ROWS, function(a, b) return a[1] < b[1] end)

cases("list_constructor_forms", VECTOR_ROWS, function(row)
	local V, E = row[1], row[2]
	local f = ELEMENT_FIELD[E]
	for _, make in ipairs({ netapi[V], netapi["new_" .. V] }) do
		local empty = make()
		eq(0, empty:size())
		eq(true, empty:empty())
		local three = make(3)
		eq(3, three:size())
		eq(0, three[2][f])
		eq(false, three[2].__isset[f])
		eq(3, make("3"):size(), "a numeric string")
		eq(2, make(2.9):size(), "truncated")
		eq(0, make(0):size())
		local filled = make(2, element(E, 7))
		eq(7, filled[1][f])
		eq(true, filled[1].__isset[f], "copies carry flags")
		local copy = make(filled)
		copy:push_back(element(E, 8))
		eq(2, filled:size(), "a copy is separate")
		eq(3, copy:size())
	end
	local text = "No matching function for overloaded 'new_" .. V .. "'"
	local other = V == "traTokenUsageVector" and netapi.traTokenDescVector() or netapi.traTokenUsageVector()
	for _, args in ipairs({ { element(E, 1) }, { nil }, { {} }, { 1, 2, 3 }, { other }, { true }, { "a" },
		{ 2, stranger(E) }, { "x", element(E, 1) } }) do
		eq(text, error_of(netapi[V], unpack(args, 1, table.maxn(args) == 0 and 1 or table.maxn(args))))
	end
end)

cases("list_indexes_and_errors", VECTOR_ROWS, function(row)
	local V, E = row[1], row[2]
	local f = ELEMENT_FIELD[E]
	local v = netapi[V]()
	for i = 1, 3 do
		v:push_back(element(E, i))
	end
	eq(1, v:__getitem(0)[f])
	eq(2, v:__getitem(1.7)[f])
	eq(2, v:__getitem("1")[f])
	eq(3, v:__getitem(2)[f])
	eq(3, v[2][f])
	eq(GET_ERROR, error_of(v.__getitem, v, 3))
	eq(GET_ERROR, error_of(v.__getitem, v, -1))
	eq(SET_ERROR, error_of(v.__setitem, v, -1, element(E, 9)))
	eq(SET_ERROR, error_of(v.__setitem, v, 3, element(E, 9)))
	eq("argument 2 incorrect/missing", error_of(v.__getitem, v, "a"))
	eq("argument 2 incorrect/missing", error_of(function() return v.foo end))
	eq("argument 2 incorrect/missing", error_of(v.push_back, v, nil))
	eq("argument 3 incorrect/missing", error_of(v.__setitem, v, 0))
	eq(expected_type(V .. "_push_back", E, 2), error_of(v.push_back, v, stranger(E)))
	eq(expected_type(V .. "___setitem", E, 3), error_of(v.__setitem, v, 0, stranger(E)))
	local other = V == "traTokenUsageVector" and netapi.traTokenDescVector() or netapi.traTokenUsageVector()
	eq(expected_type(V .. "_size", "std::vector<" .. E .. " > *", 1), error_of(netapi[V .. "_size"], other))
	eq("argument 1 incorrect/missing", error_of(netapi[V .. "_size"]))
	eq(3, v:size(), "failed calls changed nothing")
	local e = element(E, 5)
	e.__isset[f] = false
	v:__setitem(0, e)
	eq(5, v[0][f])
	eq(false, v[0].__isset[f], "the stored element's flags")
	e[f] = 6
	eq(5, v[0][f], "a copy was stored")
	local front = v:front()
	front[f] = 99
	eq(5, v[0][f], "front gives a copy")
	eq(3, v:back()[f])
	v:pop_back()
	eq(2, v:size())
	local max = v:max_size()
	for i = 1, 50 do
		v:push_back(e)
	end
	eq(max, v:max_size(), "max_size whatever the list holds")
	eq(max, netapi[V]():max_size())
	v:clear()
	eq(true, v:empty())
	for _, m in ipairs({ "front", "back", "pop_back" }) do
		eq("BIND_IndexError:in vector::" .. m .. "()", error_of(v[m], v), m)
		eq(0, v:size())
	end
	eq(SET_ERROR, error_of(v.__setitem, v, 0, e))
	eq(0, v:size(), "still empty")
	raises("attempt to get length", function() return #v end)
	netapi["delete_" .. V](v)
	eq("argument 1 incorrect/missing", error_of(netapi[V .. "_size"], v), "a deleted list is gone")
end)

-- A count converted as an index is: -1 asks for 4294967295 records.
cases("counts_beyond_the_limit_raise_before_allocating", VECTOR_ROWS, function(row)
	local V, E = row[1], row[2]
	raises("more than the vector may hold", netapi[V], -1)
	raises("more than the vector may hold", netapi[V], 4294967295, element(E, 1))
	raises("more than the vector may hold", netapi[V], 4294967295.5)
	local max = netapi[V]():max_size()
	raises("more than the vector may hold", netapi[V], max + 1)
end)

case("lists_of_the_records_of_a_token_set", function()
	local s = netapi.traCityTokenSet()
	local tokens = netapi.traTokenUsageVector(2)
	tokens[1].m_iProduction = 5
	eq(0, tokens[1].m_iProduction, "an element read out is a copy")
	local u = tokens[1]
	u.m_iProduction = 5
	tokens[1] = u
	eq(5, tokens[1].m_iProduction, "assigned by index")
	s.m_TokenList = tokens
	eq(5, s.m_TokenList[1].m_iProduction)
	local sets = netapi.traCityTokenSetVector()
	sets:push_back(s)
	eq(2, sets[0].m_TokenList:size(), "an element carries its list")
end)

-- ---- the token-id bounds and the list of the simulation service ----

case("token_id_bounds_are_read_only_variables", function()
	eq(0, netapi.traResourceType_INVALIDVALUE)
	eq(21, netapi.traResourceType_MAXVALUE)
	netapi.traResourceType_MAXVALUE = 5
	netapi.traResourceType_INVALIDVALUE = 5
	eq(21, netapi.traResourceType_MAXVALUE, "an assignment is ignored")
	eq(0, netapi.traResourceType_INVALIDVALUE)
	eq(nil, rawget(netapi, "traResourceType_MAXVALUE"))
	eq(21, netapi.traResourceType_MAXVALUE_get("ignored"))
	eq(0, netapi.traResourceType_INVALIDVALUE_get())
end)

case("multinational_list_forms_with_no_argument_and_a_count", function()
	eq(0, netapi.simMultinationalVector():size())
	eq(0, netapi.new_simMultinationalVector():size())
	local v = netapi.simMultinationalVector(3)
	eq(3, v:size())
	eq(0, v[2].m_iId)
	eq("", v[2].m_strAlias)
	eq(0, v[2].m_iTokenId)
	eq(false, v[2].__isset.m_iId)
	eq(2, netapi.simMultinationalVector(2.9):size(), "the count converted as an index is")
	eq(2, netapi.simMultinationalVector("2"):size())
	raises("more than the vector may hold", netapi.simMultinationalVector, -1)
	eq("No matching function for overloaded 'new_simMultinationalVector'",
		error_of(netapi.simMultinationalVector, nil))
end)

-- ---- constants ----

cases("constants", {
	{ "traErrorCode_SUCCESS", 2 }, { "traErrorCode_COUNT", 3 }, { "traTransport_IMMATERIAL", 3 },
	{ "traCycle_MAX", 4 }, { "traAnswerState_CANCELLED", 3 }, { "traContractAnswerState_MAXVALUE", 2 },
	{ "traContractState_OFFER_REJECTED", 5 }, { "traContractState_ACTIVE", 11 },
	{ "traContractState_MAXVALUE", 17 }, { "traAlertState_CONTRACT_REACTIVATED", 12 },
	{ "traAlertState_BAD_CONTRACT_STATE", 101 }, { "traAlertState_MAXVALUE", 113 }, { "bpCycle_FUTURE", 3 },
	{ "bpType_MARKETING", 3 }, { "bpPlayerState_LOST", 6 }, { "bpMemberAnswerState_MAX", 2 },
	{ "bpRequestState_TRANSFERRED", 7 }, { "bpMegaRequestState_CONTRACTED", 7 },
	{ "bpAlertState_MEGA_OFFER_CANCELLED", 9 }, { "TRA_MAX_TOKEN_ID", 15 }, { "TRA_MAX_HISTORY_HOURS", 168 },
	{ "TRA_HISTORY_LOW_PRECISION", 720 }, { "TRA_HISTORY_ITEMS_PER_LEVEL", 12 },
}, function(row)
	eq(row[2], netapi[row[1]], row[1])
end)
