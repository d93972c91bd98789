-- The ChatAPI table on the running test city: chat lines read into fields, messages
-- written with their running number and the avatar's transform, read back, and data
-- compressed and uncompressed with zlib.
fixture{ level = "city" }

local function parse(line)
	local t = {}
	local n = ChatAPI:Parse(t, line)
	return t, n
end

cases("a_line_without_a_slash_is_no_command", { "hello", "", " /chatv hi" }, function(line)
	local t, n = parse(line)
	eq(-1, n)
	eq("", t.Action)
	eq("", t.SendTo)
	eq(nil, t.Message)
end)

cases("a_command_line_gives_its_fields", {
	-- line, result, Action, SendTo, further fields
	{ "/chatto Bob hi there", 20, "chatto", "Bob", { Message = " hi there" } },
	{ "/chatv hi", 9, "chatv", "visitors", { Message = " hi" } },
	{ "/CHATF x", 8, "CHATF", "friends", { Message = " x" } },
	{ "/chatto\tBob", 11, "chatto", "Bob", { Message = "" } },
	{ "/invitev Bob", 8, "invitev", "visitors", {} },
	{ "/trade Bob 7 wood", 17, "trade", "Bob", { OfferID = "7", Ressource = "wood", Amount = "", Price = "" } },
	{ "/trade Bob 7 wood 3 12 extra", 22, "trade", "Bob",
		{ OfferID = "7", Ressource = "wood", Amount = "3", Price = "12" } },
	{ "/emote  Bob   wave  ", 18, "emote", "Bob", { Motion = "wave" } },
	{ "/whisper Bob hello", 12, "whisper", "Bob", {} },
	{ "/", 1, "", "", {} },
}, function(row)
	local t, n = parse(row[1])
	eq(row[2], n, row[1] .. " result")
	eq(row[3], t.Action, row[1] .. " Action")
	eq(row[4], t.SendTo, row[1] .. " SendTo")
	for k, v in pairs(row[5]) do
		eq(v, t[k], row[1] .. " " .. k)
	end
	if next(row[5]) == nil then
		eq(nil, t.Message, row[1] .. " no Message")
	end
end)

case("encode_numbers_each_message_from_one", function()
	local first = ChatAPI:Encode({ Action = "say" }, "hi")
	local n = tonumber(string.match(first, "<Count>(%d+)</Count>$"))
	-- The table object is the game's own: earlier messages of this run count too.
	eq("hi <Count>" .. n .. "</Count>", first)
	eq("hi <Count>" .. (n + 1) .. "</Count>", ChatAPI:Encode({}, "hi"))
	eq(" <Count>" .. (n + 2) .. "</Count>", ChatAPI:Encode({ Action = "AVATAR_MOVE" }, ""))
	eq(n + 2, Test:ChatCounter())
end)

case("a_fresh_table_object_starts_at_one", function()
	eq("hi <Count>1</Count>", Test:ChatEncodeFresh("say", "", "hi", 1))
	eq("hi <Count>2</Count>", Test:ChatEncodeFresh("say", "", "hi", 2))
end)

case("an_avatar_move_carries_the_transform_and_the_instant_flag", function()
	eq(true, Avatar3D:Create("Ann", "look.sgbin", 0))
	Avatar3D:SetPRS("Ann", { 1.5, -2, 3, 1, 1, 1, 0, 0, 0.7071067812, 0.7071067812 })
	local text = ChatAPI:Encode({ Action = "avatar_move", From = "Ann" }, "go")
	local n = Test:ChatCounter()
	local prs = "1.5,-2,3;1,1,1;0,0,0.7071067691,0.7071067691\n"
	eq("go <Count>" .. n .. "</Count><AvatarPRS>" .. prs .. ", false</AvatarPRS>", text)
	-- An unknown avatar is reported and gives the identity.
	log.expect("Zed", function()
		text = ChatAPI:Encode({ Action = "avatar_move", From = "Zed" }, "go")
	end)
	eq("go <Count>" .. (n + 1) .. "</Count><AvatarPRS>0,0,0;1,1,1;0,0,0,1\n, false</AvatarPRS>", text)
end)

case("decode_reads_the_fields_of_an_encoded_move", function()
	eq(true, Avatar3D:Create("Ann", "look.sgbin", 0))
	Avatar3D:SetPRS("Ann", { 1.5, -2, 3, 1, 1, 1, 0, 0, 0.7071067812, 0.7071067812 })
	local text = ChatAPI:Encode({ Action = "avatar_move", From = "Ann" }, "")
	local t = { Action = "avatar_move" }
	ChatAPI:Decode(t, text)
	eq(tostring(Test:ChatCounter()), t.Count)
	-- The reader keeps the element's text as it stands, line feed included.
	eq("1.5,-2,3;1,1,1;0,0,0.7071067691,0.7071067691\n, false", t.AvatarPRS)
	eq(nil, t.Motion)
	-- The message's own text in front of the fields is not a field.
	local u = { Action = "say" }
	ChatAPI:Decode(u, "hello there " .. ChatAPI:Encode({ Action = "avatar_move", From = "Ann" }, "go"))
	eq(tostring(Test:ChatCounter()), u.Count)
	eq("1.5,-2,3;1,1,1;0,0,0.7071067691,0.7071067691\n, false", u.AvatarPRS)
	eq(nil, u.go)
	-- A message closing the element it is read in does not parse: nothing is set.
	local w = { Action = "say" }
	log.during(function() ChatAPI:Decode(w, "</ChatMessage><Count>9</Count><ChatMessage>") end)
	eq(nil, w.Count)
end)

