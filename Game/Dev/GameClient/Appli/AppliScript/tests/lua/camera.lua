-- The CameraAPI table on the running test city: its camera manager and cursor manager
-- are the game's own, read and set through the Test probes.
fixture{ level = "city" }

local PI = math.pi

case("a_planet_direction_turns_the_short_way_and_aims_the_pitch", function()
	local rows = {
		-- current yaw, direction, yaw goal (the turn still to make), pitch goal
		{ 0, { 0, 0, 1 }, PI / 2, PI / 2 },
		{ 0, { 1, 0, 0 }, 0, 0 },
		{ 0, { 0, -2, 0 }, -PI / 2, 0 },
		{ 0, { 1, 1, math.sqrt(2) }, PI / 4, PI / 4 },
		{ 0, { 0, 0, 0 }, PI / 2, 0 },
		{ 0.5, { 0, 0, -3 }, PI / 2 - 0.5, -PI / 2 },
		-- From 3 to -3 the short way is forward over pi, not back by 6.
		{ 3, { math.cos(-3), math.sin(-3), 0 }, 2 * PI - 6, 0 },
	}
	for i, r in ipairs(rows) do
		Test:SetCameraAngles(r[1], 0.3)
		CameraAPI:SetCameraPlanetDir(r[2][1], r[2][2], r[2][3])
		local s = Test:CameraState()
		near(r[3], s.yawGoal, 1e-5, "row " .. i .. " yaw goal")
		near(r[4], s.pitchGoal, 1e-5, "row " .. i .. " pitch goal")
		near(r[1], s.yaw, 1e-6, "row " .. i .. " the current yaw stays")
	end
end)

case("a_camera_frame_moves_the_cursor_camera_and_sets_both_angles_at_once", function()
	CameraAPI:SetCameraTarget(10, 20, 30)
	local cursor = Test:CursorFrame()
	CameraAPI:SetCameraTarget(0, 0, 0)
	Test:SetCameraAngles(0, 0.3)
	CameraAPI:SetCameraPlanetDir(0, 1, 0)
	CameraAPI:SetCameraFrame(cursor .. "0.5;0.25")
	local x, y, z = Test:CursorPosition()
	eq("10 20 30", x .. " " .. y .. " " .. z, "the cursor camera's part")
	local s = Test:CameraState()
	near(0.5, s.yaw, 1e-6)
	eq(0, s.yawGoal, "no turn left pending")
	near(0.25, s.pitch, 1e-6)
	near(0.25, s.pitchGoal, 1e-6)
	-- Any one character separates the angles.
	CameraAPI:SetCameraFrame(cursor .. "-1.5x0.125")
	s = Test:CameraState()
	near(-1.5, s.yaw, 1e-6)
	near(0.125, s.pitch, 1e-6)
end)

cases("a_frame_without_its_angles_leaves_the_camera", {
	"", "0.5", "0.5;", "0.5;x", "x;0.5", "0.5;nan", "inf;0.5",
}, function(tail)
	local cursor = Test:CursorFrame()
	Test:SetCameraAngles(0.7, 0.35)
	local frame = cursor .. tail
	log.expect("SetCameraFrame: impossible to decode frame : <" .. frame .. ">", function()
		CameraAPI:SetCameraFrame(frame)
	end, 1)
	local s = Test:CameraState()
	near(0.7, s.yaw, 1e-6)
	near(0.35, s.pitch, 1e-6)
end)

case("a_bad_cursor_part_is_logged_with_the_frame_text", function()
	Test:SetCameraAngles(0.7, 0.35)
	CameraAPI:SetCameraTarget(1, 2, 3)
	log.during(function()
		log.expect("SetCameraFrame: impossible to decode cursor frame : <garbage;0.5;0.25>", function()
			CameraAPI:SetCameraFrame("garbage;0.5;0.25")
		end, 1)
	end)
	local s = Test:CameraState()
	near(0.7, s.yaw, 1e-6)
	near(0.35, s.pitch, 1e-6)
	local x, y, z = Test:CursorPosition()
	eq("1 2 3", x .. " " .. y .. " " .. z, "the cursor camera stays")
end)

case("the_camera_name_selects_its_data_with_the_middle_pitch", function()
	CameraAPI:SetCameraName("STREET")
	eq("STREET", CameraAPI:GetCameraName())
	local s = Test:CameraState()
	eq("STREET", s.name)
	near((s.pitchMin + s.pitchMax) / 2, s.pitchGoal, 1e-6)
	CameraAPI:SetCameraName("GAME")
	eq("GAME", CameraAPI:GetCameraName())
	log.expect("Camera <NOPE> not found", function() CameraAPI:SetCameraName("NOPE") end)
	eq("GAME", CameraAPI:GetCameraName(), "an unknown name changes nothing")
end)

