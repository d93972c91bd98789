-- The online services end to end: a script on a real connection to the Python
-- peer on the loopback, and the binding tables of the records and vectors.

local function digest_scenario()
	local h = netapi.logLoginHelper()
	local k = netapi.GetLocalServerKey(1)
	h:SetServerPublicKey(k.m_Mod, k.m_Exp)
	return h, h:PublicEncryptWebService("Bob", "Secret")
end

local SERVICES_SCENARIO = [==[{
  "login_digest": "%s",
  "on_accept": [{"name": "NotifyPlayerLoginAction", "args": ["ann", 2], "request_id": 0}],
  "answers": {
    "Login": [{"name": "NotifyLogin", "args": {"_Error": {"m_nCode": 5}, "_strCookie": "c-1"}}],
    "ReLogin": [{"name": "NotifyLogin", "args": {"_Error": {"m_nCode": 5}, "_strCookie": "c-2"}}],
    "Logout": [{"name": "NotifyLogout", "args": [{"m_nCode": 0, "m_strMsg": "bye"}]}],
    "Chat": [{"name": "NotifyChat", "args": [1, "ann", "echo", 0]}],
    "Who": [{"name": "NotifyWho", "args": [["ann", "bob"]]}],
    "Report": [{"name": "NotifyReport", "args": [true, "ok"]}],
    "ListCitySaveUploadsNeeded": [{"name": "NotifyListCitySaveUploadsNeeded", "args": {"_rvCitySave": [
      {"m_iCityId": 4, "m_strFilename": "a.sav", "m_strFilehash": "h1", "m_iFileSize": 10, "m_strScreenhash": "s1"},
      {"m_iCityId": 5, "m_strFilename": "b.sav", "m_strFilehash": "h2", "m_iFileSize": 20, "m_strScreenhash": "s2"}]}}],
    "InitMulti": [{"name": "NotifyInitMulti", "args": {"_vMultiDesc": [
      {"m_iId": 1, "m_strAlias": "m1", "m_iTokenId": 11}, {"m_iId": 2, "m_strAlias": "m2", "m_iTokenId": 12},
      {"m_iId": 3, "m_strAlias": "m3", "m_iTokenId": 13}]}}]
  }
}]==]

case("login_chat_saves_and_multinationals_against_the_peer", function()
	local h, digest = digest_scenario()
	local c = peer_connection(string.format(SERVICES_SCENARIO, digest))

	-- unasked, request id 0, popped by type
	local action = waitfor(function()
		return c:PopMessageWithType(netapi.vknEContainer_vkLoginService_NotifyPlayerLoginAction)
	end, "the unasked notification")
	eq(0, action:GetRequestID())
	eq("ann", action.m_strNickname)
	eq(2, action.m_eAction)
	netapi.delete_vkLoginService_NotifyPlayerLoginAction_data_t(action)

	local login = c:Login():Login("Bob", h:PublicEncrypt("Bob", "Secret"), "00:11:22:33:44:55")
	local r = answer(c, login, netapi.vknEContainer_vkLoginService_NotifyLogin)
	eq(5, r.m_Error.m_nCode)
	eq("c-1", r.m_strCookie)
	netapi.delete_vkLoginService_NotifyLogin_data_t(r)

	local relogin = c:Login():ReLogin("Bob", "c-1", "00:11:22:33:44:55")
	r = answer(c, relogin, netapi.vknEContainer_vkLoginService_NotifyLogin)
	eq("c-2", r.m_strCookie)
	netapi.delete_vkLoginService_NotifyLogin_data_t(r)

	local chat = c:Chat():Chat("hello")
	r = answer(c, chat, netapi.vknEContainer_vkChatService_NotifyChat)
	eq("echo", r.m_strMsg)
	netapi.delete_vkChatService_NotifyChat_data_t(r)

	local who = c:Chat():Who()
	r = answer(c, who, netapi.vknEContainer_vkChatService_NotifyWho)
	eq(2, r.m_UserList:size())
	eq("bob", r.m_UserList[1])
	netapi.delete_vkChatService_NotifyWho_data_t(r)

	local report = c:Chat():Report(2, "bob", "spam")
	r = answer(c, report, netapi.vknEContainer_vkChatService_NotifyReport)
	eq(true, r.m_Status)
	eq("ok", r.m_ErrorMessage)
	netapi.delete_vkChatService_NotifyReport_data_t(r)

	local saves = c:BackupAnticheat():ListCitySaveUploadsNeeded()
	r = answer(c, saves, netapi.vknEContainer_vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded)
	-- the list has no Lua class: scripts hold it only as a handle
	eq("userdata", type(r.m_rvCitySave))
	netapi.delete_vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded_data_t(r)

	local multi = c:SimNet():InitMulti()
	r = answer(c, multi, netapi.vknEContainer_vkSimService_NotifyInitMulti)
	local v = r.m_vMultiDesc
	eq(3, v:size())
	local third = v[2]
	eq("m3", third.m_strAlias)
	eq(13, third.m_iTokenId)
	eq(1, v:front().m_iId)
	netapi.delete_vkSimService_NotifyInitMulti_data_t(r)

	local logout = c:Login():Logout()
	r = answer(c, logout, netapi.vknEContainer_vkLoginService_NotifyLogout)
	eq("bye", r.m_Error.m_strMsg)
	netapi.delete_vkLoginService_NotifyLogout_data_t(r)
	eq(0, c:GetMessageCount())

	-- the peer's log: each request by name, the password opened to the digest,
	-- secrets as lengths only
	local entries = waitfor(function()
		local l = Test:NetPeerLog()
		return #l >= 8 and l
	end, "the peer's log")
	local names = {}
	for i, e in ipairs(entries) do
		names[i] = e.name
		eq(0, e.seq)
		eq(1, e.message_type)
	end
	eq("Login ReLogin Chat Who Report ListCitySaveUploadsNeeded InitMulti Logout", table.concat(names, " ", 1, 8))
	eq(true, entries[1].digest_ok)
	eq(login, entries[1].header.request_id)
	eq(3, entries[1].header.service)
	eq("Bob", entries[1].args._Login)
	eq(128, entries[1].args._Password.length)
	eq(17, entries[1].args._MacAddress.length)
	eq(3, entries[2].args._Cookie.length)
	eq(2, entries[3].header.service)
	c:Disconnect()
end)

