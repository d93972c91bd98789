-- The Editor table on the game running the test city: layouts saved and opened as
-- handles of address 1 (success) or null, and conversions.
fixture{ level = "city", turns = 1 }

local function ok(handle)
	eq("userdata", type(handle))
	return not Manager:IsNullPointer(handle)
end

case("a_saved_layout_answers_a_handle_of_address_one", function()
	local saved = Editor:SaveLayout("Saved.layout")
	eq(true, ok(saved))
	eq(1, Test:Address(saved))
	eq(true, ok(Editor:OpenLayout("Saved.layout")), "the saved layout opens again")
end)

cases("a_refused_path_answers_null", { "../x.layout", "/tmp/x.layout", "" }, function(path)
	log.during(function()
		local refused = Editor:SaveLayout(path)
		eq(false, ok(refused), path)
		eq(0, Test:Address(refused))
	end)
end)

case("converting_with_a_missing_definition_fails", function()
	eq(true, ok(Editor:SaveLayout("Convert.layout")))
	log.during(function()
		eq(false, Editor:ConvertLayout("Convert.layout", "Data/NoSuchDefinition.xml"))
	end)
end)

-- An editor entity (of the editor's scene kind) goes when a layout opens, before the file is
-- read: a file that cannot be read leaves the scene cleared all the same.
case("opening_clears_the_edited_layout_first", function()
	local id = Test:Spawn("Data/Design/Editor/Furniture.class", 10, 10)
	eq(false, Manager:IsNullPointer(Entity:GetEntityByID(id)), "the editor entity lives")
	log.during(function()
		eq(true, Manager:IsNullPointer(Editor:OpenLayout("NoSuchLayout.layout")))
	end)
	Test:Frame(0.02)
	eq(true, Manager:IsNullPointer(Entity:GetEntityByID(id)), "the editor entity went")
end)
