-- The city-update and client-update records seen from scripts: sale offers,
-- full city descriptions and their batches, update items and their batches,
-- the patch record, the client-update records, their lists, and the five
-- update-item records with their texts.

local GET_ERROR = "BIND_IndexError:in vector::__getitem__()"

local CITY = { "m_UpdateId", "m_UpdateBatchId", "m_UpdateType", "m_CityId", "m_CityName", "m_PlayerId",
	"m_PlayerName", "m_PlayerConnected", "m_RegionId", "m_RegionName", "m_ContinentId", "m_ContinentName",
	"m_PlanetId", "m_PlanetName", "m_MetropolisId", "m_MetropolisName", "m_LocationX", "m_LocationY", "m_LocationZ",
	"m_Money", "m_CitySave", "m_Resources", "m_Friends", "m_GEMs", "m_SaleOffers", "m_TradingPartners", "m_Ranking",
	"m_Transports", "m_SlotId", "m_Level" }
local RECORDS = {
	upcSalesOffer = { "m_DBId", "m_OfferType", "m_Resource", "m_Amount", "m_UnitPrice", "m_Date" },
	upcCityFullDesc = CITY,
	upcCityBatch = { "m_BatchId", "m_NbCities", "m_Cities", "m_iPlanetId" },
	upcError = { "m_nCode", "m_strMsg" },
	upcBatchItem = { "m_eType", "m_strData" },
	upcBatch = { "m_iBatchId", "m_iItemCount", "m_iPlanetId", "m_vItems" },
	upcliError = { "m_nCode", "m_strMsg" },
	upcliPatchInfo = { "m_strFileName", "m_strFileHash", "m_FileSize" },
	upcliCatalogueUpdateInfo = { "m_strResourceFileName", "m_nBuildNumber", "m_strArchiveFileName",
		"m_nCatalogueVersion" },
}
local COUNTS = { upcSalesOffer = 29, upcCityFullDesc = 125, upcCityBatch = 21, upcError = 13, upcBatchItem = 13,
	upcBatch = 21, upcliError = 13, upcliPatchInfo = 17, upcliCatalogueUpdateInfo = 21 }
local VECTORS = {
	upcCityFullDescVector = "upcCityFullDesc",
	upcSalesOfferVector = "upcSalesOffer",
	upcBatchItemVector = "upcBatchItem",
	upcliCatalogueUpdateInfoVector = "upcliCatalogueUpdateInfo",
	upcliPatchInfoVector = "upcliPatchInfo",
}
local ITEMS = {
	upcItemPlayerConnection = { "m_strPlayerName" },
	upcItemCityCreate = { "m_uCityId", "m_uSlotId", "m_strPlayerName", "m_strCityName", "m_strLevel" },
	upcItemCityDelete = { "m_uCityId" },
	upcItemTradingContract = { "m_uSrcCityId", "m_uDstCityId", "m_uVolume", "m_uMode" },
	upcItemCityPopulation = { "m_uCityId", "m_uCityPopulation" },
}
local PATCH = { "m_iFrom", "m_iTo", "m_strFileName", "m_strFileHash", "m_iFileSize" }