case("a_wrong_password_is_refused_by_the_peer", function()
	local h, digest = digest_scenario()
	local c = peer_connection(string.format(SERVICES_SCENARIO, digest))
	local login = c:Login():Login("Bob", h:PublicEncrypt("Bob", "Wrong"), "00:11")
	local r = answer(c, login, netapi.vknEContainer_vkLoginService_NotifyLogin)
	eq(1, r.m_Error.m_nCode)
	eq("", r.m_strCookie)
	netapi.delete_vkLoginService_NotifyLogin_data_t(r)
	eq(false, Test:NetPeerLog()[1].digest_ok)
	c:Disconnect()
end)

-- The error value itself (no position is prefixed).
local function error_of(fn, ...)
	local ok, err = pcall(fn, ...)
	eq(false, ok, "an error")
	return err
end

cases("record_number_member_takes", {
	{ 3.9, 3 },
	{ -3.9, -3 },
	{ "12", 12 },
	{ 0, 0 },
}, function(row)
	local e = netapi.bacError()
	e.m_nCode = row[1]
	eq(row[2], e.m_nCode)
	eq(false, e.__isset.m_nCode, "the flag stays")
end)

cases("record_member_refuses", {
	{ function(e) e.m_nCode = "abc" end, "argument 2 incorrect/missing" },
	{ function(e) e.m_nCode = true end, "argument 2 incorrect/missing" },
	{ function(e) e.__isset.m_nCode = 1 end, "argument 2 incorrect/missing" },
	{ function() return netapi.bacError_m_nCode_get("x") end, "argument 1 incorrect/missing" },
	{ function() return netapi.bacError_m_nCode_set(netapi.logError(), "abc") end, "argument 2 incorrect/missing" },
}, function(row)
	eq(row[2], error_of(row[1], netapi.bacError()))
end)

