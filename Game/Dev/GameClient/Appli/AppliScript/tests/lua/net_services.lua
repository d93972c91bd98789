-- The online services end to end: a script on a real connection to the Python
-- peer on the loopback, and the binding tables of the records and vectors.

local function waitfor(pred, what)
	for _ = 1, 2000 do
		local v = pred()
		if v then
			return v
		end
		Test:Sleep(5)
	end
	error("timed out waiting for " .. what, 2)
end

local function peer_connection(scenario)
	local port = Test:NetPeer(scenario)
	eq(true, netapi.Netapi_WinsockInit(), "sockets")
	local c = netapi.vknConnection()
	eq(true, c:Create(), "Create")
	eq(true, c:ConnectTo("127.0.0.1", port), "ConnectTo")
	waitfor(function() return c:IsConnected() end, "the connection")
	return c
end

-- Pops the answer to a request id and checks its type.
local function answer(c, id, typeId)
	local r = waitfor(function() return c:PopMessage(id) end, "the answer to " .. id)
	eq(typeId, r:GetType(), "type of the answer to " .. id)
	eq(id, r:GetRequestID())
	return r
end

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
