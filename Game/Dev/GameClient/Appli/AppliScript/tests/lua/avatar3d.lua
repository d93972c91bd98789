-- The Avatar3D table over the interface's avatar manager on the city fixture.
-- Each case starts from an empty avatar table.

fixture{ level = "city", turns = 1 }

local function fresh()
	eq(true, Test:ClearAvatars(), "the fixture has an avatar manager")
end

local function made(name)
	fresh()
	eq(true, Avatar3D:Create(name, "look.sgbin", 7))
	return Test:Avatar(name)
end

cases("create_needs_name_and_description", {
	{ "", "look.sgbin" }, { "Ann", "" }, { "", "" },
}, function(row)
	fresh()
	eq(false, Avatar3D:Create(row[1], row[2], -1))
	eq(nil, Test:Avatar(row[1]))
end)

case("create_keeps_the_description_and_replacing_moves_to_the_old_target", function()
	local a = made("Ann")
	eq("look.sgbin", a.description)
	eq("", a.kinds, "a new avatar has nothing queued")
	Avatar3D:SetPRS("Ann", { 4, 5, 6, 1, 1, 1, 0, 0, 0, 1 })
	eq(true, Avatar3D:Create("Ann", "other.sgbin", 3))
	a = Test:Avatar("Ann")
	eq("other.sgbin", a.description)
	eq("4", a.kinds, "the new avatar walks to the old one's place")
	eq("-1", a.stamps)
	eq(4, a.t[1])
	eq(6, a.t[3])
end)

case("names_are_case_sensitive", function()
	made("Ann")
	eq(nil, Test:Avatar("ann"))
	log.expect('[lavAvatarManager] Destroy : unknown avatar "ann".', function()
		eq(false, Avatar3D:Destroy("ann"))
	end)
	eq(true, Avatar3D:Destroy("Ann"))
	eq(nil, Test:Avatar("Ann"))
	eq(false, Avatar3D:Destroy(""))
end)

cases("set_motion_loop", { { 0, false }, { 2, true }, { -1, true } }, function(row)
	made("Ann")
	eq(true, Avatar3D:SetMotion("Ann", "wave", row[1]))
	local a = Test:Avatar("Ann")
	eq("wave", a.motion)
	eq(row[2], a.loop)
	eq("5", a.kinds)
	eq("-1", a.stamps)
end)

case("set_motion_refuses_empty_texts_and_reports_unknown_names", function()
	made("Ann")
	eq(false, Avatar3D:SetMotion("Ann", "", 0))
	eq(false, Avatar3D:SetMotion("", "wave", 0))
	eq("", Test:Avatar("Ann").kinds)
	log.expect('[lavAvatarManager] SetMotion : unknown avatar "Bob"', function()
		eq(false, Avatar3D:SetMotion("Bob", "wave", 0))
	end)
end)

case("set_saynete_keeps_the_stamp", function()
	made("Ann")
	eq(true, Avatar3D:SetSaynete("Ann", "data/design/saynete/avatar/emote_wave.saynete", 12))
	local a = Test:Avatar("Ann")
	eq("data/design/saynete/avatar/emote_wave.saynete", a.saynete)
	eq("6", a.kinds)
	eq("12", a.stamps)
	eq(false, Avatar3D:SetSaynete("Ann", "", 1))
	log.expect('[lavAvatarManager] SetSaynete : unknown avatar "Bob"', function()
		eq(false, Avatar3D:SetSaynete("Bob", "x.saynete", 1))
	end)
end)

case("set_prs_reads_missing_entries_as_zero", function()
	made("Ann")
	Avatar3D:SetPRS("Ann", { 1, 2, 3, 2, 2, 2, 0.5 })
	local a = Test:Avatar("Ann")
	local want = { 1, 2, 3, 2, 2, 2, 0.5, 0, 0, 0 }
	for i = 1, 10 do
		eq(want[i], a.t[i], "entry " .. i)
	end
	eq("4", a.kinds)
	eq("-1", a.stamps)
	Avatar3D:SetPRS("", { 9 })
	eq("4", Test:Avatar("Ann").kinds, "an empty name moves nothing")
	log.expect('[lavAvatarManager] SetPRS : unknown avatar "Bob"', function()
		Avatar3D:SetPRS("Bob", {})
	end)
end)

case("set_prs_txt_reads_the_transform_and_the_instant_word", function()
	made("Ann")
	Avatar3D:SetPRSTxt("Ann", "1,2,3;1,1,1;0,0,0,1\n, true", 5)
	local a = Test:Avatar("Ann")
	eq(true, a.instant)
	eq(2, a.t[2])
	eq("-1", a.stamps, "the move carries stamp -1 whatever stamp is given")
	Avatar3D:SetPRSTxt("Ann", "1,2,3;1,1,1;0,0,0,1\n, false", 5)
	eq(false, Test:Avatar("Ann").instant)
	log.expect('[vinAvatar3DManager] SetPRS : Invalid PRS for avatar "Ann"', function()
		Avatar3D:SetPRSTxt("Ann", "nothing here", 5)
	end)
end)

