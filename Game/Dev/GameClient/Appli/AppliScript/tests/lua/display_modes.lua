-- The screen functions of the Display table on the running game's engine: its full-screen
-- modes (set by TestDisplay on the Direct3D stand-in), anti-aliasing, window and v-sync, and
-- the resolution callback.
fixture{ level = "city" }

local F2 = 0x71
local WM_KEYDOWN_NONE = -1

-- Mode i of TestDisplay.SetModes: 800 + 16 i by 600 + 8 i at 60 + i Hz.
local function mode_text(i) return string.format("%dx%d %dHz ", 800 + 16 * i, 600 + 8 * i, 60 + i) end

case("modes_are_the_window_then_the_full_screen_modes", function()
	eq(12, TestDisplay.SetModes(12))
	eq(13, Display:GetNbVideoModes())
	eq("&Windowed", Display:GetVideoMode(0))
	eq(mode_text(0), Display:GetVideoMode(1), "trailing blank without a scaling word")
	eq(mode_text(11), Display:GetVideoMode(12))
	local text
	log.expect("Bad video mode index 12 (there are only 12 available modes)", function()
		text = Display:GetVideoMode(13)
	end)
	eq(mode_text(0), text, "a bad index describes mode 0")
end)

case("a_window_is_mode_0_whatever_the_engine_index", function()
	TestDisplay.SetModes(12)
	TestDisplay.SetWindowed(false)
	Display:SetVideoMode(6)
	eq(5, TestDisplay.EngineModeIndex())
	eq(6, Display:GetCurrentVideoMode())
	TestDisplay.SetWindowed(true)
	eq(0, Display:GetCurrentVideoMode())
	eq(5, TestDisplay.EngineModeIndex())
end)

case("aa_option_names_keep_the_last_named_one", function()
	eq(nil, Display:GetAAOption(0, 9), "a fresh object: nothing named yet")
	eq("4x", Display:GetAAOption(0, 2))
	eq("4x", Display:GetAAOption(0, 7))
	eq("&Disabled", Display:GetAAOption(0, 0))
	eq("8x", Display:GetAAOption(0, 3))
	raises("bad argument", function() Display:GetAAOption("x", 2) end)
end)

case("aa_options_up_to_the_largest_sample_count", function()
	eq(4, Display:GetNbAAOptions(0), "largest 8 samples")
	eq(0, Display:GetCurrentAAOption(0))
	local before = TestDisplay.Rebuilds()
	Display:SetAAOption(0, 3)
	eq(8, TestDisplay.SampleCount())
	eq(3, Display:GetCurrentAAOption(0))
	local after = TestDisplay.Rebuilds()
	eq(true, after > before, "the buffers were rebuilt")
	Display:SetAAOption(0, 3)
	eq(after, TestDisplay.Rebuilds(), "the same option rebuilds nothing")
	for _, bad in ipairs({ 4, -1, 31 }) do
		Display:SetAAOption(0, bad)
		eq(8, TestDisplay.SampleCount(), "an unsupported option is ignored: " .. bad)
	end
	Display:SetAAOption(0, 1)
	eq(2, TestDisplay.SampleCount())
	eq(1, Display:GetCurrentAAOption(0))
end)

case("the_callback_runs_once_between_full_screen_modes", function()
	TestDisplay.SetModes(12)
	calls = 0
	function on_resolution() calls = calls + 1 end
	Display:SetChangeResolutionLuaCallback("on_resolution")
	TestDisplay.SetWindowed(false)
	Display:SetVideoMode(3)
	eq(1, calls, "before SetVideoMode returns")
	eq(3, Display:GetCurrentVideoMode())
	Display:SetVideoMode(3)
	eq(1, calls, "the same mode switches nothing")
	eq(WM_KEYDOWN_NONE, TestDisplay.PendingKey())
	Display:SetVideoMode(0)
	eq(1, calls, "to the window: no callback")
	eq(F2, TestDisplay.PendingKey(), "the window switch goes through F2")
	Display:ToggleWindowed()
	eq(1, calls)
	Display:SetVideoMode(5)
	eq(2, calls)
	Display:SetChangeResolutionLuaCallback("")
	Display:SetVideoMode(7)
	eq(2, calls, "an empty name stops the callback")
end)

case("a_callback_that_is_no_function_is_reported_at_the_change", function()
	TestDisplay.SetModes(12)
	not_a_function = 5
	Display:SetChangeResolutionLuaCallback("not_a_function")
	TestDisplay.SetWindowed(false)
	log.expect("Can't find LUA function : not_a_function", function() Display:SetVideoMode(2) end)
	function failing() error("the callback fails") end
	Display:SetChangeResolutionLuaCallback("failing")
	log.expect("the callback fails", function() Display:SetVideoMode(4) end)
	eq(4, Display:GetCurrentVideoMode(), "the game goes on")
end)

case("from_a_window_a_mode_posts_f2_and_keeps_the_size", function()
	TestDisplay.SetModes(12)
	eq(true, Display:IsWindowed())
	calls = 0
	function on_resolution() calls = calls + 1 end
	Display:SetChangeResolutionLuaCallback("on_resolution")
	Display:SetVideoMode(4)
	eq(0, calls, "still windowed when the engine is asked")
	eq(F2, TestDisplay.PendingKey())
	eq(true, Display:IsWindowed())
end)

case("toggle_windowed_is_seen_only_after_the_message_loop", function()
	eq(WM_KEYDOWN_NONE, TestDisplay.PendingKey())
	local before = Display:IsWindowed()
	Display:ToggleWindowed()
	eq(before, Display:IsWindowed())
	eq(F2, TestDisplay.PendingKey())
end)

case("vsync_switch", function()
	Display:SetVSync(true)
	eq(true, Display:IsVSync())
	Display:SetVSync(false)
	eq(false, Display:IsVSync())
	Display:SetVSync(true)
	eq(true, Display:IsVSync())
	raises("bad argument", function() Display:SetVSync(1) end)
end)

case("screen_size_is_the_viewport", function()
	eq(true, Display:GetScreenWidth() > 0)
	eq(true, Display:GetScreenHeight() > 0)
end)
