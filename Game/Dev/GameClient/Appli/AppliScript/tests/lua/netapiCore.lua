-- The core-library classes of the netapi module: oxPack and its records, the
-- flat pack functions, oxLocInterface, oxCoreInterface and the process services.
-- Every path given here is refused or names nothing, so no file is written.

local N = netapi

cases("constants", {
	{ "E_INSTALL", 0 }, { "E_PERSONAL", 1 }, { "E_MYPICTURES", 2 }, { "E_LOCAL_APPDATA", 3 },
	{ "E_COMMON_APPDATA", 4 }, { "E_PROGRAM_FILES", 5 },
	{ "oxFileInfoStd_E_FLAG_NONE", 0 }, { "oxFileInfoStd_E_FLAG_DELETED", 1 },
	{ "oxFileInfoStd_E_COMPRESSION_NONE", 0 }, { "oxFileInfoStd_E_COMPRESSION_ZIP", 1 },
}, function(row)
	eq(row[2], N[row[1]], row[1])
end)

case("empty_pack_answers_its_failure_values", function()
	local p = N.oxPack()
	eq(true, p:Close())
	eq(false, p:AddFile("Data/none.txt"))
	eq(false, p:RemoveFile("x"))
	eq(false, p:CheckValidity())
	eq(0, select("#", p:SetGameVersion(3)))
	eq(0, select("#", p:SetRootDirectory("Data", 0)))
	local h = p:GetHeader()
	eq("", h.m_Signature)
	eq("0000000000000000000000000000000000000000", N.SHA1toStr(h.m_Hash))
	eq("_p_u32", swig_type(h.m_uGameVersion))
	eq("_p_std__vectorToxFileInfoStd_t", swig_type(p:GetFileInfoList()))
end)

case("opening_a_missing_pack_fails", function()
	local p = N.oxPack()
	eq(false, p:Open("Data/no_such_folder/none.pak", "r"))
	eq(nil, N.Open("Data/no_such_folder/none.pak", "rb"))
	eq(false, p:CheckValidity())
end)

cases("add_file_overloads", {
	{ function(p) return p:AddFile("x", 1) end },
	{ function(p) return p:AddFile("x", true, 1) end },
	{ function(p) return p:AddFile() end },
	{ function(p) return N.oxPack_AddFile(p, {}, true) end },
}, function(row)
	raises("No matching function for overloaded 'oxPack_AddFile'", row[1], N.oxPack())
end)

case("header_signature_keeps_four_bytes", function()
	local h = N.oxPackHeaderStd()
	h.m_Signature = "OXPKAB"
	eq("OXPK", h.m_Signature)
	h.m_Signature = "AB"
	eq("AB", h.m_Signature)
	N.oxPackHeaderStd_m_Signature_set(h, "A\0CD")
	eq("A", N.oxPackHeaderStd_m_Signature_get(h))
	raises("No matching function for overloaded 'new_oxPackHeaderStd'", N.oxPackHeaderStd, 1)
end)

case("value_boxes_move_between_records", function()
	local a = N.oxFileInfoStd()
	local b = N.oxFileInfoStd()
	local h = N.oxPackHeaderStd()
	-- The boxes are opaque: copied, never read as numbers.
	eq("userdata", type(a.m_CompressedSize))
	eq("_p_u8", swig_type(a.m_Flag))
	eq("_p_u16", swig_type(a.m_NotUsed))
	b.m_OffsetInPak = a.m_CompressedSize
	h.m_nEntries = a.m_UncompressedSize
	N.oxFileInfoStd_m_Flag_set(b, a.m_CompressionMethod)
	b.m_NotUsed = a.m_NotUsed
	raises("Error in oxFileInfoStd_m_Flag_set, expected a u8 at argument number 2\n",
		N.oxFileInfoStd_m_Flag_set, b, a.m_CompressedSize)
	raises("Error in oxPackHeaderStd_m_uFatOffset_set, expected a u32 at argument number 2\n",
		N.oxPackHeaderStd_m_uFatOffset_set, h, a.m_NotUsed)
	raises("Error in oxFileInfoStd_m_NotUsed_set, expected a u16 at argument number 2\n",
		N.oxFileInfoStd_m_NotUsed_set, a, h.m_uGameVersion)
	raises("Error in oxFileInfoStd_m_Hash_set, expected a unsigned char * at argument number 2\n",
		N.oxFileInfoStd_m_Hash_set, a, h.m_uGameVersion)
	raises("argument 2 incorrect/missing", N.oxFileInfoStd_m_OffsetInPak_set, a, 5)
	raises("argument 2 incorrect/missing", N.oxFileInfoStd_m_OffsetInPak_set, a, nil)
	raises("Error in oxFileInfoStd_m_Flag_get, expected a oxFileInfoStd at argument number 1\n",
		N.oxFileInfoStd_m_Flag_get, h)
end)