case("set_prs_avatar_reports_each_unknown_name", function()
	made("Ann")
	local texts = log.during(function() Avatar3D:SetPRSAvatar("Bob", "Cid") end)
	eq(2, #texts)
	eq(true, string.find(texts[1], '"Bob"', 1, true) ~= nil)
	eq(true, string.find(texts[2], '"Cid"', 1, true) ~= nil)
	eq(0, #log.during(function() Avatar3D:SetPRSAvatar("Ann", "") end), "an empty name does nothing")
end)

case("set_avatar_desc", function()
	made("Ann")
	Avatar3D:SetAvatarDesc("Ann", "new.sgbin")
	eq("new.sgbin", Test:Avatar("Ann").description)
	Avatar3D:SetAvatarDesc("Ann", "")
	eq("new.sgbin", Test:Avatar("Ann").description, "an empty description does nothing")
	log.expect('[lavAvatarManager] AvatarSetDescription : unknown avatar "Bob"', function()
		Avatar3D:SetAvatarDesc("Bob", "x")
	end)
end)

case("chat_text_is_white_and_faces_the_named_avatar", function()
	made("Ann")
	eq(true, Avatar3D:Create("Bob", "b.sgbin", -1))
	Avatar3D:ChatText("Ann", "Bob", "h\195\169llo", false, true)
	local a = Test:Avatar("Ann")
	eq("h\195\169llo", a.chat, "the text travels as wide text")
	eq("Bob", a.face)
	eq(false, a.chatFlag)
	eq(true, a.red)
	eq("255,255,255,255", a.color)
	eq("7", a.kinds)
	eq("-1", a.stamps)
	Avatar3D:ChatText("Ann", "Nobody", "lost", true, false)
	eq("h\195\169llo", Test:Avatar("Ann").chat, "an unknown face target says nothing")
	Avatar3D:ChatText("Ann", "", "", true, false)
	eq("7", Test:Avatar("Ann").kinds, "an empty text says nothing")
	Avatar3D:ChatText("Ann", "", "alone", true, false)
	eq("", Test:Avatar("Ann").face)
end)

cases("chat_text_color", {
	{ { 10, 20, 30 }, "10,20,30,255" },
	{ { 10, 20, 30, 40 }, "10,20,30,40" },
	{ { 266, 20, 30, 40, 50 }, "10,20,30,40" },
	{ { 10, 20 }, nil },
	{ {}, nil },
}, function(row)
	made("Ann")
	Avatar3D:ChatTextColor("Ann", "", "hi", true, false, row[1])
	local a = Test:Avatar("Ann")
	if row[2] then
		eq(row[2], a.color)
		eq("7", a.kinds)
	else
		eq("", a.kinds, "too few colour entries say nothing")
	end
end)

case("chat_text_color_needs_a_table", function()
	made("Ann")
	Avatar3D:ChatTextColor("Ann", "", "hi", true, false, 5)
	eq("", Test:Avatar("Ann").kinds)
end)

cases("wrong_types_are_argument_errors", {
	function() Avatar3D:Create("Ann", 5, {}) end,
	function() Avatar3D:SetMotion("Ann", "wave", true) end,
	function() Avatar3D:ChatText("Ann", "", "hi", 1, false) end,
	function() Avatar3D:GetRandomPlace({}, 5) end,
}, function(fn)
	fresh()
	raises("bad argument", fn)
end)

local function place_found(t, first)
	eq(first + 9, #t)
	for i = 4, 6 do
		eq(1, t[first + i - 1], "unit scale")
	end
	eq(0, t[first + 6])
	eq(1, t[first + 9], "identity rotation")
end

local function expect_place(t, first)
	if Test:HasLandscape() then
		eq(0, #log.during(function() Avatar3D:GetRandomPlace(t, Manager:NullPointer()) end))
		place_found(t, first)
	else
		log.expect("[ascAvatar3DAPI] GetRandomPlace : Can't find place where to go.", function()
			Avatar3D:GetRandomPlace(t, Manager:NullPointer())
		end)
		eq(first - 1, #t, "the table stays as it was")
	end
end

case("random_place_on_the_landscape_or_none", function()
	expect_place({}, 1)
end)

case("random_place_with_a_full_table_asserts_and_appends", function()
	local t = { "kept" }
	if Test:HasLandscape() then
		log.expect("[ascAvatar3DAPI] GetRandomPlace : expecting an empty table.", function()
			Avatar3D:GetRandomPlace(t, Manager:NullPointer())
		end)
		eq("kept", t[1])
		place_found(t, 2)
	else
		local texts = log.during(function() Avatar3D:GetRandomPlace(t, Manager:NullPointer()) end)
		eq(2, #texts)
		eq(true, string.find(texts[1], "expecting an empty table.", 1, true) ~= nil)
		eq(1, #t)
	end
end)

case("random_place_with_a_forged_entity_counts_as_none", function()
	local t = {}
	if Test:HasLandscape() then
		Avatar3D:GetRandomPlace(t, Test:Forged())
		place_found(t, 1)
	else
		log.expect("Can't find place where to go.", function() Avatar3D:GetRandomPlace(t, Test:Forged()) end)
		eq(0, #t)
	end
end)

case("is_state_avatar_follows_the_view_state", function()
	local before = State:GetCurrentStateID()
	State:RequestStateChange(State.AVATAR)
	Test:Frame(0.05)
	eq(State.AVATAR, State:GetCurrentStateID(), "the fixture enters the avatar state")
	eq(true, Avatar3D:IsStateAvatar())
	State:RequestStateChange(State.PLAY)
	Test:Frame(0.05)
	eq(false, Avatar3D:IsStateAvatar())
	State:RequestStateChange(before)
	Test:Frame(0.05)
end)
