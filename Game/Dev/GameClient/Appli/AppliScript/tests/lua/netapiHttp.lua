-- The HTTP classes of the netapi module: rzCurl, rzFileInfo, rzFileInfoVector
-- and StdStringCopy. Nothing here reaches a server: a refused port answers.

local N = netapi
local NOWHERE = "http://127.0.0.1:1/"

cases("constants", {
	{ "RZCURL_UNDEFINED", 0 }, { "RZCURL_OK", 1 }, { "RZCURL_LATER", 2 }, { "RZCURL_FAILED", 3 },
	{ "RZCURL_ALREADY_BEINGPROCESSED", 4 }, { "RZCURL_MAX", 5 },
	{ "rzJobTransferFileStatus_NONE", 0 }, { "rzJobTransferFileStatus_QUEUED", 1 },
	{ "rzJobTransferFileStatus_RUNNING", 2 }, { "rzJobTransferFileStatus_COMPLETED", 3 },
	{ "rzJobTransferFileStatus_STOPPED", 4 }, { "rzJobTransferFileStatus_ERROR", 5 },
	{ "rzCurlTransferType_UNKNOWN", 0 }, { "rzCurlTransferType_CITY_WEB", 1 },
	{ "rzCurlTransferType_AVATAR_WEB", 2 }, { "rzCurlTransferType_ACHIEVEMENTS", 3 },
	{ "rzCurlTransferType_AVATAR_DOWNLOAD", 4 }, { "rzCurlTransferType_AVATAR_UPLOAD", 5 },
	{ "rzCurlTransferType_CITYSAVE_DOWNLOAD", 6 }, { "rzCurlTransferType_CITYSAVE_UPLOAD", 7 },
	{ "rzCurlTransferType_PATCH_DOWNLOAD", 8 },
}, function(row)
	eq(row[2], N[row[1]], row[1])
end)

case("instance_view_never_destroys_the_transfer_object", function()
	eq(nil, N.rzCurl_s_GetInstance())
	local c = N.rzCurl()
	eq("_p_rzCurl", swig_type(N.rzCurl_s_GetInstance()))
	local function look()
		local view = N.rzCurl_s_GetInstance()
		eq(true, swig_equals(c, view))
	end
	look()
	collectgarbage()
	collectgarbage()
	eq(true, swig_equals(c, N.rzCurl_s_GetInstance()))
	eq(N.RZCURL_LATER, c:GetRssFeed(NOWHERE .. "a", N.StringVector()))
end)

case("collecting_the_owner_clears_the_instance", function()
	-- The owner lives only in the frame of make.
	local function make()
		local c = N.new_rzCurl("ignored", 1)
		return c:s_GetInstance()
	end
	local view = make()
	collectgarbage()
	collectgarbage()
	eq(nil, N.rzCurl_s_GetInstance())
	raises("argument 1 incorrect/missing", N.rzCurl_GetRssFeed, view, "u", N.StringVector())
end)

case("delete_clears_the_instance_once", function()
	local c = N.rzCurl()
	N.delete_rzCurl(c)
	eq(nil, N.rzCurl_s_GetInstance())
	raises("argument 1 incorrect/missing", N.delete_rzCurl, c)
	c = nil
	collectgarbage()
end)

case("feed_gives_exactly_one_string", function()
	local c = N.rzCurl()
	local v = N.StringVector(3, "old")
	eq(N.RZCURL_LATER, c:GetRssFeed(NOWHERE .. "feed", v))
	eq(1, v:size())
	eq("", v[0])
	v:push_back("again")
	local again = c:GetRssFeed(NOWHERE .. "feed", v)
	eq(true, again == N.RZCURL_LATER or again == N.RZCURL_FAILED, "second answer")
	eq(1, v:size())
	eq("", v[0])
end)

case("transfer_numbers_are_truncated", function()
	local c = N.rzCurl()
	eq(N.RZCURL_LATER, c:TransferFile(NOWHERE .. "f", "download/trunc.bin", 1024.9, 4.2))
	local v = N.rzFileInfoVector()
	c:GetAllFilesInfoVector(v)
	eq(1, v:size())
	local r = v[0]
	eq("trunc.bin", r.m_strName)
	eq(4, r.m_eTransferType)
	eq(1024, r.m_nTotalSize)
end)

case("files_info_empties_the_vector_first", function()
	local c = N.rzCurl()
	local v = N.rzFileInfoVector(3)
	eq(3, v:size())
	N.rzCurl_GetAllFilesInfoVector(c, v)
	eq(0, v:size())
	eq(true, v:empty())
end)

