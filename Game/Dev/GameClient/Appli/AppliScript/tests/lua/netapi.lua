-- The online services as the game's scripts reach them through netapi: requests
-- queued on a connection, notification and data records, the login helper and
-- the word filter.

local function connection()
	local c = netapi.vknConnection()
	eq(true, c:Create(), "Create")
	return c
end

case("first_request_of_the_process_is_1_and_ids_follow_across_services", function()
	local c = connection()
	eq(1, c:Chat():Who())
	eq(2, c:SimNet():InitAchievements())
	eq(3, c:Login():Logout())
	eq(4, c:BackupAnticheat():ListCitySaveUploadsNeeded(1, 2))
end)

case("login_password_is_encrypted_under_the_built_in_key", function()
	local h = netapi.logLoginHelper()
	local k = netapi.GetLocalServerKey(1)
	h:SetServerPublicKey(k.m_Mod, k.m_Exp)
	local pw = h:PublicEncrypt("Bob", "Secret")
	eq(128, #pw)
	eq(nil, pw:find("[^0-9a-f]"), "lower-case hexadecimal")
	eq(pw, netapi.logLoginHelper_PublicEncrypt(nil, "bob", "Secret"), "a nil helper and the login's case")
	eq("EE5583D0C285AD4CDEB06339A80EC281DB6D9544", h:PublicEncryptWebService("BOB", "Secret"))
	local c = connection()
	local id = c:Login():Login("Bob", pw, "00:11")
	eq("number", type(id))
end)

cases("request_arguments_are_checked", {
	{ function(l) return l:Ping("x") end, "argument 2 incorrect/missing" },
	{ function(l) return l:Login("a", "b") end, "argument 4 incorrect/missing" },
	{ function(l) return netapi.vkLoginService_Ping(nil, 1) end, "argument 1 incorrect/missing" },
	{ function(l) return netapi.vkChatService_Chat(l, "hi") end,
		"Error in vkChatService_Chat, expected a vkChatService * at argument number 1" },
}, function(row)
	local c = connection()
	raises(row[2], row[1], c:Login())
end)

case("notification_records_carry_their_fields", function()
	local chat = netapi.vkChatService_NotifyChat_data_t(3, "ann", "hi", 200)
	eq(-56, chat.m_eFlag)
	eq(netapi.vknEContainer_vkChatService_NotifyChat, chat:GetType())
	eq(0, chat:GetRequestID())
	local e = netapi.logError()
	e.m_nCode = netapi.logLoginEError_SUCCESS
	local login = netapi.vkLoginService_NotifyLogin_data_t(e, "cookie")
	login.m_Error.m_strMsg = "welcome"
	eq(5, login.m_Error.m_nCode)
	eq("welcome", login.m_Error.m_strMsg)
	eq(false, login.m_Error.__isset.m_strMsg, "a field write leaves its flag")
	raises("argument 1 incorrect/missing", netapi.vkChatService_NotifyReport_data_t, 1, "text")
end)

case("word_filter_reads_the_games_lists", function()
	eq(true, netapi.IsBadWord("what the heck", netapi.ELanguage_EN))
	eq(false, netapi.IsBadWord("checking", netapi.ELanguage_EN))
	eq(true, netapi.IsBadWord("checking", netapi.ELanguage_EN, true))
	eq(true, netapi.IsBadWord("no SPAM here", netapi.ELanguage_ALL, false))
	raises("No matching function for overloaded 'IsBadWord'", netapi.IsBadWord, "x", 1, 1)
	eq(0, select("#", netapi.FilterSentence("a line", "fr")))
	local w = netapi.BadWordList_t()
	w.m_uLength = -1
	eq(4294967295, w.m_uLength)
	eq(nil, w.m_szBadWord)
end)
