-- The Playlist table on the running test city's play-list manager. Lists are saved to
-- and read from the documents folder of the test HOME (path type 1).
fixture{ level = "city", turns = 1 }

local DOCS = 1
local ERROR = 1

local function write_doc(path, text)
	local h = FileSystem:FileOpen(path, "w", DOCS)
	eq("userdata", type(h), "opened " .. path)
	eq(true, FileSystem:FileWrite(h, text))
	eq(true, FileSystem:FileClose(h))
end

-- The bytes of a file below the documents folder.
local function doc_text(path)
	return Test:FileText(Test:BaseFolder(DOCS) .. "/" .. path)
end

-- A list of the interface chime, which the sound database plays from its file.
local function chime_list(name)
	Playlist:Create(name, "", "")
	Playlist:AddTrack("Chime", "Data/Sound/Chime.wav", 3)
end

case("created_names_are_made_unique_in_creation_order", function()
	eq("Jazz", Playlist:Create("Jazz", "", ""))
	eq("jazz_0", Playlist:Create("jazz", "", ""), "the name as given, then the counter")
	eq("Jazz_1", Playlist:Create("Jazz", "", "MUSIC"))
	eq("Jazz;jazz_0;Jazz_1", Playlist:GetList())
	eq("Jazz_1", Playlist:GetCurrent())
	eq("PlayList", Playlist:Create("", "", ""))
	Playlist:RemoveAll()
	eq("", Playlist:GetList())
	eq("", Playlist:GetCurrent())
end)

case("a_file_without_extinf_lines_gives_untitled_tracks_of_length_0", function()
	write_doc("lists/plain.m3u", "#EXTM3U\none.ogg\n\ntwo.ogg\n")
	eq("plain", Playlist:Load("lists/plain.m3u"))
	eq(";", Playlist:GetTrackList(), "two tracks without titles")
	Playlist:Save("", "saved/")
	eq("#EXTM3U\n#EXTINF:0,\none.ogg\n\n#EXTINF:0,\ntwo.ogg\n\n", doc_text("saved/plain.m3u"),
		"length 0 and an empty title for each")
end)

case("two_lists_of_one_name_from_two_folders_the_first_is_picked", function()
	write_doc("a/Mix.m3u", "#EXTM3U\n#EXTINF:10,First\nfirst.ogg\n")
	write_doc("b/Mix.m3u", "#EXTM3U\n#EXTINF:20,Second\nsecond.ogg\n")
	eq("Mix", Playlist:Load("a/Mix.m3u"))
	eq("Mix", Playlist:Load("b/Mix.m3u"), "a loaded list keeps its file's name")
	eq("Mix;Mix", Playlist:GetList())
	eq("Second", Playlist:GetTrackList())
	Playlist:SetCurrent("mix")
	eq("First", Playlist:GetTrackList(), "the first one created")
	eq("", Playlist:Load("a/none.m3u"), "an unreadable file: empty text")
end)

case("save_writes_folder_name_and_extension_into_the_documents_folder", function()
	Playlist:Create("Jazz", "", "")
	Playlist:AddTrack("Harbour", "\\harbour.ogg", 215)
	Playlist:Save("Jazz", "")
	eq(false, Test:PathExists(Test:BaseFolder(DOCS) .. "/Jazz.m3u"), "an empty folder writes nothing")
	Playlist:Save("Jazz", "Data/Music")
	eq(false, Test:PathExists("Data/MusicJazz.m3u"), "nothing in the install tree")
	eq("#EXTM3U\n#EXTINF:215,Harbour\n\\harbour.ogg\n\n", doc_text("Data/MusicJazz.m3u"),
		"folder text, name and .m3u, no separator added")
end)

case("paths_that_leave_their_folder_are_refused", function()
	Playlist:Create("Jazz", "", "")
	for _, folder in ipairs({ "../x", "/tmp/", "a/../../" }) do
		log.expect("Playlist:Save: ", function() Playlist:Save("Jazz", folder) end, ERROR)
	end
	log.expect("Playlist:Save: ", function() Playlist:Save("a/b", "lists/") end, ERROR)
	log.expect("Playlist:Load: ", function() eq("", Playlist:Load("../x.m3u")) end, ERROR)
	log.expect("Playlist:Load: ", function() eq("", Playlist:Load("/etc/passwd")) end, ERROR)
	eq("Jazz", Playlist:GetCurrent(), "a refused load replaces nothing")
end)

case("the_last_track_without_loop_ends_the_list", function()
	chime_list("Ends")
	Playlist:Play()
	eq(true, Playlist:IsPlaying())
	eq("Chime", Playlist:GetCurrentTrack())
	eq("", Playlist:NextTrack())
	eq(false, Playlist:IsPlaying())
	eq("", Playlist:GetCurrentTrack())
	Playlist:Loop(true)
	eq(true, Playlist:IsLooping())
	Playlist:Play()
	eq("Chime", Playlist:NextTrack(), "with loop the first entry follows the last")
	Playlist:Stop()
end)

case("an_unknown_title_fades_the_current_track_and_leaves_none", function()
	chime_list("Fades")
	Playlist:Play()
	Playlist:FadeToTrack("no such title", 1.0)
	eq("", Playlist:GetCurrentTrack())
	eq(true, Playlist:IsPlaying(), "the playing state does not change")
	Playlist:Stop()
end)

case("a_track_is_removed_only_while_the_list_does_not_play", function()
	chime_list("Removes")
	Playlist:AddTrack("Click", "Data/Sound/Click.wav", 1)
	Playlist:Play()
	Playlist:RemoveTrack("click")
	eq("Chime;Click", Playlist:GetTrackList(), "playing: nothing removed")
	Playlist:Stop()
	eq(false, Playlist:IsPlaying())
	Playlist:RemoveTrack("click")
	eq("Chime", Playlist:GetTrackList())
	eq("Chime", Playlist:GetReadQueue())
end)

case("pause_names_the_track_and_the_music_goes_on", function()
	Test:MilesManualClock(true)
	chime_list("Pauses")
	Playlist:Play()
	Test:MilesAdvance(40)
	eq("Chime", Playlist:Pause())
	eq(false, Playlist:IsPlaying())
	Test:MilesAdvance(40)
	eq(true, Test:MilesPeak(0) > 0, "the stream manager's pause by name does nothing")
	eq("", Playlist:Pause(), "a list that does not play")
	eq("Chime", Playlist:Resume())
	eq(true, Playlist:IsPlaying())
	Playlist:Stop()
end)

case("shuffle_of_one_track_keeps_it", function()
	chime_list("Shuffles")
	Playlist:Shuffle(true)
	eq(true, Playlist:IsShuffle())
	eq("Chime", Playlist:GetReadQueue())
	Playlist:Clear()
	eq("", Playlist:GetTrackList())
	eq("", Playlist:GetReadQueue())
end)