cases("names_outside_the_user_folder_are_refused", {
	{ function(c, n) return c:TransferFile(NOWHERE, n, 4, 4) end, "CURL TransferFile: refused file name <" },
	{ function(c, n) return c:TransferFile(NOWHERE, n, 4, 5) end, "CURL TransferFile: refused file name <" },
	{ function(c, n) return c:UploadAvatar(NOWHERE, "me", n) end, "CURL upload: refused file name <" },
	{ function(c, n) return c:UploadCityScreen(NOWHERE, "me", "1", n) end, "CURL upload: refused file name <" },
	{ function(c, n) return c:UploadAchievements(NOWHERE, "me", n) end, "CURL upload: refused file name <" },
}, function(row)
	local c = N.rzCurl()
	for _, name in ipairs({ "../x", "a/../../x", "/etc/x", "\\x", "C:x", "a\0b" }) do
		local result
		log.expect(row[2], function() result = row[1](c, name) end)
		eq(N.RZCURL_FAILED, result, name)
	end
	local v = N.rzFileInfoVector()
	c:GetAllFilesInfoVector(v)
	eq(0, v:size())
end)

cases("curl_argument_checks", {
	{ function() return N.rzCurl_GetRssFeed(N.rzCurl()) end, "argument 2 incorrect/missing" },
	{ function() return N.rzCurl_GetRssFeed(N.rzCurl(), {}, N.StringVector()) end, "argument 2 incorrect/missing" },
	{ function() return N.rzCurl_GetRssFeed(N.rzCurl(), "u", nil) end, "argument 3 incorrect/missing" },
	{ function() return N.rzCurl_GetRssFeed(5, "u", N.StringVector()) end, "argument 1 incorrect/missing" },
	{ function() return N.rzCurl_GetRssFeed(N.StringVector(), "u", N.StringVector()) end,
		"Error in rzCurl_GetRssFeed, expected a rzCurl * at argument number 1\n" },
	{ function() return N.rzCurl_GetRssFeed(N.rzCurl(), "u", N.IntVector()) end,
		"Error in rzCurl_GetRssFeed, expected a std::vector<std::string > * at argument number 3\n" },
	{ function() return N.rzCurl_UploadAvatar(N.rzCurl(), "u", "n") end, "argument 4 incorrect/missing" },
	{ function() return N.rzCurl_UploadAchievements(N.rzCurl(), "u", {}, "f") end, "argument 3 incorrect/missing" },
	{ function() return N.rzCurl_UploadCityScreen(N.rzCurl(), "u", "n", "1") end, "argument 5 incorrect/missing" },
	{ function() return N.rzCurl_UploadAvatar(N.IntVector(), "u", "n", "f") end,
		"Error in rzCurl_UploadAvatar, expected a rzCurl * at argument number 1\n" },
	{ function() return N.rzCurl_TransferFile(N.rzCurl(), "u", "n", "x", 4) end, "argument 4 incorrect/missing" },
	{ function() return N.rzCurl_TransferFile(N.rzCurl(), "u", "n", 1) end, "argument 5 incorrect/missing" },
	{ function() return N.rzCurl_TransferFile(N.rzCurl(), "u", nil, 1, 4) end, "argument 3 incorrect/missing" },
	{ function() return N.rzCurl_GetAllFilesInfoVector(N.rzCurl()) end, "argument 2 incorrect/missing" },
	{ function() return N.rzCurl_GetAllFilesInfoVector(N.rzCurl(), N.StringVector()) end,
		"Error in rzCurl_GetAllFilesInfoVector, expected a std::vector<rzFileInfo > * at argument number 2\n" },
	{ function() return N.delete_rzCurl(N.rzFileInfo()) end,
		"Error in delete_rzCurl, expected a rzCurl * at argument number 1\n" },
	{ function() return N.delete_rzCurl(3) end, "argument 1 incorrect/missing" },
}, function(row)
	raises(row[2], row[1])
end)

case("nil_in_place_of_the_transfer_object_reaches_nothing", function()
	eq(0, select("#", N.rzCurl_GetRssFeed(nil, "u", N.StringVector())))
	eq(0, select("#", N.rzCurl_TransferFile(nil, "u", "n", 1, 4)))
	eq(0, select("#", N.rzCurl_UploadAvatar(nil, "u", "n", "f")))
	N.rzCurl_GetAllFilesInfoVector(nil, N.rzFileInfoVector())
	N.delete_rzCurl(nil)
end)

case("file_info_defaults", function()
	local r = N.rzFileInfo("ignored")
	eq("", r.m_strName)
	eq(0, r.m_eStatus)
	eq(0, r.m_eTransferType)
	eq(-1, r.m_fProgress)
	eq(0, r.m_nBytesTransferred)
	eq(0, r.m_nTotalSize)
	eq(0, r.m_CURLcode)
	eq(0, r.m_HTTPcode)
	eq("_p_rzFileInfo", swig_type(r))
end)

cases("file_info_numbers_truncate_toward_zero", {
	{ "m_eStatus", 2.9, 2 }, { "m_eTransferType", -3.7, -3 }, { "m_nBytesTransferred", 1e10, -2147483648 },
	{ "m_nTotalSize", -1, -1 }, { "m_CURLcode", "22", 22 }, { "m_HTTPcode", 404.99, 404 },
	{ "m_nTotalSize", 4294967295, -2147483648 },
}, function(row)
	local r = N.rzFileInfo()
	r[row[1]] = row[2]
	eq(row[3], r[row[1]], row[1])
	N["rzFileInfo_" .. row[1] .. "_set"](r, row[2])
	eq(row[3], N["rzFileInfo_" .. row[1] .. "_get"](r), row[1])
end)

