-- The Editor table on the game running the test city: layouts saved and opened as
-- handles of address 1 (success) or null, and conversions.
fixture{ level = "city", turns = 1 }

local function ok(handle)
	eq("userdata", type(handle))
	return not Manager:IsNullPointer(handle)
end

case("a_saved_layout_answers_a_handle_of_address_one", function()
	eq(true, ok(Editor:SaveLayout("Saved.layout")))
	eq(true, ok(Editor:OpenLayout("Saved.layout")), "the saved layout opens again")
end)

cases("a_refused_path_answers_null", { "../x.layout", "/tmp/x.layout", "" }, function(path)
	log.during(function()
		eq(false, ok(Editor:SaveLayout(path)), path)
	end)
end)

case("converting_with_a_missing_definition_fails", function()
	eq(true, ok(Editor:SaveLayout("Convert.layout")))
	log.during(function()
		eq(false, Editor:ConvertLayout("Convert.layout", "Data/NoSuchDefinition.xml"))
	end)
end)