case("digest_views_copy_twenty_bytes", function()
	local a = N.oxFileInfoStd()
	local h = N.oxPackHeaderStd()
	a.m_Hash = h.m_Hash
	eq(string.rep("0", 40), N.SHA1toStr(a.m_Hash))
	eq("_p_unsigned_char", swig_type(a.m_Hash))
	raises("Error in SHA1toStr, expected a unsigned char * at argument number 1\n", N.SHA1toStr, h.m_nEntries)
	raises("argument 1 incorrect/missing", N.SHA1toStr, "00")
	eq(0, select("#", N.SHA1toStr(nil)))
end)

case("a_digest_view_dies_with_its_record", function()
	local function view()
		return N.oxPackHeaderStd().m_Hash
	end
	local v = view()
	-- The view keeps its record alive.
	collectgarbage()
	collectgarbage()
	eq(string.rep("0", 40), N.SHA1toStr(v))
end)

case("file_names_and_order", function()
	local a = N.oxFileInfoStd()
	local b = N.new_oxFileInfoStd()
	a.m_strFilename = "a.txt"
	b.m_strFilename = "b.txt"
	eq("a.txt", a.m_strFilename)
	eq(true, N.oxFileInfoStd___lt(a, b))
	eq(false, N.oxFileInfoStd___lt(b, a))
	eq(true, a < b)
	eq(false, b < a)
	b.m_strFilename = "a.txt"
	eq(false, a < b)
	eq(false, b < a)
	a.m_strFilename = "c\0d"
	eq("c", a.m_strFilename)
	raises("argument 2 incorrect/missing", N.oxFileInfoStd___lt, a, nil)
	raises("Error in oxFileInfoStd___lt, expected a oxFileInfoStd at argument number 2\n",
		N.oxFileInfoStd___lt, a, N.oxPackHeaderStd())
	raises("No matching function for overloaded 'new_oxFileInfoStd'", N.oxFileInfoStd, "x")
end)

cases("pack_argument_checks", {
	{ function() return N.oxPack_Open(N.oxPack(), "a.pak") end, "argument 3 incorrect/missing" },
	{ function() return N.oxPack_Open(1, "a.pak", "r") end, "argument 1 incorrect/missing" },
	{ function() return N.oxPack_Open(N.oxLocInterface(), "a.pak", "r") end,
		"Error in oxPack_Open, expected a oxPack * at argument number 1\n" },
	{ function() return N.oxPack_RemoveFile(N.oxPack()) end, "argument 2 incorrect/missing" },
	{ function() return N.oxPack_SetRootDirectory(N.oxPack(), "d") end, "argument 3 incorrect/missing" },
	{ function() return N.oxPack_SetRootDirectory(N.oxPack(), "d", "x") end, "argument 3 incorrect/missing" },
	{ function() return N.oxPack_SetGameVersion(N.oxPack(), {}) end, "argument 2 incorrect/missing" },
	{ function() return N.oxPack_Close(N.oxFileInfoStd()) end,
		"Error in oxPack_Close, expected a oxPack * at argument number 1\n" },
	{ function() return N.oxPack_GetHeader(true) end, "argument 1 incorrect/missing" },
	{ function() return N.Open("a.pak") end, "argument 2 incorrect/missing" },
	{ function() return N.GetSHA1() end, "argument 1 incorrect/missing" },
	{ function() return N.RegisterPack({}) end, "argument 1 incorrect/missing" },
	{ function() return N.delete_oxPackHeaderStd(N.oxFileInfoStd()) end,
		"Error in delete_oxPackHeaderStd, expected a oxPackHeaderStd at argument number 1\n" },
}, function(row)
	raises(row[2], row[1])
end)

case("pack_functions_on_nil_reach_nothing", function()
	eq(false, N.oxPack_Open(nil, "a.pak", "w"))
	eq(true, N.oxPack_Close(nil))
	eq(false, N.oxPack_AddFile(nil, "a"))
	eq(false, N.oxPack_CheckValidity(nil))
	eq("", N.oxPack_GetHeader(nil).m_Signature)
	eq(0, select("#", N.oxFileInfoStd_m_Flag_get(nil)))
	N.oxPackHeaderStd_m_Signature_set(nil, "OXPK")
	N.delete_oxPack(nil)
end)

case("deleted_pack_is_gone", function()
	local p = N.oxPack()
	N.delete_oxPack(p)
	raises("argument 1 incorrect/missing", p.Close, p)
end)

case("digest_of_a_missing_file_is_zero", function()
	eq("0", N.GetSHA1("Data/no_such_folder/none.txt"))
end)

