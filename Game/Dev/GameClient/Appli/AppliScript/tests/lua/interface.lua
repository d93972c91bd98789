-- The Interface table on the game running the test city: its calls reach the panels'
-- movies (Test:Gfx() is the record of the movie calls since the last look), the route
-- display, Lua files and the clipboard.
fixture{ level = "city", turns = 1 }

local PANEL = "HUD"

local function has(list, text)
	for _, line in ipairs(list) do
		if string.find(line, text, 1, true) then return true end
	end
	return false
end

case("the_bridge_calls_nothing_while_the_interface_update_is_off", function()
	Test:Gfx()
	Test:SetRenderFlag("DoUIUpdate", false)
	eq(true, Interface:DoActionScript(PANEL, "NoSuchFunction"))
	eq(true, Interface:DoActionScriptWithArg("NoPanel", "F", "x"))
	Test:SetRenderFlag("DoUIUpdate", true)
	eq(0, #Test:Gfx(), "no movie call")
end)

case("the_bridge_calls_the_movie_function_with_its_argument_as_a_value", function()
	Test:GfxFunction(PANEL, "Refresh")
	Test:Gfx()
	eq(true, Interface:DoActionScript(PANEL, "Refresh"))
	eq(true, Interface:DoActionScriptWithArg(PANEL, "Refresh", "a\"); x = 1 --"))
	eq(false, Interface:DoActionScript(PANEL, "NoSuchFunction"))
	local calls = Test:Gfx()
	eq(3, #calls)
	eq(true, string.find(calls[1], "View.Invoke .* Refresh$") ~= nil, calls[1])
	eq(true, string.find(calls[2], "Refresh a\"); x = 1 --", 1, true) ~= nil, calls[2])
	eq(true, string.find(calls[3], "View.InvokeUnknown", 1, true) ~= nil, calls[3])
	eq(nil, rawget(_G, "x"), "the argument ran as no script")
end)

case("an_unknown_panel_gives_false_and_only_the_lookup_error", function()
	local texts = log.during(function()
		eq(false, Interface:DoActionScriptWithArg("NoPanel", "F", "x"))
	end)
	eq(1, #texts)
	eq(true, string.find(texts[1], "OpenPanel: Panel <NoPanel> not found", 1, true) ~= nil, texts[1])
end)

cases("numbers_skip_three_element_names", {
	{ "TRACE", false }, { "trace", false }, { "Delay", false }, { "TRANSPARENCY", false }, { "traceX", true },
	{ "money", true },
}, function(row)
	Test:Gfx()
	Interface:SetElemValue(PANEL, row[1], "x", 2)
	local calls = Test:Gfx()
	eq(row[2] and 1 or 0, #calls, row[1])
	if row[2] then
		eq(true, has(calls, " " .. row[1] .. ".x 2"), calls[1])
		near(2, Interface:GetElemValue(PANEL, row[1], "x"), 1e-6)
	end
end)

case("texts_and_numbers_of_movie_variables", function()
	Test:Gfx()
	Interface:SetElemString(PANEL, "city", "label", "")
	local calls = Test:Gfx()
	eq(1, #calls)
	eq(true, string.sub(calls[1], -#" city.label ") == " city.label ", "the empty text is set: " .. calls[1])
	Interface:SetText(PANEL, "city", "Lakeside")
	eq("Lakeside", Interface:GetText(PANEL, "city"))
	eq("Lakeside", Interface:GetElemString(PANEL, "city", "text"))
	eq(0, Interface:GetElemValue(PANEL, "city", "text"), "a text that is no number")
	Test:SetGfxVar(PANEL, "chart.scale", 2.5)
	eq("2.5", Interface:GetElemString(PANEL, "chart", "scale"))
	near(2.5, Interface:GetElemValue(PANEL, "chart", "scale"))
	Test:SetGfxVar(PANEL, "chart.count", "12")
	eq(12, Interface:GetElemValue(PANEL, "chart", "count"))
	eq("", Interface:GetElemString(PANEL, "chart", "missing"))
	log.during(function()
		eq("", Interface:GetElemString("NoPanel", "a", "b"), "a missing panel gives the empty text")
		eq("string", type(Interface:GetText("NoPanel", "a")))
		eq(0, Interface:GetElemValue("NoPanel", "a", "b"))
	end)
end)

case("chart_updates_call_only_a_function_the_movie_has", function()
	Test:GfxFunction(PANEL, "Chart")
	Test:Gfx()
	Interface:UpdateChartInfo(3, PANEL, "Chart", 0.5)
	Interface:UpdateChartInfoTextValue(4, PANEL, "Chart", "a, b\"", 1.5)
	Interface:UpdateChartInfo(3, PANEL, "NoChart", 0.5)
	local calls = Test:Gfx()
	eq(2, #calls)
	eq(true, string.find(calls[1], "Chart 3 0.5$") ~= nil, calls[1])
	eq(true, string.find(calls[2], "Chart 4 a, b\" 1.5", 1, true) ~= nil, calls[2])
end)

case("is_visible_answers_true_and_calls_the_validation_each_time", function()
	local seen = {}
	ValidationFunction = function(v) seen[#seen + 1] = v end
	eq(true, Interface:IsVisible("NoPanel", "x"))
	eq(true, Interface:IsVisible(PANEL, ""))
	ValidationFunction = nil
	eq(true, Interface:IsVisible(PANEL, ""), "without the function")
	eq(2, #seen)
	eq(true, seen[1])
	eq(true, seen[2])
end)

case("open_panel_sets_the_construction_menu_field", function()
	CONSTRUCTIONMENU2 = {}
	Interface:ClosePanel(PANEL)
	Interface:OpenPanel(PANEL)
	eq(true, CONSTRUCTIONMENU2.SCP)
	-- A global that is no table takes nothing and raises nothing.
	CONSTRUCTIONMENU2 = 5
	Interface:OpenPanel(PANEL)
	eq(5, CONSTRUCTIONMENU2)
	CONSTRUCTIONMENU2 = nil
	Interface:OpenPanel(PANEL)
	eq(nil, CONSTRUCTIONMENU2)
end)

case("menus_of_a_panel_name_that_is_no_plain_name_are_refused", function()
	Test:Gfx()
	log.expect("is not a plain name", function()
		Interface:OpenXmlNodeForMenu("../x", "0")
	end)
	eq(0, #Test:Gfx())
end)

case("the_clipboard_is_not_read_while_the_setting_is_off", function()
	Test:SetClipboard("CLIPBOARD_RAN = true")
	log.expect("AllowClipboardLua", function()
		Interface:ExecLuaCmdFromClipboard()
	end)
	eq(nil, rawget(_G, "CLIPBOARD_RAN"))
	eq(0, Test:ClipboardOpens(), "the clipboard was not opened")
end)

case("the_clipboard_runs_in_the_sandbox_with_the_setting_on", function()
	Test:Setting("Errors/LUA/AllowClipboardLua", "1")
	Test:Reignite()
	Test:SetClipboard("CLIPBOARD_RAN = true; io = nil")
	Interface:ExecLuaCmdFromClipboard()
	eq(1, Test:ClipboardOpens())
	eq(nil, rawget(_G, "CLIPBOARD_RAN"), "writes stay in the sandbox")
	Test:SetClipboard("os.execute('true')")
	log.expect("ExecLuaCmdFromClipboard", function()
		Interface:ExecLuaCmdFromClipboard()
	end)
	Test:Setting("Errors/LUA/AllowClipboardLua", "0")
	Test:Reignite()
end)

cases("lua_files_run_only_from_the_install_folder", {
	{ "../x.lua", "refused" }, { "/etc/passwd", "refused" }, { "Data/NoSuchFile.lua", "File Data/NoSuchFile.lua not found" },
}, function(row)
	log.expect(row[2], function()
		Interface:LuaCompileFile(row[1])
	end)
end)

case("a_route_id_text_is_read_by_its_leading_number", function()
	Interface:DesactivateRouteEntity()
	Interface:SetActiveRouteByID("GemBus", "ab", true)
	eq(false, Test:Routes().active, "letters: nothing")
	Interface:SetActiveRouteByID("GemBus", "2ab", true)
	local r = Test:Routes()
	eq(true, r.active, "digits then letters: the route of the leading number")
	eq(2, r.line)
	eq(true, r.blinking)
	near(1.8, r.blinkLeft, 1e-5, "three blinks")
	near(0.6, r.period, 1e-6)
	Interface:SetActiveRouteByID("GemBus", "1", false)
	r = Test:Routes()
	eq(1, r.line)
	eq(false, r.blinking, "no highlight: no blink")
	Interface:HideAllRoutes()
	eq(false, Test:Routes().active)
end)

case("gem_routes_and_all_routes_are_the_same_operation", function()
	Interface:DisplayAllRoutes("GemBus", true)
	local all = table.concat(Test:Routes().shown, " ")
	Interface:DisplayAllRoutes("GemBus", false)
	eq("", table.concat(Test:Routes().shown, " "))
	Interface:DisplayGemRoutes("GemBus", true)
	eq(all, table.concat(Test:Routes().shown, " "))
	eq(1, #Test:Routes().shown, "the bus gem's route manager")
	Interface:DisplayGemRoutes("GemBus", false)
	eq(0, #Test:Routes().shown)
end)

cases("the_route_display_type_by_name_or_number", {
	{ "TRANSPORTLINE_TRAFFIC", 1 }, { "TRANSPORTLINE_COLOR", 0 }, { "1", 1 }, { "x", 1 }, { "0", 0 }, { "5", 0 },
}, function(row)
	if row[1] == "x" or row[1] == "5" then
		Interface:SetDisplayRouteType(row[2] == 1 and "1" or "0")
	end
	Interface:SetDisplayRouteType(row[1])
	eq(row[2], Test:Routes().type, row[1])
end)

-- The two switches are read when the table registers: on, the bridge's failures are
-- build errors of the module LUA2AS.
-- A build error a script's call makes is the script's bad input: an Error and an error of the
-- same text, which the script catches.
case("with_the_switches_on_the_bridges_build_errors_are_errors_of_the_script", function()
	Test:Setting("Errors/LUA/ConsiderUnknownActionScriptFunctionAsBuildError", "1")
	Test:Setting("Errors/LUA/ConsiderUnknownMoviePanelAsBuildError", "1")
	Test:Reignite()
	log.raises("Unknown action script function : Nope(a b) in panel HUD", function()
		Interface:DoActionScriptWithArg(PANEL, "Nope", "a b")
	end)
	log.raises("Unknown action script function : Nope() in panel HUD", function()
		Interface:DoActionScript(PANEL, "Nope")
	end)
	local texts = log.during(function()
		raises("OpenPanel: Panel <NoPanel> not found", function() Interface:DoActionScript("NoPanel", "F") end)
	end)
	eq(2, #texts, "the lookup's report and the bridge's")
	eq(true, string.find(texts[1], "OpenPanel: Panel <NoPanel> not found", 1, true) ~= nil, texts[1])
	eq(true, string.find(texts[2], "Unknown action script movie panel : NoPanel (call function <F>)", 1, true) ~= nil,
		texts[2])
	Test:Setting("Errors/LUA/ConsiderUnknownActionScriptFunctionAsBuildError", "0")
	Test:Setting("Errors/LUA/ConsiderUnknownMoviePanelAsBuildError", "0")
	Test:Reignite()
	eq(0, #log.during(function()
		eq(false, Interface:DoActionScript(PANEL, "Nope"))
	end), "off again: silent")
end)

case("a_lua_file_of_the_install_folder_runs", function()
	LUA_COMPILE_FILE_RAN = nil
	Interface:LuaCompileFile("Game/Dev/GameClient/Appli/AppliScript/tests/data/lua/compiled.lua")
	eq(1, LUA_COMPILE_FILE_RAN)
	LUA_COMPILE_FILE_RAN = nil
end)
