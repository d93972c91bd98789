-- The Command and MainApplication tables on the running test city: its game command
-- manager, main controller, workshop-item manager and sound manager are the game's own.
fixture{ level = "city" }

local PLAYING, REPLAYING, RECORDING = 0, 1, 2

local function saves() return Test:BaseFolder(1) .. "/Saves" end

-- A command file in the saves folder, written by the command manager itself.
local function record(name)
	eq(true, Test:WriteCommandFile(saves() .. "/" .. name), "the record " .. name .. " is written")
end

case("the_modes_answer_one_each", function()
	for _, r in ipairs({ { PLAYING, true, false, false }, { REPLAYING, false, true, false },
		{ RECORDING, false, false, true } }) do
		Test:SetCommandMode(r[1])
		eq(r[1], Test:CommandState().mode)
		eq(r[2], Command:IsPlayingMode(), "playing in mode " .. r[1])
		eq(r[3], Command:IsReplayingMode(), "replaying in mode " .. r[1])
		eq(r[4], Command:IsRecordingMode(), "recording in mode " .. r[1])
	end
end)

case("a_replay_from_playing_starts_with_the_frame_offset", function()
	Test:SetCommandMode(PLAYING)
	record("replay.xml")
	local frame = Test:CommandState().frame
	eq(true, Command:LoadAndReplayFile("replay.xml", 5))
	local s = Test:CommandState()
	eq(REPLAYING, s.mode)
	eq(frame + 5, s.offset)
	eq(true, Command:IsReplayingMode())
end)

cases("a_replay_while_replaying_or_recording_loads_and_keeps_the_mode", { REPLAYING, RECORDING }, function(mode)
	Test:SetCommandMode(mode)
	record("again.xml")
	local before = Test:CommandState()
	eq(true, Command:LoadAndReplayFile("again.xml", 7))
	local s = Test:CommandState()
	eq(mode, s.mode)
	eq(before.offset, s.offset, "the offset stays")
end)

cases("a_replay_name_outside_the_folders_is_refused", { "../x.xml", "/etc/x", "a/../../x.xml", "" }, function(name)
	Test:SetCommandMode(PLAYING)
	log.expect("Command:LoadAndReplayFile: \"" .. name .. "\" refused", function()
		eq(false, Command:LoadAndReplayFile(name, 0))
	end, 1)
	eq(PLAYING, Test:CommandState().mode)
end)

case("a_missing_replay_file_answers_false", function()
	Test:SetCommandMode(PLAYING)
	log.expect("is neither in the start city's folder nor in the saves folder", function()
		eq(false, Command:LoadAndReplayFile("no-such-record.xml", 0))
	end, 1)
	eq(PLAYING, Test:CommandState().mode)
end)

case("unknown_commands_and_plugins_are_logged", function()
	log.expect("Can't post command <x, a, b>", function() Command:Post("x", "a", "b") end, 1)
	log.expect("Can't find <Nope> plugin for post command <C, a, b>", function()
		Command:PluginPost("Nope", "C", "a", "b")
	end, 1)
	eq(true, Test:AddPluginCommandSet("TestPlugin"))
	log.expect("Can't post command <C, a, b> with <TestPlugin> plugin", function()
		Command:PluginPost("TestPlugin", "C", "a", "b")
	end, 1)
end)

case("a_save_goes_to_the_saves_folder_and_appends_its_digest", function()
	local t = { "kept" }
	eq(true, Command:SaveSceneImmediate("one.sav", t, 1))
	eq(2, #t)
	eq("kept", t[1])
	eq("string", type(t[2]), "the digest text")
	eq(true, Test:PathExists(saves() .. "/one.sav"))
	eq(true, Command:CheckUGCsFromSave("one.sav"), "a save of this game needs no workshop item")
	log.during(function() eq(false, Command:CheckUGCsFromSave("no-such.sav")) end)
end)

cases("a_save_name_outside_the_saves_folder_is_refused", { "../x.sav", "/etc/x", "a\\..\\..\\x.sav", "" }, function(name)
	local before = Test:Listing(Test:BaseFolder(1))
	local t = {}
	log.expect("Command:SaveSceneImmediate: \"" .. name .. "\" refused", function()
		eq(false, Command:SaveSceneImmediate(name, t, 1))
	end, 1)
	eq(1, #t)
	eq("", t[1], "the digest of no save is empty")
	eq(before, Test:Listing(Test:BaseFolder(1)), "nothing made beside the saves folder")
	eq(false, Test:PathExists(Test:BaseFolder(1) .. "/x.sav"))
	eq(false, Test:PathExists("/etc/x"))
	log.expect("Command:CheckUGCsFromSave: \"" .. name .. "\" refused", function()
		eq(false, Command:CheckUGCsFromSave(name))
	end, 1)
end)

case("a_save_without_a_table_asserts_and_still_saves", function()
	log.expect("SaveSceneImmediate: second argument should be a table!", function()
		eq(true, Command:SaveSceneImmediate("two.sav", 5, 1))
	end, 2)
	eq(true, Test:PathExists(saves() .. "/two.sav"))
end)

case("the_missing_workshop_items_are_subscribed_once", function()
	eq(false, Test:SetMissingUGC({ 4242, 4343 }), "neither is installed")
	eq("4242 4343", table.concat(Test:PendingUGC(), " "))
	Command:SubscribeToMissingUGC()
	eq(0, #Test:PendingUGC(), "the pending list is emptied")
	local subscribed = " " .. table.concat(Test:SubscribedUGC(), " ") .. " "
	eq(true, string.find(subscribed, " 4242 ", 1, true) ~= nil, "4242 subscribed")
	eq(true, string.find(subscribed, " 4343 ", 1, true) ~= nil, "4343 subscribed")
end)

case("minimize_mutes_once_and_another_text_restores_the_volume", function()
	eq(80, Test:MasterVolume(80))
	MainApplication:Minimize("TRUE")
	local inactive, paused = Test:Minimized()
	eq(true, inactive)
	eq(true, paused, "the game-loop clock pauses")
	eq(0, Test:MasterVolume())
	MainApplication:Minimize("true")
	eq(0, Test:MasterVolume(), "muted still")
	MainApplication:Minimize("no")
	inactive, paused = Test:Minimized()
	eq(false, inactive)
	eq(false, paused)
	eq(80, Test:MasterVolume(), "the volume remembered at the first minimise")
	MainApplication:Minimize("false")
	eq(80, Test:MasterVolume(), "restoring twice keeps it")
end)