-- Every module function whose name begins with the prefix or is new_/delete_ of it.
local function functions_of(class)
	local found = {}
	for name, value in pairs(netapi) do
		if type(value) == "function" and (name:sub(1, #class + 1) == class .. "_" or name == "new_" .. class
			or name == "delete_" .. class) then
			found[name] = true
		end
	end
	return found
end

local function expect_exactly(class, names)
	local found = functions_of(class)
	local n = 0
	for _, name in ipairs(names) do
		eq(true, found[name], "missing " .. name)
		found[name] = nil
		n = n + 1
	end
	eq(nil, next(found), "an unexpected function of " .. class)
	eq("function", type(netapi[class]), "the constructor under the class name")
	return n
end

case("each_class_registers_exactly_its_wrappers", function()
	local classes, fields = check_class_wrappers(RECORDS, VECTORS)
	eq(9, classes)
	eq(4 * fields + 5 * classes, 273, "the record classes' functions")
	for class, count in pairs(COUNTS) do
		eq(count, 4 * #RECORDS[class] + 5, class)
	end
	local names = { "new_upcPatch", "delete_upcPatch", "upcPatch___eq" }
	for _, m in ipairs(PATCH) do
		names[#names + 1] = "upcPatch_" .. m .. "_set"
		names[#names + 1] = "upcPatch_" .. m .. "_get"
	end
	eq(13, expect_exactly("upcPatch", names))
	eq(nil, netapi.upcPatch___isset, "no flag class")
	for class, members in pairs(ITEMS) do
		names = { "new_" .. class, "delete_" .. class, class .. "_SerializeToBuffer",
			class .. "_DeserializeFromBuffer" }
		for _, m in ipairs(members) do
			names[#names + 1] = class .. "_" .. m .. "_set"
			names[#names + 1] = class .. "_" .. m .. "_get"
		end
		eq(2 * #members + 4, expect_exactly(class, names), class)
	end
end)

-- ---- update items ----

cases("new_items_read_zero_and_empty", {
	"upcItemPlayerConnection", "upcItemCityCreate", "upcItemCityDelete", "upcItemTradingContract",
	"upcItemCityPopulation",
}, function(class)
	for _, make in ipairs({ netapi[class], netapi["new_" .. class] }) do
		local item = make(5, "ignored", {})
		for _, m in ipairs(ITEMS[class]) do
			eq(m:sub(1, 5) == "m_str" and "" or 0, item[m], m)
		end
		eq(nil, item.__isset, "no flags")
	end
end)

-- class, member, value written, value read
cases("item_members_take", {
	{ "upcItemCityCreate", "m_uCityId", -1, 4294967295 },
	{ "upcItemCityCreate", "m_uSlotId", 4294967296, 0 },
	{ "upcItemCityCreate", "m_uSlotId", "12", 12 },
	{ "upcItemCityDelete", "m_uCityId", 12.9, 12 },
	{ "upcItemCityPopulation", "m_uCityPopulation", -2.9, 4294967294 },
	{ "upcItemTradingContract", "m_uSrcCityId", 4294967295, 4294967295 },
	{ "upcItemTradingContract", "m_uVolume", 70000, 4464 },
	{ "upcItemTradingContract", "m_uVolume", -1, 65535 },
	{ "upcItemTradingContract", "m_uVolume", 65535.9, 65535 },
	{ "upcItemTradingContract", "m_uMode", 300, 44 },
	{ "upcItemTradingContract", "m_uMode", -1, 255 },
	{ "upcItemTradingContract", "m_uMode", 65, 65 },
	{ "upcItemCityCreate", "m_strCityName", "Big\0Town", "Big\0Town" },
	{ "upcItemCityCreate", "m_strLevel", 3, "3" },
	{ "upcItemPlayerConnection", "m_strPlayerName", "Ann Lee", "Ann Lee" },
}, function(row)
	local item = netapi[row[1]]()
	item[row[2]] = row[3]
	eq(row[4], item[row[2]])
	eq(row[4], netapi[row[1] .. "_" .. row[2] .. "_get"](item), "the module getter agrees")
end)

local function city_create(id, slot, player, city, level)
	local c = netapi.upcItemCityCreate()
	c.m_uCityId, c.m_uSlotId, c.m_strPlayerName, c.m_strCityName, c.m_strLevel = id, slot, player, city, level
	return c
end

local function text_of(item)
	local s = netapi.new_string("left over")
	item:SerializeToBuffer(s)
	return s
end

case("item_texts_written_into_a_string_object", function()
	local s = text_of(city_create(12, 3, "Ann", "Big Town", "L3"))
	eq("12;3;Ann;Big Town;L3", s:c_str(), "the whole string is replaced")
	eq(20, s:size())
	local back = netapi.upcItemCityCreate()
	back:DeserializeFromBuffer(s:c_str())
	eq(12, back.m_uCityId)
	eq(3, back.m_uSlotId)
	eq("Ann", back.m_strPlayerName)
	eq("Big Town", back.m_strCityName)
	eq("L3", back.m_strLevel)
	local p = netapi.upcItemPlayerConnection()
	p.m_strPlayerName = "Ann Lee"
	eq("Ann Lee", text_of(p):c_str())
	p:DeserializeFromBuffer("  Ann Lee")
	eq("Ann", p.m_strPlayerName, "one word, leading blanks dropped")
	local d = netapi.upcItemCityDelete()
	d.m_uCityId = 12
	eq("12", text_of(d):data())
	local pop = netapi.upcItemCityPopulation()
	netapi.upcItemCityPopulation_DeserializeFromBuffer(pop, "12;4500;99")
	eq(12, pop.m_uCityId)
	eq(4500, pop.m_uCityPopulation)
	pop:DeserializeFromBuffer("7,8")
	eq(7, pop.m_uCityId)
	eq(8, pop.m_uCityPopulation)
	eq("7;8", text_of(pop):c_str())
	local n = netapi.upcItemCityDelete()
	n:DeserializeFromBuffer(4294967295)
	eq(4294967295, n.m_uCityId, "a number given as the text")
end)

cases("city_creation_texts_read", {
	{ "12;3;;city1;", 12, 3, "", "city1", "" },
	{ "12;3;" .. string.rep("x", 600) .. ";city1;L2", 12, 3, string.rep("x", 511), "", "" },
	{ "12;3;An;n;Big Town;L3", 12, 3, "An", "n", "Big Town" },
	{ "12;3;A\0nn;c;L", 12, 3, "A", "c", "L" },
}, function(row)
	local c = netapi.upcItemCityCreate()
	c:DeserializeFromBuffer(row[1])
	eq(row[2], c.m_uCityId)
	eq(row[3], c.m_uSlotId)
	eq(row[4], c.m_strPlayerName)
	eq(row[5], c.m_strCityName)
	eq(row[6], c.m_strLevel)
end)

-- mode, text written (its bytes), mode read back
cases("trading_contract_modes", {
	{ 2, "10;20;300;\2", 2 }, { 65, "10;20;300;A", 65 }, { 0, "10;20;300;\0", 0 }, { 255, "10;20;300;\255", 255 },
	{ 9, "10;20;300;\t", 0 }, { 10, "10;20;300;\n", 0 }, { 11, "10;20;300;\v", 0 }, { 12, "10;20;300;\f", 0 },
	{ 13, "10;20;300;\r", 0 }, { 32, "10;20;300; ", 0 },
}, function(row)
	local t = netapi.upcItemTradingContract()
	t.m_uSrcCityId, t.m_uDstCityId, t.m_uVolume, t.m_uMode = 10, 20, 300, row[1]
	local s = text_of(t)
	eq(11, s:size(), "the mode is one byte")
	if row[1] == 0 then
		eq("10;20;300;", s:c_str(), "c_str stops at the zero byte")
	else
		eq(row[2], s:c_str())
	end
	local back = netapi.upcItemTradingContract()
	back:DeserializeFromBuffer(row[2])
	eq(10, back.m_uSrcCityId)
	eq(20, back.m_uDstCityId)
	eq(300, back.m_uVolume)
	eq(row[3], back.m_uMode, "white-space modes are lost")
end)

case("item_texts_with_refused_numbers_warn_and_stop", function()
	local t = netapi.upcItemTradingContract()
	log.expect("upcItemTradingContract text", function()
		t:DeserializeFromBuffer("1;2;70000;A")
	end)
	eq(1, t.m_uSrcCityId)
	eq(2, t.m_uDstCityId)
	eq(0, t.m_uVolume)
	eq(0, t.m_uMode, "the rest is unread")
	local p = netapi.upcItemCityPopulation()
	local texts = log.during(function()
		p:DeserializeFromBuffer("-1;5")
	end)
	eq(1, #texts, "one report per text")
	eq(nil, string.find(texts[1], "-1;5", 1, true), "the text itself is not logged")
	eq(0, p.m_uCityId)
	eq(0, p.m_uCityPopulation)
end)

cases("item_refusals", {
	{ function() netapi.upcItemCityDelete():SerializeToBuffer(nil) end, "argument 2 incorrect/missing" },
	{ function() netapi.upcItemCityDelete_SerializeToBuffer(netapi.upcItemCityDelete()) end,
		"argument 2 incorrect/missing" },
	{ function() netapi.upcItemCityDelete_SerializeToBuffer(netapi.upcItemCityDelete(), "text") end,
		"argument 2 incorrect/missing" },
	{ function()
		local d = netapi.upcItemCityDelete()
		netapi.upcItemCityDelete_SerializeToBuffer(d, netapi.upcItemCityDelete())
	end, expected_type("upcItemCityDelete_SerializeToBuffer", "std::string *", 2) },
	{ function() netapi.upcItemCityDelete_SerializeToBuffer(netapi.upcItemCityCreate(), netapi.new_string()) end,
		expected_type("upcItemCityDelete_SerializeToBuffer", "upcItemCityDelete *", 1) },
	{ function() netapi.upcItemCityDelete_DeserializeFromBuffer(netapi.upcItemCityDelete(), {}) end,
		"argument 2 incorrect/missing" },
	{ function() netapi.upcItemCityDelete_DeserializeFromBuffer(5, "1") end, "argument 1 incorrect/missing" },
	{ function() netapi.upcItemCityDelete().m_uCityId = "abc" end, "argument 2 incorrect/missing" },
	{ function() netapi.upcItemTradingContract().m_uMode = true end, "argument 2 incorrect/missing" },
	{ function() netapi.upcItemCityCreate().m_strLevel = true end, "argument 2 incorrect/missing" },
	{ function() return netapi.upcItemCityDelete_m_uCityId_get(netapi.upcItemCityPopulation()) end,
		expected_type("upcItemCityDelete_m_uCityId_get", "upcItemCityDelete *", 1) },
}, function(row)
	eq(row[2], error_of(row[1]))
end)

case("items_given_nil_do_nothing", function()
	eq(0, select("#", netapi.upcItemCityDelete_m_uCityId_set(nil, 5)))
	eq(0, select("#", netapi.upcItemCityDelete_SerializeToBuffer(nil, netapi.new_string())))
	eq(0, select("#", netapi.upcItemCityDelete_DeserializeFromBuffer(nil, "5")))
	eq(0, select("#", netapi.delete_upcItemCityDelete(nil)))
	local d = netapi.upcItemCityDelete()
	netapi.delete_upcItemCityDelete(d)
	eq("argument 1 incorrect/missing", error_of(netapi.upcItemCityDelete_m_uCityId_get, d), "a deleted item is gone")
	collectgarbage()
end)

-- ---- city-update records ----

case("a_new_city_has_thirty_flags_false", function()
	local c = netapi.upcCityFullDesc()
	for _, f in ipairs(CITY) do
		eq(false, c.__isset[f], f)
	end
	eq(0, c.m_SaleOffers:size())
	eq(0, c.m_CitySave.m_nCityId)
	local b = netapi.new_upcBatch()
	for _, f in ipairs(RECORDS.upcBatch) do
		eq(false, b.__isset[f], f)
	end
	eq(0, b.m_vItems:size())
	eq(0, b.m_iItemCount)
end)

cases("city_fields_take", {
	{ "m_PlayerConnected", 1, 1 }, { "m_PlayerConnected", 2.7, 2 }, { "m_LocationX", 1.5, 1.5 },
	{ "m_LocationZ", -0.25, -0.25 }, { "m_Money", 1.5, 1 }, { "m_Money", -1.5, -1 }, { "m_Level", 3, "3" },
	{ "m_CityName", "a\0b", "a\0b" }, { "m_SlotId", "8", 8 },
}, function(row)
	local c = netapi.upcCityFullDesc()
	c[row[1]] = row[2]
	eq(row[3], c[row[1]])
	eq(false, c.__isset[row[1]], "a setter leaves the flag")
end)

case("the_city_save_is_copied_in_and_read_as_a_reference", function()
	local c = netapi.upcCityFullDesc()
	local m = netapi.mnuCitySaveMacro()
	m.m_nCityId = 12
	m.m_vPopulationWealth:push_back(3)
	m.__isset.m_nCityId = true
	netapi.upcCityFullDesc_m_CitySave_set(c, m)
	m.m_nCityId = 99
	m.m_vPopulationWealth:clear()
	eq(12, c.m_CitySave.m_nCityId, "the record keeps the copy")
	eq(1, c.m_CitySave.m_vPopulationWealth:size())
	eq(true, c.m_CitySave.__isset.m_nCityId, "flags are copied")
	local view = netapi.upcCityFullDesc_m_CitySave_get(c)
	view.m_nPlayerId = 7
	eq(7, c.m_CitySave.m_nPlayerId, "a change through the reference")
	c.m_CitySave = m
	eq(99, c.m_CitySave.m_nCityId)
	eq(expected_type("upcCityFullDesc_m_CitySave_set", "mnuCitySaveMacro *", 2),
		error_of(netapi.upcCityFullDesc_m_CitySave_set, c, netapi.upcSalesOffer()))
	eq("argument 2 incorrect/missing", error_of(function() c.m_PlayerConnected = true end))
end)

case("list_fields_of_the_update_records", function()
	local b = netapi.upcBatch()
	eq(expected_type("upcBatch_m_vItems_set", "std::vector<upcBatchItem > *", 2),
		error_of(netapi.upcBatch_m_vItems_set, b, netapi.upcSalesOfferVector()))
	local item = netapi.upcBatchItem()
	item.m_eType = netapi.EUCI_CITYDELETE
	item.m_strData = "12"
	b.m_vItems:push_back(item)
	eq(1, b.m_vItems:size(), "a push through the reference adds to the batch")
	eq("12", b.m_vItems[0].m_strData)
	local items = netapi.upcBatchItemVector(2, item)
	b.m_vItems = items
	items:clear()
	eq(2, b.m_vItems:size(), "the setter copied")
	b.m_iItemCount = 5
	eq(5, b.m_iItemCount, "the count is only carried")
	local batch = netapi.upcCityBatch()
	local city = netapi.upcCityFullDesc()
	city.m_SaleOffers:push_back(netapi.upcSalesOffer())
	batch.m_Cities:push_back(city)
	eq(1, batch.m_Cities:size())
	eq(1, batch.m_Cities[0].m_SaleOffers:size())
	eq(expected_type("upcCityBatch_m_Cities_set", "std::vector<upcCityFullDesc > *", 2),
		error_of(netapi.upcCityBatch_m_Cities_set, batch, netapi.upcBatchItemVector()))
	eq(expected_type("upcCityFullDesc_m_SaleOffers_set", "std::vector<upcSalesOffer > *", 2),
		error_of(netapi.upcCityFullDesc_m_SaleOffers_set, city, netapi.upcBatchItemVector()))
end)

cases("record_refusals", {
	{ function() return netapi.upcError_m_nCode_get(netapi.upcBatchItem()) end,
		expected_type("upcError_m_nCode_get", "upcError *", 1) },
	{ function() return netapi.upcBatch___isset_m_vItems_get(netapi.upcCityBatch().__isset) end,
		expected_type("upcBatch___isset_m_vItems_get", "upcBatch___isset *", 1) },
	{ function() return netapi.upcSalesOffer_m_Date_get(netapi.upcPatch()) end,
		expected_type("upcSalesOffer_m_Date_get", "upcSalesOffer *", 1) },
	{ function() netapi.upcError().__isset.m_nCode = 1 end, "argument 2 incorrect/missing" },
}, function(row)
	eq(row[2], error_of(row[1]))
end)

-- ---- the patch record ----

local function patch_fields(p)
	return { p.m_iFrom, p.m_iTo, p.m_strFileName, p.m_strFileHash, p.m_iFileSize }
end

local function same(a, b, what)
	for i = 1, 5 do
		eq(a[i], b[i], (what or "") .. " field " .. i)
	end
end

case("patch_constructor_forms", function()
	for _, make in ipairs({ netapi.upcPatch, netapi.new_upcPatch }) do
		same({ 0, 0, "", "", 0 }, patch_fields(make()))
		local p = make(1, 2, "a", "b", 3)
		same({ 1, 2, "a", "b", 3 }, patch_fields(p))
		local copy = make(p)
		p.m_strFileHash = "changed"
		p.m_iFrom = 9
		same({ 1, 2, "a", "b", 3 }, patch_fields(copy), "a copy")
		same({ 1, 2, "3", "4", 5 }, patch_fields(make("1", 2, 3, 4, 5)), "numeric strings and numbers")
		same({ -1, 2, "a\0b", "", 2147483647 }, patch_fields(make(-1.9, 2.5, "a\0b", "", 2147483647)))
	end
	local text = "No matching function for overloaded 'new_upcPatch'"
	for _, args in ipairs({ { 1, 2 }, { nil }, { netapi.upcError() }, { 1, 2, "a", "b" }, { 1, 2, "a", "b", "x" },
		{ 1, 2, "a", {}, 3 }, { 1, 2, "a", "b", 3, 4 }, { true } }) do
		eq(text, error_of(netapi.upcPatch, unpack(args, 1, table.maxn(args) == 0 and 1 or table.maxn(args))))
	end
end)

case("patch_equality", function()
	local a, b = netapi.upcPatch(1, 2, "a", "b", 3), netapi.upcPatch(1, 2, "a", "b", 3)
	eq(true, a == b, "Lua's == calls __eq")
	eq(true, a:__eq(b), "the method")
	eq(true, netapi.upcPatch___eq(a, b), "the module function")
	eq(true, a == a)
	b.m_strFileHash = "c"
	eq(false, a == b)
	eq(false, netapi.upcPatch___eq(a, b))
	b.m_strFileHash = "b"
	b.m_iFileSize = 4
	eq(false, a == b)
	eq(false, a == 1, "a value of another kind is not equal")
	eq(false, a == netapi.upcError())
	local o1, o2 = netapi.upcSalesOffer(), netapi.upcSalesOffer()
	eq(false, o1 == o2, "offers compare as objects")
	eq("argument 2 incorrect/missing", error_of(netapi.upcPatch___eq, a, nil))
	eq("argument 1 incorrect/missing", error_of(netapi.upcPatch___eq, 5, a))
	eq(expected_type("upcPatch___eq", "upcPatch *", 2), error_of(netapi.upcPatch___eq, a, netapi.upcError()))
	eq(expected_type("upcPatch___eq", "upcPatch *", 1), error_of(netapi.upcPatch___eq, netapi.upcError(), a))
	eq(false, netapi.upcPatch___eq(nil, a), "nil has nothing to compare")
end)

case("patch_fields_and_delete", function()
	local p = netapi.upcPatch()
	p.m_iFrom = 3.9
	p.m_iTo = "-4"
	p.m_strFileName = 12
	eq(3, p.m_iFrom)
	eq(-4, p.m_iTo)
	eq("12", p.m_strFileName)
	eq(nil, p.__isset)
	eq("argument 2 incorrect/missing", error_of(function() p.m_iFileSize = "x" end))
	eq(0, select("#", netapi.upcPatch_m_iFrom_set(nil, 1)))
	eq(0, select("#", netapi.delete_upcPatch(nil)))
	netapi.delete_upcPatch(p)
	eq("argument 1 incorrect/missing", error_of(netapi.upcPatch_m_iFrom_get, p), "a deleted patch is gone")
	p = nil
	collectgarbage()
end)

-- ---- client-update records ----

case("client_update_records_start_empty", function()
	local e = netapi.upcliError()
	eq(0, e.m_nCode)
	eq(netapi.upcliEErrCode_NOTSET, e.m_nCode)
	eq("", e.m_strMsg)
	eq(false, e.__isset.m_nCode)
	eq(false, e.__isset.m_strMsg)
	local c = netapi.new_upcliCatalogueUpdateInfo()
	for _, f in ipairs(RECORDS.upcliCatalogueUpdateInfo) do
		eq(f:sub(1, 5) == "m_str" and "" or 0, c[f], f)
		eq(false, c.__isset[f], "flag of " .. f)
	end
end)

cases("client_update_fields_take", {
	{ "upcliPatchInfo", "m_FileSize", 3.9, 3 }, { "upcliPatchInfo", "m_FileSize", -3.9, -3 },
	{ "upcliCatalogueUpdateInfo", "m_nBuildNumber", "12", 12 }, { "upcliError", "m_strMsg", 12, "12" },
	{ "upcliPatchInfo", "m_strFileName", "a\0b.pak", "a\0b.pak" }, { "upcliPatchInfo", "m_strFileHash", "\0", "\0" },
}, function(row)
	local r = netapi[row[1]]()
	r[row[2]] = row[3]
	eq(row[4], r[row[2]])
	eq(false, r.__isset[row[2]], "storing a value leaves its flag")
end)

case("client_update_flags_and_refusals", function()
	local p = netapi.upcliPatchInfo()
	local flags = p.__isset
	flags.m_strFileHash = true
	eq(true, p.__isset.m_strFileHash)
	eq(false, p.__isset.m_strFileName)
	eq(false, p.__isset.m_FileSize)
	eq(expected_type("upcliError_m_nCode_get", "upcliError *", 1), error_of(netapi.upcliError_m_nCode_get, p))
	eq("argument 2 incorrect/missing", error_of(netapi.upcliError___isset_m_nCode_set, netapi.upcliError___isset(), 1))
	eq(0, select("#", netapi.upcliPatchInfo_m_FileSize_set(nil, 5)))
	eq(netapi.upcliEErrCode_COUNT, 10)
	eq(netapi.upcliEErrCode_SUCCESS, 8)
end)

-- ---- lists ----

case("update_list_constructor_forms", function()
	local empty = netapi.upcliPatchInfoVector()
	eq(0, empty:size())
	local three = netapi.upcliPatchInfoVector(3)
	eq(3, three:size())
	for i = 0, 2 do
		eq("", three[i].m_strFileName)
		eq("", three[i].m_strFileHash)
		eq(0, three[i].m_FileSize)
		for _, f in ipairs(RECORDS.upcliPatchInfo) do
			eq(false, three[i].__isset[f], f)
		end
	end
	-- The catalogue list's empty and count forms.
	eq(0, netapi.upcliCatalogueUpdateInfoVector():size())
	eq(true, netapi.new_upcliCatalogueUpdateInfoVector():empty())
	local cat = netapi.upcliCatalogueUpdateInfoVector(3)
	eq(3, cat:size())
	eq(0, cat[2].m_nBuildNumber)
	eq(2, netapi.upcliCatalogueUpdateInfoVector(2.9):size())
	eq(2, netapi.upcliCatalogueUpdateInfoVector("2"):size())
	local offer = netapi.upcSalesOffer()
	offer.m_DBId = 41
	offer.__isset.m_DBId = true
	local offers = netapi.new_upcSalesOfferVector(2, offer)
	eq(2, offers:size())
	eq(41, offers[1].m_DBId)
	eq(true, offers[1].__isset.m_DBId, "copies carry flags")
	local items = netapi.upcBatchItemVector(3)
	local copy = netapi.new_upcBatchItemVector(items)
	items:clear()
	eq(3, copy:size(), "a separate list")
	for v, e in pairs(VECTORS) do
		local other = v == "upcBatchItemVector" and netapi.upcSalesOfferVector() or netapi.upcBatchItemVector()
		for _, args in ipairs({ { nil }, { true }, { 1, 2, 3 }, { other }, { 2, netapi.upcError() } }) do
			eq("No matching function for overloaded 'new_" .. v .. "'",
				error_of(netapi[v], unpack(args, 1, table.maxn(args) == 0 and 1 or table.maxn(args))), v)
		end
		eq(0, netapi[v]():size(), e)
	end
end)

case("update_lists_copy_on_every_store_and_read", function()
	local p = netapi.upcliPatchInfo()
	p.m_strFileName = "a.txt"
	local v = netapi.upcliPatchInfoVector()
	v:push_back(p)
	p.m_strFileName = "b.txt"
	eq("a.txt", v[0].m_strFileName)
	eq("a.txt", v:front().m_strFileName)
	local city = netapi.upcCityFullDesc()
	city.m_SaleOffers:push_back(netapi.upcSalesOffer())
	city.m_SaleOffers:push_back(netapi.upcSalesOffer())
	city.m_CitySave.m_nCityId = 12
	local cities = netapi.upcCityFullDescVector()
	cities:push_back(city)
	local out = cities:__getitem(0)
	eq(2, out.m_SaleOffers:size())
	eq(12, out.m_CitySave.m_nCityId, "the nested macro comes along")
	out.m_SaleOffers:push_back(netapi.upcSalesOffer())
	eq(3, out.m_SaleOffers:size())
	eq(2, cities[0].m_SaleOffers:size(), "the stored element keeps two offers")
	eq(expected_type("upcCityFullDescVector_push_back", "upcCityFullDesc", 2),
		error_of(netapi.upcCityFullDescVector_push_back, cities, netapi.upcSalesOffer()))
	eq(expected_type("upcliPatchInfoVector_size", "std::vector<upcliPatchInfo > *", 1),
		error_of(netapi.upcliPatchInfoVector_size, netapi.upcliCatalogueUpdateInfoVector()))
	eq(GET_ERROR, error_of(cities.__getitem, cities, 1))
	eq("BIND_IndexError:in vector::__setitem__()", error_of(cities.__setitem, cities, 1, city))
	local batch = netapi.upcBatch()
	batch.m_vItems:push_back(netapi.upcBatchItem())
	eq(1, batch.m_vItems:size(), "a second read sees the push")
end)

-- ---- constants ----

cases("constants", {
	{ "EUCI_UNKNOWN", 0 }, { "EUCI_PLAYERCONNECT", 1 }, { "EUCI_PLAYERDISCONNECT", 2 }, { "EUCI_CITYCREATE", 3 },
	{ "EUCI_CITYDELETE", 4 }, { "EUCI_NEWTRADINGCONTRACT", 5 }, { "EUCI_DELTRADINGCONTRACT", 6 },
	{ "EUCI_CITYPOPULATION", 7 }, { "EUCI_MAX", 8 }, { "SERIALIZEDELIMITER", ";" },
	{ "DESERIALIZEBUFFERSIZE", 512 }, { "upcEError_NOTSET", 0 }, { "upcEError_BATCH_TOO_OLD", 4 },
	{ "upcEError_SUCCESS", 5 }, { "upcEError_COUNT", 6 }, { "upcliEErrCode_INVALID_PARAM", 3 },
	{ "upcliEErrCode_CLIENT_UPTODATE", 7 }, { "upcliEErrCode_BAD_GAMEDATA", 9 },
}, function(row)
	eq(row[2], netapi[row[1]], row[1])
end)