case("zoom_steps_along_the_list_and_stops_at_its_ends_and_at_flyby", function()
	CameraAPI:SetCameraName("STREET")
	local list = Test:CameraList()
	eq(true, #list >= 2, "the street list")
	eq("STREET", list[1])
	CameraAPI:ZoomOut()
	eq("STREET", CameraAPI:GetCameraName(), "nothing before the first entry")
	CameraAPI:ZoomIn()
	eq(list[2], CameraAPI:GetCameraName())
	CameraAPI:ZoomOut()
	eq("STREET", CameraAPI:GetCameraName())

	CameraAPI:SetCameraName("FLYBY")
	CameraAPI:ZoomIn()
	eq("FLYBY", CameraAPI:GetCameraName(), "nothing after FLYBY")

	CameraAPI:SetCameraName("PLANET")
	list = Test:CameraList()
	eq("PLANET", list[#list], "the planet is the last of its list")
	CameraAPI:ZoomIn()
	eq("PLANET", CameraAPI:GetCameraName(), "nothing after the last entry")
end)

case("positions_are_appended_to_the_table", function()
	Test:SetCameraEye(1.5, -2, 300)
	local t = { "kept" }
	CameraAPI:GetCameraPos(t)
	eq(4, #t)
	eq("kept", t[1])
	eq(1.5, t[2])
	eq(-2, t[3])
	eq(300, t[4])
	CameraAPI:GetCameraPlanetPos(t)
	eq(7, #t)
	eq("1.5 -2 300", t[5] .. " " .. t[6] .. " " .. t[7])
	eq(1.5, t[2], "earlier entries stay")
	log.expect("CameraAPI:GetCameraPos: the argument is not a table", function() CameraAPI:GetCameraPos(5) end)
end)

case("rotate_is_scaled_by_the_yaw_speed_and_signed_by_the_inversion", function()
	local rows = {
		{ 1, false, 0.25, 0.25 },
		{ 2, false, 0.25, 0.5 },
		{ 2, true, 0.25, -0.5 },
		{ 0.5, true, -1, 0.5 },
	}
	CameraAPI:SetCameraName("GAME")
	eq(true, Test:CameraState().cameraHasData)
	for i, r in ipairs(rows) do
		Test:SetCameraAngles(0, 0.3)
		Test:SetCameraData({ yawSpeed = r[1], invertYaw = r[2] })
		CameraAPI:Rotate(r[3])
		near(r[4], Test:CameraState().yawGoal, 1e-6, "row " .. i)
		CameraAPI:Rotate(r[3])
		near(2 * r[4], Test:CameraState().yawGoal, 1e-6, "row " .. i .. ", added to what is pending")
	end
end)

case("rotate_vertical_is_scaled_signed_and_kept_in_the_pitch_range", function()
	local rows = {
		-- speed, inverted, start pitch, amount, pitch goal
		{ 1, false, 0.5, 0.1, 0.6 },
		{ 2, false, 0.5, 0.1, 0.7 },
		{ 1, false, 0.5, 5, 0.8 },
		{ 1, false, 0.5, -10, 0.2 },
		{ 1, true, 0.5, -0.1, 0.6 },
		{ 1, true, 0.5, 0.1, 0.4 },
	}
	CameraAPI:SetCameraName("GAME")
	eq(true, Test:CameraState().cameraHasData)
	for i, r in ipairs(rows) do
		Test:SetCameraData({ pitchSpeed = r[1], invertPitch = r[2], pitchMin = 0.2, pitchMax = 0.8 })
		Test:SetCameraAngles(0, r[3])
		CameraAPI:RotateVertical(r[4])
		near(r[5], Test:CameraState().pitchGoal, 1e-6, "row " .. i)
	end
end)

case("the_rotation_is_the_current_yaw_in_degrees", function()
	for _, r in ipairs({ { PI / 2, 90 }, { -1, -57.295776 }, { 0, 0 } }) do
		Test:SetCameraAngles(r[1], 0.3)
		near(r[2], CameraAPI:GetRotation(), 1e-3)
	end
end)

case("the_target_is_the_cursor_camera_position", function()
	CameraAPI:SetCameraTarget(-5, 6.5, 7)
	local x, y, z = Test:CursorPosition()
	eq("-5 6.5 7", x .. " " .. y .. " " .. z)
	log.expect("is no point, the target stays", function() CameraAPI:SetCameraTarget(1 / 0, 0, 0) end, 1)
	x, y, z = Test:CursorPosition()
	eq("-5 6.5 7", x .. " " .. y .. " " .. z)
	raises("bad argument", function() CameraAPI:SetCameraTarget("x", 0, 0) end)
end)