case("file_info_progress_is_a_32_bit_float", function()
	local r = N.rzFileInfo()
	r.m_fProgress = 0.1
	near(0.1, r.m_fProgress, 1e-7)
	eq(false, r.m_fProgress == 0.1)
	r.m_fProgress = 0.5
	eq(0.5, r.m_fProgress)
	N.rzFileInfo_m_fProgress_set(r, "0.25")
	eq(0.25, N.rzFileInfo_m_fProgress_get(r))
end)

case("file_info_names_keep_zero_bytes", function()
	local r = N.rzFileInfo()
	r.m_strName = "a\0b\0"
	eq(4, #r.m_strName)
	eq("a\0b\0", r.m_strName)
	r.m_strName = 12
	eq("12", r.m_strName)
end)

cases("file_info_argument_checks", {
	{ function() N.rzFileInfo_m_strName_set(N.rzFileInfo(), {}) end, "argument 2 incorrect/missing" },
	{ function() N.rzFileInfo_m_eStatus_set(N.rzFileInfo(), "x") end, "argument 2 incorrect/missing" },
	{ function() N.rzFileInfo_m_fProgress_set(N.rzFileInfo()) end, "argument 2 incorrect/missing" },
	{ function() N.rzFileInfo_m_HTTPcode_get(1) end, "argument 1 incorrect/missing" },
	{ function() N.rzFileInfo_m_CURLcode_set(N.rzCurl(), 1) end,
		"Error in rzFileInfo_m_CURLcode_set, expected a rzFileInfo at argument number 1\n" },
	{ function() N.delete_rzFileInfo(N.IntVector()) end,
		"Error in delete_rzFileInfo, expected a rzFileInfo at argument number 1\n" },
}, function(row)
	raises(row[2], row[1])
end)

case("file_info_on_nil_changes_nothing", function()
	-- A getter has nothing to read from a nil record (the rule of every record class).
	raises("argument 1 incorrect/missing", function() return N.rzFileInfo_m_nTotalSize_get(nil) end)
	N.rzFileInfo_m_nTotalSize_set(nil, 5)
	N.rzFileInfo_m_strName_set(nil, "x")
end)

case("file_info_vector_protocol", function()
	local v = N.rzFileInfoVector()
	eq(82595524, v:max_size())
	raises("SWIG_IndexError:in vector::__getitem__()", function() return v[0] end)
	local r = N.rzFileInfo()
	r.m_strName = "one"
	v:push_back(r)
	r.m_strName = "changed"
	eq("one", v[0].m_strName)
	local copy = v[0]
	copy.m_nTotalSize = 9
	eq(0, v:front().m_nTotalSize)
	v[0] = copy
	eq(9, v:back().m_nTotalSize)
	raises("SWIG_IndexError:in vector::__getitem__()", function() return v[-1] end)
	raises("SWIG_IndexError:in vector::__setitem__()", function() v[1] = r end)
	eq(1, v:size())
	local filled = N.rzFileInfoVector(2, r)
	eq("changed", filled[1].m_strName)
	local other = N.rzFileInfoVector(filled)
	other:pop_back()
	eq(2, filled:size())
	eq(1, other:size())
	raises("argument 2 incorrect/missing", function() v:push_back(nil) end)
	raises("Error in rzFileInfoVector_push_back, expected a rzFileInfo at argument number 2\n",
		function() v:push_back(N.rzCurl()) end)
	raises("No matching function for overloaded 'new_rzFileInfoVector'", function() N.rzFileInfoVector(1, r, 2) end)
	v:clear()
	eq(true, v:empty())
end)

cases("std_string_copy", {
	{ "abc", 2, 2, "ab" }, { "a\0bc", 4, 4, "a" }, { "abc", 0, 0, "" }, { "abc", 10, 3, "abc" },
	{ "abc", -1, 0, "" }, { "abc", 2.9, 2, "ab" }, { "abc", 0 / 0, 0, "" }, { "", 5, 0, "" },
}, function(row)
	local s = N.string("previous")
	N.StdStringCopy(s, row[1], row[2])
	eq(row[3], s:size(), "size")
	eq(row[4], s:c_str(), "text")
end)

cases("std_string_copy_argument_checks", {
	{ function() N.StdStringCopy(N.string(), "x") end, "argument 3 incorrect/missing" },
	{ function() N.StdStringCopy(N.string(), {}, 1) end, "argument 2 incorrect/missing" },
	{ function() N.StdStringCopy("s", "x", 1) end, "argument 1 incorrect/missing" },
	{ function() N.StdStringCopy(N.IntVector(), "x", 1) end,
		"Error in StdStringCopy, expected a std::string * at argument number 1\n" },
}, function(row)
	raises(row[2], row[1])
end)

case("std_string_copy_on_nil_reaches_nothing", function()
	eq(0, select("#", N.StdStringCopy(nil, "abc", 3)))
end)
