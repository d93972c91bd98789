-- The FileSystem table on the user folders of the test HOME (path type 1, the
-- documents folder) and on the install tree (type 0, read only).

local DOCS = 1

local function list(fn, ...)
	local t = {}
	fn(FileSystem, ...)
	return t
end

local function lines_of(path, type, ascii)
	local t = {}
	if ascii then
		FileSystem:LoadTxtFileAscii(path, t, type)
	else
		FileSystem:LoadTxtFileEx(path, t, type)
	end
	return t
end

cases("parent_dir", {
	{ "a/b/c.txt", "a/b" }, { "c.txt", "c.txt" }, { "a\\b", "a" }, { "a/b\\c", "a/b" }, { "", "" },
}, function(row)
	eq(row[2], FileSystem:GetParentDir(row[1]), row[1])
	eq(row[2], FileSystem:GetParentDirEx(row[1], 3), row[1])
end)

case("folders_are_listed_whole_and_sorted", function()
	eq(true, FileSystem:CreateDirectoryEx("listing/z", DOCS))
	eq(true, FileSystem:CreateDirectoryEx("listing/x.y", DOCS))
	eq(true, Test:WriteBytes("listing/file.txt", DOCS, "f"))
	local t = { "kept" }
	FileSystem:GetFoldersListEx("listing", t, DOCS)
	eq(3, #t)
	eq("kept", t[1], "the table is not cleared")
	eq("x.y", t[2])
	eq("z", t[3])
end)

case("a_file_pattern_skips_folders_of_that_name", function()
	eq(true, FileSystem:CreateDirectoryEx("pattern/d.lua", DOCS))
	eq(true, Test:WriteBytes("pattern/b.lua", DOCS, "x = 1"))
	eq(true, Test:WriteBytes("pattern/a.LUA", DOCS, "x = 2"))
	eq(true, Test:WriteBytes("pattern/c.txt", DOCS, "x"))
	local t = {}
	FileSystem:GetFilesListEx("pattern", "*.lua", t, DOCS)
	eq(2, #t)
	eq("a.LUA", t[1])
	eq("b.lua", t[2])
end)

case("install_tree_listings_need_no_type", function()
	local t = {}
	FileSystem:GetFoldersList("Data", t)
	local seen = {}
	for _, name in ipairs(t) do seen[string.lower(name)] = true end
	eq(true, seen.config, "Data/Config is listed")
	eq(true, FileSystem:IsDirectory("Data"))
	eq(false, FileSystem:IsDirectory("Data/NoSuchFolder"))
end)

case("copy_goes_from_the_second_argument_to_the_first", function()
	eq(true, Test:WriteBytes("copy/source.txt", DOCS, "from the source\n"))
	eq(true, Test:WriteBytes("copy/target.txt", DOCS, "old\n"))
	FileSystem:SetWritableEx("copy/target.txt", false, DOCS)
	eq(true, FileSystem:CopyFileEx("copy/target.txt", DOCS, "copy/source.txt", DOCS))
	local t = lines_of("copy/target.txt", DOCS, true)
	eq(1, #t)
	eq("from the source\n", t[1])
	t = lines_of("copy/source.txt", DOCS, true)
	eq("from the source\n", t[1], "the source is unchanged")
	eq(16, FileSystem:GetFileSizeEx("copy/target.txt", DOCS))
end)

case("copies_into_the_install_tree_are_refused", function()
	log.expect("scripts write only in the user folders", function()
		eq(false, FileSystem:CopyFile("copied.txt", "Data/Config/GlobalSettings.cfg"))
	end)
	eq(false, FileSystem:FileExist("copied.txt"))
end)

case("hashes_of_a_file", function()
	eq(true, Test:WriteBytes("hash/abc.txt", DOCS, "abc"))
	eq("A9993E364706816ABA3E25717850C26C9CD0D89D", FileSystem:GetFileHashEx("hash/abc.txt", 0, DOCS))
	eq("900150983cd24fb0d6963f7d28e17f72", FileSystem:GetFileMD5("hash/abc.txt", 0, DOCS))
	eq(3, FileSystem:GetFileSizeEx("hash/abc.txt", DOCS))
end)

case("hashes_of_missing_and_empty_files", function()
	eq(string.rep("0", 40), FileSystem:GetFileHashEx("hash/missing.txt", 0, DOCS))
	eq(string.rep("0", 40), FileSystem:GetFileHash("Data/no-such-file.txt", 7))
	eq("", FileSystem:GetFileMD5("hash/missing.txt", 0, DOCS))
	eq(true, Test:WriteBytes("hash/empty.txt", DOCS, ""))
	eq(string.rep("0", 40), FileSystem:GetFileHashEx("hash/empty.txt", 0, DOCS))
	eq(0, FileSystem:GetFileSizeEx("hash/missing.txt", DOCS))
end)

case("a_packed_only_file_has_a_hash_but_no_md5", function()
	eq(true, Test:MakePack("packs/one.pak", DOCS, "packedonly/inside.txt", "abc"))
	eq(true, Test:MountPack("packs/one.pak", DOCS))
	eq(true, FileSystem:FileExist("packedonly/inside.txt"))
	eq(3, FileSystem:GetFileSize("packedonly/inside.txt"))
	eq("A9993E364706816ABA3E25717850C26C9CD0D89D", FileSystem:GetFileHash("packedonly/inside.txt", 0))
	eq("", FileSystem:GetFileMD5("packedonly/inside.txt", 0, 0))
end)

case("an_entry_is_extracted_from_a_pack", function()
	eq(true, Test:MakePack("packs/two.pak", DOCS, "a/b.txt", "line\n"))
	eq(true, FileSystem:ExtractFromPakEx("packs/two.pak", DOCS, "A\\B.txt", "extracted/b.txt", DOCS))
	eq("line\n", lines_of("extracted/b.txt", DOCS, true)[1])
	eq(false, FileSystem:ExtractFromPakEx("packs/two.pak", DOCS, "a/missing.txt", "extracted/c.txt", DOCS))
	eq(false, FileSystem:FileExistEx("extracted/c.txt", DOCS))
	eq(false, FileSystem:ExtractFromPakEx("packs/none.pak", DOCS, "a/b.txt", "extracted/d.txt", DOCS))
	log.expect("scripts write only in the user folders", function()
		eq(false, FileSystem:ExtractFromPak("packs/two.pak", "a/b.txt", "extracted/e.txt"))
	end)
end)

cases("utf16_text_files", {
	{ "\255\254a\0\n\0b\0", { "a\n", "b\0" } },
	{ "\254\255\0a\0\n\0b", { "a\n", "b\0" } },
	{ "a\0\n\0b\0", { "a\n", "b\0" } },
	{ "\255\254a\0\n\0b\0c", { "a\n", "b\0" } },
	{ "\255\254a\0\r\0\n\0", { "a\r\n" } },
	{ "\255\254\233\0\n\0", { "\195\169\n" } },
	{ "\255\254", {} },
	{ "", {} },
}, function(row)
	eq(true, Test:WriteBytes("text/utf16.txt", DOCS, row[1]))
	local t = lines_of("text/utf16.txt", DOCS)
	eq(#row[2], #t)
	for i, line in ipairs(row[2]) do
		eq(line, t[i], "line " .. i)
	end
end)

case("eight_bit_text_files_keep_their_bytes", function()
	eq(true, Test:WriteBytes("text/ascii.txt", DOCS, "one\ntwo\r\nthree"))
	local t = lines_of("text/ascii.txt", DOCS, true)
	eq(3, #t)
	eq("one\n", t[1])
	eq("two\n", t[2], "text mode reads a carriage return and line feed as a line feed")
	eq("three\0", t[3])
	eq(0, #lines_of("text/missing.txt", DOCS, true))
end)

case("one_write_file_at_a_time", function()
	local h = FileSystem:FileOpen("write/first.txt", "wt", DOCS)
	eq(false, Manager:IsNullPointer(h))
	local second
	log.expect("Trying to open write/second.txt, but another file is opened", function()
		second = FileSystem:FileOpen("write/second.txt", "wt", DOCS)
	end)
	eq(true, Manager:IsNullPointer(second))
	eq(false, FileSystem:FileWrite(second, "nothing"))
	eq(true, FileSystem:FileWrite(h, "still "))
	eq(true, FileSystem:FileWrite(h, "writable\n"))
	eq(true, FileSystem:FileClose(h))
	eq(false, FileSystem:FileClose(h), "closed already")
	eq(false, FileSystem:FileWrite(h, "late"))
	eq("still writable\n", lines_of("write/first.txt", DOCS, true)[1])
	eq(false, FileSystem:FileExistEx("write/second.txt", DOCS))
end)

case("a_foreign_handle_is_no_write_file", function()
	local h = FileSystem:FileOpen("write/own.txt", "wb", DOCS)
	eq(false, FileSystem:FileWrite(Manager:NullPointer(), "x"))
	eq(false, FileSystem:FileWrite(Test:Forged(), "x"))
	eq(false, FileSystem:FileClose(Test:Forged()))
	eq(true, FileSystem:FileClose(h))
end)

cases("the_write_file_is_not_opened_in_the_install_tree", { 0, 5 }, function(type)
	local h
	log.expect("scripts write only in the user folders", function()
		h = FileSystem:FileOpen("written-by-a-script.txt", "wt", type)
	end)
	eq(true, Manager:IsNullPointer(h))
	eq(false, FileSystem:FileExist("written-by-a-script.txt"))
end)

case("the_write_file_is_not_opened_for_reading", function()
	eq(true, Test:WriteBytes("write/read.txt", DOCS, "x"))
	local h
	log.expect("FileOpen: mode \"rt\" refused", function() h = FileSystem:FileOpen("write/read.txt", "rt", DOCS) end)
	eq(true, Manager:IsNullPointer(h))
end)

case("a_written_file_is_not_run", function()
	ran_by_a_written_file = nil
	local h = FileSystem:FileOpen("run/written.lua", "wt", DOCS)
	eq(true, FileSystem:FileWrite(h, "ran_by_a_written_file = true\n"))
	eq(true, FileSystem:FileClose(h))
	log.expect("only files of the install folder (path type 0) run", function()
		FileSystem:DoFileEx("run/written.lua", DOCS)
	end)
	eq(nil, ran_by_a_written_file)
end)

case("a_missing_lua_file_is_reported", function()
	log.expect("File Data/NoSuchScript.lua not found ", function() FileSystem:DoFile("Data/NoSuchScript.lua") end)
end)

case("folders_are_made_and_removed_in_the_user_folders", function()
	eq(true, FileSystem:CreateDirectoryEx("made/deep/er", DOCS))
	eq(true, FileSystem:IsDirectoryEx("made/deep/er", DOCS))
	eq(true, Test:WriteBytes("made/deep/file.txt", DOCS, "x"))
	FileSystem:RemoveDir("made/deep", DOCS) -- not empty: nothing happens
	eq(true, FileSystem:IsDirectoryEx("made/deep", DOCS))
	FileSystem:RemoveFile("made/deep/file.txt", DOCS)
	eq(false, FileSystem:FileExistEx("made/deep/file.txt", DOCS))
	FileSystem:RemoveDir("made/deep/er", DOCS)
	eq(false, FileSystem:IsDirectoryEx("made/deep/er", DOCS))
	log.expect("scripts write only in the user folders", function()
		eq(false, FileSystem:CreateDirectory("made-in-the-install-tree"))
	end)
	eq(false, FileSystem:IsDirectory("made-in-the-install-tree"))
end)

-- Every function that takes a path, with the arguments that refer to it, and the
-- not-found value it gives for a refused path.
local PATH_CALLS = {
	{ function(p) local t = {}; FileSystem:GetFoldersList(p, t); return #t end, 0 },
	{ function(p) local t = {}; FileSystem:GetFilesList(p, "*", t); return #t end, 0 },
	{ function(p) return FileSystem:IsDirectory(p) end, false },
	{ function(p) return FileSystem:CreateDirectory(p) end, false },
	{ function(p) return FileSystem:CopyFile(p, "Data/Config/GlobalSettings.cfg") end, false },
	{ function(p) return FileSystem:CopyFile("copy/refused.txt", p) end, false },
	{ function(p) return FileSystem:FileExist(p) end, false },
	{ function(p) return FileSystem:GetFileSize(p) end, 0 },
	{ function(p) return FileSystem:GetFileHash(p, 0) end, "0000000000000000000000000000000000000000" },
	{ function(p) return FileSystem:SetWritable(p, true) end, nil },
	{ function(p) return FileSystem:DoFile(p) end, nil },
	{ function(p) return FileSystem:ExtractFromPak(p, "a/b.txt", "x.txt") end, false },
	{ function(p) return FileSystem:ExtractFromPak("x.pak", "a/b.txt", p) end, false },
	{ function(p) local t = {}; FileSystem:LoadTxtFile(p, t); return #t end, 0 },
	{ function(p) local t = {}; FileSystem:GetFoldersListEx(p, t, DOCS); return #t end, 0 },
	{ function(p) local t = {}; FileSystem:GetFilesListEx(p, "*", t, DOCS); return #t end, 0 },
	{ function(p) return FileSystem:IsDirectoryEx(p, DOCS) end, false },
	{ function(p) return FileSystem:CreateDirectoryEx(p, DOCS) end, false },
	{ function(p) return FileSystem:CopyFileEx(p, DOCS, "hash/abc.txt", DOCS) end, false },
	{ function(p) return FileSystem:CopyFileEx("copy/refused.txt", DOCS, p, DOCS) end, false },
	{ function(p) return FileSystem:FileExistEx(p, DOCS) end, false },
	{ function(p) return FileSystem:GetFileSizeEx(p, DOCS) end, 0 },
	{ function(p) return FileSystem:GetFileHashEx(p, 0, DOCS) end, "0000000000000000000000000000000000000000" },
	{ function(p) return FileSystem:GetFileMD5(p, 0, DOCS) end, "" },
	{ function(p) return FileSystem:SetWritableEx(p, false, DOCS) end, nil },
	{ function(p) return FileSystem:DoFileEx(p, 0) end, nil },
	{ function(p) return FileSystem:ExtractFromPakEx(p, DOCS, "a/b.txt", "x.txt", DOCS) end, false },
	{ function(p) return FileSystem:ExtractFromPakEx("packs/two.pak", DOCS, "a/b.txt", p, DOCS) end, false },
	{ function(p) local t = {}; FileSystem:LoadTxtFileEx(p, t, DOCS); return #t end, 0 },
	{ function(p) local t = {}; FileSystem:LoadTxtFileAscii(p, t, DOCS); return #t end, 0 },
	{ function(p) return FileSystem:RemoveDir(p, DOCS) end, nil },
	{ function(p) return FileSystem:RemoveFile(p, DOCS) end, nil },
	{ function(p) return Manager:IsNullPointer(FileSystem:FileOpen(p, "wt", DOCS)) end, true },
}

cases("climbing_paths_are_refused", { "../x", "/x/y", "C:/x", "a/../../x", "..\\x", "\\x" }, function(path)
	-- A file where each climbing path would lead, relative to the documents folder.
	local docs = Test:BaseFolder(DOCS)
	local before = Test:PathTime("/x/y")
	for i, row in ipairs(PATH_CALLS) do
		local result
		local reports = log.during(function() result = row[1](path) end)
		eq(row[2], result, "call " .. i .. " of " .. path)
		local refused = false
		for _, r in ipairs(reports) do
			if string.find(r, "refused", 1, true) then refused = true end
		end
		eq(true, refused, "call " .. i .. " of " .. path .. " reports the refusal")
	end
	eq(false, Test:PathExists(docs .. "/../x"), "nothing made beside the documents folder")
	eq(false, Test:PathExists("../x"), "nothing made beside the install folder")
	eq(before, Test:PathTime("/x/y"))
	eq(false, Test:PathExists("C:"))
end)

cases("path_types_beyond_the_last_are_refused", { 6, 4294967295, -1 }, function(type)
	log.expect("is no path type", function() eq(false, FileSystem:FileExistEx("Data", type)) end)
	log.expect("is no path type", function() eq(true, Manager:IsNullPointer(FileSystem:FileOpen("x.txt", "wt", type))) end)
end)

case("a_list_argument_that_is_no_table_is_reported", function()
	log.expect("the list argument is not a table", function() FileSystem:GetFoldersList("Data", 3) end)
	log.expect("the list argument is not a table", function() FileSystem:LoadTxtFileEx("x.txt", "t", DOCS) end)
end)

case("the_current_path_is_the_install_folder", function()
	eq(Test:BaseFolder(0), FileSystem:GetCurPath())
end)