case("record_string_member_and_flags", function()
	local e = netapi.bacError()
	e.m_strMsg = 15
	eq("15", e.m_strMsg)
	e.m_strMsg = "a\0b"
	eq(3, #e.m_strMsg)
	eq("a\0b", e.m_strMsg)
	local f1, f2 = e.__isset, e.__isset
	f1.m_nCode = true
	eq(true, f2.m_nCode, "two handles on the same flags")
	e.m_nCode = 4
	eq(true, e.__isset.m_nCode, "a member write leaves its flag")
	f2.m_nCode = false
	eq(false, f1.m_nCode)
	eq(0, select("#", netapi.bacError_m_nCode_set(nil, 5)))
	e.__isset = 1
	e.m_nothing = 1
	eq(4, e.m_nCode)
	eq(nil, e.m_nothing)
	local flags = netapi.new_bacError___isset()
	eq(false, flags.m_nCode)
	eq(false, flags.m_strMsg)
end)

cases("conversion_messages", {
	{ "bacError_m_nCode_get", "logError", "bacError *" },
	{ "bacCitySaveInfo_m_FileSize_get", "bacCitySaveT", "bacCitySaveInfo *" },
}, function(row)
	local message = "Error in " .. row[1] .. ", expected a " .. row[3] .. " at argument number 1\n"
	eq(message, error_of(netapi[row[1]], netapi[row[2]]()))
end)

local RECORDS = {
	bacError = { "m_nCode", "m_strMsg" },
	bacDateTime = { "m_Year", "m_Month", "m_Day", "m_Hours", "m_Minutes", "m_Seconds" },
	bacCitySaveInfo = { "m_strFileName", "m_strFileHash", "m_FileSize", "m_iDate", "m_Status" },
	bacCitySaveT = { "m_iCityId", "m_strFilename", "m_strFilehash", "m_iFileSize", "m_strScreenhash" },
	logError = { "m_nCode", "m_strMsg" },
	logFriend = { "m_Id", "m_Name" },
	logPM = { "m_From", "m_Message" },
	logThriftAsset = { "m_Id", "m_Name", "m_Description", "m_URL", "m_Price", "m_Expiration" },
	logPlayerProfile = { "m_strNickname", "m_uPOExpirationDate", "m_uCredits", "m_uPendingMessages", "m_strCountry" },
	simError = { "m_nCode", "m_strMsg" },
	simMultinational = { "m_iId", "m_strAlias", "m_iTokenId" },
	simMultiUnlockProgress = { "m_iMultiId", "m_iProgress" },
	simAchievement = { "m_iId", "m_strAlias" },
}

case("thirteen_records_have_241_functions_exactly", function()
	local expected = {}
	local count = 0
	local function want(name)
		expected[name] = true
		count = count + 1
	end
	for class, members in pairs(RECORDS) do
		want_record_functions(want, class, members)
	end
	eq(241, count, "the Part's count")
	local found = 0
	for name, value in pairs(netapi) do
		for class in pairs(RECORDS) do
			local own = name:sub(1, #class + 1) == class .. "_" or name == "new_" .. class or name == "delete_" .. class
				or name == "new_" .. class .. "___isset" or name == "delete_" .. class .. "___isset"
			-- the class names are module entries of their own (checked below)
			own = own and name ~= class .. "___isset"
			if own and type(value) == "function" then
				found = found + 1
				eq(true, expected[name], "an unexpected function " .. name)
			end
		end
	end
	eq(241, found)
	for class in pairs(RECORDS) do
		eq("function", type(netapi[class]), class)
		eq("function", type(netapi[class .. "___isset"]), class .. "___isset")
	end
end)

case("records_start_at_defaults_and_keep_their_own_spellings", function()
	for class, members in pairs(RECORDS) do
		local r = netapi[class]()
		for _, m in ipairs(members) do
			local v = r[m]
			eq(true, v == 0 or v == "", class .. "." .. m)
			eq(false, r.__isset[m], class .. ".__isset." .. m)
		end
	end
	local info, save = netapi.bacCitySaveInfo(), netapi.bacCitySaveT()
	eq(nil, info.m_strFilename)
	eq(nil, save.m_strFileName)
	eq(nil, netapi.bacCitySaveInfo_m_strFilename_get)
	eq(nil, netapi.bacCitySaveT_m_strFileName_get)
	eq(nil, netapi.bacCitySaveInfo_m_strFilehash_set)
	eq(nil, netapi.bacCitySaveT_m_strFileHash_set)
	local p = netapi.logPlayerProfile()
	p.m_uCredits = -5
	eq(-5, p.m_uCredits)
	local a = netapi.logThriftAsset()
	a.m_Price = 9.99
	eq(9, a.m_Price)
	local e = netapi.logError()
	e.m_strMsg = "x"
	eq(false, e.__isset.m_strMsg)
	eq(0, select("#", netapi.delete_logPM(nil)))
	eq(0, select("#", netapi.delete_simAchievement___isset(nil)))
end)

local function friend(id, name)
	local f = netapi.logFriend()
	f.m_Id = id
	f.m_Name = name
	return f
end

local function two_friends()
	local v = netapi.logFriendVector()
	v:push_back(friend(1, "ann"))
	v:push_back(friend(2, "bob"))
	return v
end

cases("vector_constructor_forms", {
	{ {}, 0 },
	{ { 3 }, 3 },
	{ { 2.9 }, 2 },
	{ { "2" }, 2 },
}, function(row)
	local v = netapi.logFriendVector(unpack(row[1]))
	eq(row[2], v:size())
	eq(row[2] == 0, v:empty())
	if row[2] > 0 then
		eq(0, v:back().m_Id)
		eq("", v:front().m_Name)
	end
	v:clear()
	eq(0, v:size())
	eq(true, v:max_size() >= 3)
end)

case("vector_copies_are_independent", function()
	local v = two_friends()
	local copy = netapi.new_logFriendVector(v)
	copy:push_back(friend(3, "cy"))
	eq(2, v:size())
	eq(3, copy:size())
	local filled = netapi.logFriendVector(2, friend(7, "dee"))
	eq(2, filled:size())
	eq("dee", filled[1].m_Name)
	local first = v:front()
	first.m_Name = "changed"
	eq("ann", v[0].m_Name, "a read copy is the caller's")
	v:__setitem(0, first)
	eq("changed", v[0].m_Name)
	local f = friend(9, "eve")
	v:push_back(f)
	f.m_Name = "later"
	eq("eve", v:back().m_Name, "an appended copy is the vector's")
	v:pop_back()
	eq(2, v:size())
end)

cases("vector_constructor_refuses", {
	{ nil },
	{ 1, 2, 3 },
	{ "simAchievementVector" },
	{ 2, "simAchievement" },
}, function(row)
	local args = {}
	for i = 1, 3 do
		local a = row[i]
		args[i] = type(a) == "string" and netapi[a]() or a
	end
	local n = row[1] == nil and 1 or #row
	eq("No matching function for overloaded 'new_logFriendVector'", error_of(netapi.new_logFriendVector, unpack(args, 1, n)))
end)

cases("vector_index_reads", {
	{ 0, "ann" },
	{ -0.5, "ann" },
	{ "1", "bob" },
}, function(row)
	local v = two_friends()
	eq(row[2], v:__getitem(row[1]).m_Name)
	eq(row[2], netapi.logFriendVector___getitem(v, row[1]).m_Name)
end)

cases("vector_index_errors", {
	{ function(v) return v:__getitem(2) end, "SWIG_IndexError:in vector::__getitem__()" },
	{ function(v) return v:__getitem(-1) end, "SWIG_IndexError:in vector::__getitem__()" },
	{ function(v) return v:__getitem("x") end, "argument 2 incorrect/missing" },
	{ function(v) return v:__setitem(2, friend(5, "x")) end, "SWIG_IndexError:in vector::__setitem__()" },
	{ function(v) v[0] = 5 end, "argument 3 incorrect/missing" },
	{ function(v) return v:push_back(nil) end, "argument 2 incorrect/missing" },
	{ function(v) return v:push_back(netapi.logThriftAsset()) end,
		"Error in logFriendVector_push_back, expected a logFriend at argument number 2\n" },
	{ function() return netapi.logFriendVector_size(5) end, "argument 1 incorrect/missing" },
	{ function() return netapi.logFriendVector_size(netapi.logAssetVector()) end,
		"Error in logFriendVector_size, expected a std::vector<logFriend > * at argument number 1\n" },
}, function(row)
	local v = two_friends()
	eq(row[2], error_of(row[1], v))
	eq(2, v:size(), "the vector is unchanged")
	eq("ann", v[0].m_Name)
	eq("bob", v[1].m_Name)
end)

case("push_back_through_a_popped_records_list", function()
	local c = peer_connection([[{"on_accept": [{"name": "NotifyListFriends", "request_id": 4,
		"args": {"_Friends": [{"m_Id": 1, "m_Name": "ann"}], "_Error": {"m_nCode": 0}}}]}]])
	local r = answer(c, 4, netapi.vknEContainer_vkLoginService_NotifyListFriends)
	local list = r.m_Friends
	eq(1, list:size())
	list:push_back(friend(2, "bob"))
	list = nil
	collectgarbage()
	eq(2, r.m_Friends:size(), "the record's own list grew")
	eq("bob", r.m_Friends[1].m_Name)
	netapi.delete_vkLoginService_NotifyListFriends_data_t(r)
	c:Disconnect()
end)