cases("decode_rows", {
	-- Action, text, expected fields (a false value: the field stays unset)
	{ "avatar_emote", "wave <Count>4</Count>", { Motion = "wave", Count = "4" } },
	{ "AVATAR_EMOTE", "  bow", { Motion = "bow" } },
	{ "say", "<Count>4</Count><Price>12</Price>", { Count = "4", Price = "12" } },
	{ "say", "<Count>4", { Count = false } },
	{ "say", "", { Count = false } },
	{ "say", "<Inherits file=\"Data/Config/GlobalSettings.cfg\"/><Count>4</Count>", { Count = false } },
	{ "say", "<!DOCTYPE x SYSTEM \"Data/Config/GlobalSettings.cfg\"><Count>4</Count>", { Count = false } },
}, function(row)
	local t = { Action = row[1] }
	log.during(function() ChatAPI:Decode(t, row[2]) end)
	for k, v in pairs(row[3]) do
		if v == false then v = nil end
		eq(v, t[k], row[2] .. " " .. k)
	end
end)

case("compress_an_empty_text_compresses_its_zero_byte", function()
	local t = {}
	eq(true, ChatAPI:Compress(t, ""))
	eq(2, #t)
	eq(1, t[2])
	eq("string", type(t[1]))
	eq(Test:ChatZlib("", 1), t[1])
	eq(true, ChatAPI:Uncompress("", t[1], 1, #t[1]))
	eq("\0", Test:ChatBuffer())
end)

case("compress_and_uncompress_a_text", function()
	local text = string.rep("townforge ", 200)
	local t = {}
	eq(true, ChatAPI:Compress(t, text))
	eq(1, t[2])
	eq(true, #t[1] < #text)
	eq(true, ChatAPI:Uncompress("", t[1], #text + 1, #t[1]))
	eq(text .. "\0", Test:ChatBuffer())
	-- Too little room, too few bytes, bytes that are not zlib's: zlib's errors.
	log.expect("UncompressBuffer: ERROR n°<-5> in zlib uncompress", function()
		eq(false, ChatAPI:Uncompress("", t[1], 10, #t[1]))
	end, 1)
	log.expect("UncompressBuffer: ERROR n°<", function()
		eq(false, ChatAPI:Uncompress("", t[1], #text + 1, 5))
	end, 1)
	log.expect("UncompressBuffer: ERROR n°<-3> in zlib uncompress", function()
		eq(false, ChatAPI:Uncompress("", "not zlib data", 100, 13))
	end, 1)
	-- A length past the string reads only the string.
	eq(true, ChatAPI:Uncompress("", t[1], #text + 1, 1000000))
end)

case("compress_reports_a_table_that_is_not_empty_and_appends", function()
	local t = { "x" }
	log.expect("ascChatAPI:Compress : expecting an empty table.", function()
		eq(true, ChatAPI:Compress(t, "a"))
	end, 2)
	eq("x", t[1])
	eq(1, t[3])
	log.expect("ascChatAPI: first argument should be a table!", function()
		eq(true, ChatAPI:Compress(5, "a"))
	end, 2)
end)

case("uncompress_refuses_what_is_not_a_string_and_a_size_past_16_mib", function()
	raises("bad argument", function() return ChatAPI:Uncompress("", Manager:NullPointer(), 1, 1) end)
	raises("bad argument", function() return ChatAPI:Uncompress("", {}, 1, 1) end)
	local t = {}
	ChatAPI:Compress(t, "")
	log.expect("UncompressBuffer: ERROR n°<-4> in zlib uncompress", function()
		eq(false, ChatAPI:Uncompress("", t[1], 16 * 1024 * 1024 + 1, #t[1]))
	end, 1)
	eq(true, ChatAPI:Uncompress("", t[1], 16 * 1024 * 1024, #t[1]))
end)

cases("wrong_kinds_raise_bad_argument", {
	function() return ChatAPI:Parse(5, "/chatv hi") end,
	function() return ChatAPI:Parse({}, 5) end,
	function() return ChatAPI:Encode("x", "hi") end,
	function() return ChatAPI:Decode(nil, "hi") end,
	function() return ChatAPI:Compress({}, nil) end,
}, function(fn)
	raises("bad argument", fn)
end)
