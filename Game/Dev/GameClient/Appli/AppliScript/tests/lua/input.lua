-- The Input table on the game running the test city: the mouse sensitivity, and a key
-- handler of a panel that swallows its key.
fixture{ level = "city", turns = 1 }

case("the_mouse_sensitivity_is_kept_in_single_precision", function()
	Input:SetMouseSensitivity(0.3)
	local v = Input:GetMouseSensitivity()
	near(0.3, v, 1e-7)
	eq(true, v ~= 0.3, "a float, not the double 0.3")
	Input:SetMouseSensitivity(2)
	eq(2, Input:GetMouseSensitivity())
	raises("bad argument", function() Input:SetMouseSensitivity("fast") end)
end)

-- Return runs OnKeyDownEvent:VK_RETURN(); the game's own handling of a key event hands it
-- to the movies (recorded as "View.HandleEvent").
local function game_events()
	local n = 0
	for _, line in ipairs(Test:Gfx()) do
		if string.find(line, "View.HandleEvent", 1, true) then n = n + 1 end
	end
	return n
end

case("a_caught_key_skips_the_game_for_that_event_only", function()
	local seen = 0
	OnKeyDownEvent = OnKeyDownEvent or {}
	local old = OnKeyDownEvent.VK_RETURN
	function OnKeyDownEvent:VK_RETURN()
		seen = seen + 1
		if seen == 1 then Input:CatchKeyEventByLua() end
	end
	local handled = {}
	for round = 1, 2 do
		game_events()
		Test:Key(0x0D, true)
		Test:Key(0x0D, false)
		Test:Frame(0.02)
		handled[round] = game_events()
	end
	OnKeyDownEvent.VK_RETURN = old
	eq(2, seen, "the handler ran for both presses")
	eq(1, handled[1], "the caught press: only its key up reached the game")
	eq(2, handled[2], "the next press: down and up reached the game")
end)
