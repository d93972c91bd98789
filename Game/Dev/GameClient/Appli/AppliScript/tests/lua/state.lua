-- The State table on the game running the test city: one field per view state, requests
-- queued on the state manager and made by its update.
fixture{ level = "city", turns = 1 }

case("one_field_per_state_and_no_other", function()
	eq(0, State.PLAY)
	eq(3, State.LANDSCAPE)
	eq(13, State.MENULOADSAVE)
	local fields, object = 0, false
	for k, v in pairs(State) do
		if k == "__object" then
			object = true
		else
			fields = fields + 1
			eq("number", type(v), k)
			eq(true, v >= 0 and v <= 13, k .. " holds a state number")
		end
	end
	eq(true, object)
	eq(14, fields)
	eq(nil, rawget(MetaState, "PLAY"), "the fields are the table's, not its Meta table's")
	eq(nil, MetaState.RequestStateByName)
end)

case("a_request_is_made_by_the_next_frame", function()
	local before = State:GetCurrentStateID()
	eq(0, select("#", State:RequestStateChange(3.7)), "nothing returned")
	Test:Frame(0.05)
	eq(3, State:GetCurrentStateID(), "3.7 asks for state 3")
	State:RequestStateChange(before)
	Test:Frame(0.05)
	eq(before, State:GetCurrentStateID())
end)

case("an_index_of_no_state_is_reported_and_changes_nothing", function()
	local before = State:GetCurrentStateID()
	log.expect("State index out of range", function()
		State:RequestStateChange(14)
	end)
	Test:Frame(0.05)
	eq(before, State:GetCurrentStateID())
end)

case("the_landscape_cursors_take_their_arguments_exactly", function()
	State:SetStateLandscapeCursor(2)
	State:SetStateLandscapeCursorParticles(true)
	State:SetStateLandscapeCursorParticles(false)
	raises("bad argument", function() State:SetStateLandscapeCursorParticles(nil) end)
	raises("bad argument", function() State:SetStateLandscapeCursor("2") end)
end)