cases("hostile_paths_are_refused", {
	{ "oxPack_Open", function(path) return N.oxPack():Open(path, "w") end, false },
	{ "Open", function(path) return N.Open(path, "w") end, nil },
	{ "oxPack_AddFile", function(path) return N.oxPack():AddFile(path) end, false },
	{ "GetSHA1", function(path) return N.GetSHA1(path) end, "0" },
	{ "MkDir", function(path) return N.MkDir(path, N.E_LOCAL_APPDATA) end, false },
	{ "LoadLogConfigXML", function(path) return N.LoadLogConfigXML(path) end, nil },
	{ "oxLocInterface_LoadFile", function(path) return N.oxLocInterface():LoadFile(path) end, false },
	{ "oxLocInterface_LoadFileFromHardDisk", function(path) return N.oxLocInterface():LoadFileFromHardDisk(path) end,
		false },
	{ "RegisterPack", function(path) return N.RegisterPack(path) end, false },
}, function(row)
	for _, path in ipairs({ "../x", "Data/../../x", "/etc/passwd", "\\x", "C:x", "Data\\..\\..\\x" }) do
		local result
		log.expect(row[1] .. ": refused path <" .. path .. ">", function() result = row[2](path) end)
		eq(row[3], result, path)
	end
	local result
	log.expect(row[1] .. ": refused path <a>", function() result = row[2]("a\0b") end)
	eq(row[3], result, "a zero byte")
end)

case("empty_paths", function()
	local result
	log.expect("GetSHA1: refused path <>", function() result = N.GetSHA1("") end)
	eq("0", result)
	log.expect("MkDir: refused path <>", function() result = N.MkDir("", 0) end)
	eq(false, result)
end)

cases("unknown_path_types_are_refused", {
	{ "MkDir", function(t) return N.MkDir("made", t) end, false },
	{ "oxPack_SetRootDirectory", function(t) return N.oxPack():SetRootDirectory("Data", t) end, nil },
}, function(row)
	for _, t in ipairs({ 6, -1, 1e10 }) do
		local result
		log.expect(row[1] .. ": refused path type", function() result = row[2](t) end)
		eq(row[3], result, tostring(t))
	end
end)

cases("core_argument_checks", {
	{ function() return N.MkDir("a") end, "argument 2 incorrect/missing" },
	{ function() return N.MkDir({}, 0) end, "argument 1 incorrect/missing" },
	{ function() return N.StoreDirName() end, "argument 1 incorrect/missing" },
	{ function() return N.LoadLogConfigXML(nil) end, "argument 1 incorrect/missing" },
	{ function() return N.MiniDumpWriteDump(1) end, "argument 1 incorrect/missing" },
	{ function() return N.oxLocInterface_LoadFile(N.oxLocInterface()) end, "argument 2 incorrect/missing" },
	{ function() return N.oxLocInterface_LoadFileFromHardDisk(N.oxPack(), "f") end,
		"Error in oxLocInterface_LoadFileFromHardDisk, expected a oxLocInterface * at argument number 1\n" },
	{ function() return N.oxLocInterface_GetText(N.oxLocInterface(), "k") end, "argument 3 incorrect/missing" },
	{ function() return N.oxLocInterface_GetText(N.oxLocInterface(), "k", nil) end, "argument 3 incorrect/missing" },
	{ function() return N.oxLocInterface_GetText(N.oxLocInterface(), "k", N.StringVector()) end,
		"Error in oxLocInterface_GetText, expected a std::vector<unsigned char > * at argument number 3\n" },
	{ function() return N.delete_oxCoreInterface(N.oxPack()) end,
		"Error in delete_oxCoreInterface, expected a oxCoreInterface * at argument number 1\n" },
}, function(row)
	raises(row[2], row[1])
end)

case("core_objects_and_services", function()
	local core = N.oxCoreInterface()
	eq("_p_oxCoreInterface", swig_type(core))
	N.delete_oxCoreInterface(core)
	local loc = N.new_oxLocInterface()
	eq(false, loc:LoadFile("Data/no_such_folder/none.loc"))
	eq(false, loc:LoadFileFromHardDisk("Data/no_such_folder/none.loc"))
	N.oxGlobalInit()
	N.oxGlobalInit()
	eq("string", type(N.GetUserDirName()))
	eq(0, select("#", N.MiniDumpWriteDump(nil)))
	eq(true, N.MkDir("made/inner", N.E_LOCAL_APPDATA))
	eq(true, N.MkDir("made/inner", N.E_LOCAL_APPDATA))
end)

case("user_folder_names_are_one_level", function()
	local before = N.GetUserDirName()
	for _, name in ipairs({ "a/b", "a\\b", "..", "up..", "a\0b" }) do
		log.expect("StoreDirName: refused folder name <", function() N.StoreDirName(name) end)
		eq(before, N.GetUserDirName(), name)
	end
end)
