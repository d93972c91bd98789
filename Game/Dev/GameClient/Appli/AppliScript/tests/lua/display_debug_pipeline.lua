-- The DisplayDebug switches of the frame's stages on the running city: the 3D world, the
-- interface and its movies, the simulation overlays, the scattering and the switches nobody
-- reads, seen through the display's frames, the presented pictures and the interface kit.
fixture{ level = "city", turns = 1 }

local function state()
	return Test:RenderSwitches() .. "|" .. Test:InstancingSwitches() .. "|" .. Test:StatsBits()
end

-- One drawn frame (of dt seconds, 0.1 by default), then what it did as a table of numbers.
local function frame(dt)
	Test:Frame(dt or 0.1)
	local seen = {}
	for key, value in string.gmatch(Test:FramesSeen(), "(%a+) (%d+)") do seen[key] = tonumber(value) end
	return seen
end

local function watched(fn)
	Test:WatchFrames(true)
	local ok, err = pcall(fn)
	Test:WatchFrames(false)
	if not ok then error(err, 0) end
end

case("without_the_world_the_interface_is_still_drawn_and_presented", function()
	watched(function()
		local all = frame()
		eq(1, all.world)
		eq(1, all.interface)
		eq(1, all.presents)
		DisplayDebug:SetDisplayRender(false)
		local ui = frame()
		eq(0, ui.world, "no world")
		eq(1, ui.interface, "the interface")
		eq(1, ui.presents, "the frame is presented")
		DisplayDebug:SetShowUI(false)
		local none = frame()
		eq(0, none.interface)
		eq(1, none.presents)
		eq(0, none.lit, "no scene pixels and no interface: the clear colour alone")
		eq(true, ui.lit > 0, "the interface's pixels")
		eq(true, ui.lit < all.lit, "and around them the clear colour, no scene")
	end)
end)

case("without_the_interface_the_world_is_still_drawn", function()
	watched(function()
		frame()
		DisplayDebug:SetShowUI(false)
		local world = frame()
		eq(1, world.world)
		eq(0, world.interface, "no interface")
		eq(0, world.displays, "no movie displayed")
		eq(true, world.lit > 0, "scene pixels")
		DisplayDebug:SetShowUI(true)
		eq(1, frame().interface)
	end)
end)

case("without_interface_updates_the_movies_stand_still_and_are_drawn", function()
	watched(function()
		local moving = frame()
		eq(true, moving.advances > 0, "the movies advance")
		DisplayDebug:SetDoUIUpdate(false)
		eq(true, DisplayDebug:GetShowUI())
		local still = frame()
		eq(0, still.advances, "frozen")
		eq(1, still.interface, "still drawn")
		eq(moving.displays, still.displays)
		DisplayDebug:SetDoUIUpdate(true)
		eq(true, frame().advances > 0)
	end)
end)

case("without_the_simulation_overlays_no_terraforming_debug_is_drawn", function()
	watched(function()
		eq(0, frame().terraforming, "the debug switch starts off")
		DisplayDebug:SetDebugTerraforming(true)
		eq(1, frame().terraforming)
		DisplayDebug:SetRenderSim(false)
		eq(false, DisplayDebug:GetRenderSim())
		local off = frame()
		eq(0, off.terraforming, "nothing even with the debug switch on")
		eq(1, off.world)
		DisplayDebug:SetRenderSim(true)
		eq(1, frame().terraforming)
	end)
end)

case("without_the_simulation_overlays_no_layer_is_drawn", function()
	local TEXTURE = "Data/Engine/SimInfosGradient.tga"
	watched(function()
		Test:ClearLayerDisplays()
		frame(0)
		local plain = frame(0).picture
		Layer:AddLayerTexture("ScriptBitmap", TEXTURE, 102)
		Layer:DisplayLayerTexture("ScriptBitmap")
		local layered = frame(0).picture
		DisplayDebug:SetRenderSim(false)
		local hidden = frame(0).picture
		Test:ClearLayerDisplays()
		local bare = frame(0).picture
		eq(false, plain == layered, "the layer is drawn over the scene")
		eq(bare, hidden, "with the overlays off the layer changes no pixel")
	end)
end)

case("scattering_on_twice_defines_the_macro_and_rebuilds_twice", function()
	DisplayDebug:SetShowScattering(false)
	eq(false, DisplayDebug:GetShowScattering())
	eq(false, Config:GetShowScattering(), "one switch for both tables")
	eq(nil, TestDisplay.Macro("_SCATTERING"))
	local r0 = TestDisplay.EffectRebuilds()
	DisplayDebug:SetShowScattering(true)
	DisplayDebug:SetShowScattering(true)
	eq(r0 + 2, TestDisplay.EffectRebuilds(), "one rebuild a call")
	eq("true", TestDisplay.Macro("_SCATTERING"))
	eq(true, DisplayDebug:GetShowScattering())
	eq(true, Config:GetShowScattering())
end)

case("scattering_off_while_off_only_rebuilds", function()
	DisplayDebug:SetShowScattering(false)
	local r0 = TestDisplay.EffectRebuilds()
	local before = state()
	DisplayDebug:SetShowScattering(false)
	eq(r0 + 1, TestDisplay.EffectRebuilds())
	eq(nil, TestDisplay.Macro("_SCATTERING"))
	eq(false, DisplayDebug:GetShowScattering())
	eq(before, state())
	raises("bad argument", DisplayDebug.SetShowScattering, DisplayDebug, 1)
	eq(r0 + 1, TestDisplay.EffectRebuilds(), "a refused call rebuilds nothing")
end)

cases("a_switch_without_a_reader_changes_only_its_getter", {
	{ "ShowQuad" }, { "FlushQueries" }, { "RenderShadowFurniture" }, { "ShowSurfaceBoundings" },
}, function(row)
	local get, set = DisplayDebug["Get" .. row[1]], DisplayDebug["Set" .. row[1]]
	local was = get(DisplayDebug)
	local before = state()
	set(DisplayDebug, not was)
	eq(not was, get(DisplayDebug))
	local changes = 0
	local after = state()
	for i = 1, #before do
		if before:sub(i, i) ~= after:sub(i, i) then changes = changes + 1 end
	end
	eq(1, changes)
end)
