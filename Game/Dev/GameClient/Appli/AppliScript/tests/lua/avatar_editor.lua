-- The AvatarEditor table on the running game's avatar editor state: the defaults without an
-- avatar, then the avatar of the shipped body model edited, coloured, saved and loaded.
fixture{ level = "city" }

local DOCS = 1

local function with_avatar(body)
	Test:AvatarEditorStart()
	local ok, err = pcall(body)
	Test:AvatarEditorStop()
	if not ok then
		error(err, 0)
	end
end

local function near(want, got, what)
	if math.abs(want - got) > 1e-5 then
		error(string.format("%s: want %g, got %g", what or "value", want, got), 2)
	end
end

case("without_an_avatar_every_function_answers_its_default", function()
	Test:AvatarEditorStop()
	eq(true, AvatarEditor:GetSex())
	eq(-1, AvatarEditor:GetSkinColor())
	eq(nil, AvatarEditor:GetAllBones())
	eq(false, AvatarEditor:Save("none.avatar"))
	eq(false, AvatarEditor:SaveEx("none.avatar", DOCS))
	eq(false, AvatarEditor:Load("none.avatar"))
	eq(nil, AvatarEditor:GetBodyAllParts())
	eq(0, AvatarEditor:GetBodyPartMeshesNb("Jacket"))
	eq(0, AvatarEditor:GetMorphology())
	eq(nil, AvatarEditor:GetUsedAccessories())
	eq(nil, AvatarEditor:GetUsedAccessoryColor(0))
	eq(false, AvatarEditor:SetUsedAccessoryColorByType("Hair", 1, 2, 3))
	eq(false, AvatarEditor:IsDeserialized())
	AvatarEditor:SetBoneConstraint("Eye_L_Size", 0, 0.2)
	AvatarEditor:SetMorphology(0.5)
	eq(false, FileSystem:FileExistEx("none.avatar", DOCS))
end)

case("a_left_bone_edit_mirrors_to_its_right_twin", function()
	with_avatar(function()
		local bones = AvatarEditor:GetAllBones()
		eq("string", type(bones))
		local left = bones:match("([^|]*_L_[^|]*)")
		if not left then
			error("no left bone among " .. bones)
		end
		AvatarEditor:SetBoneConstraint(left, 0, 0.2)
		near(0.2, AvatarEditor:GetBoneConstraint(left, 0), "rotation left")
		near(-0.2, Test:AvatarBone(left, 0, true), "rotation right")
		AvatarEditor:SetBoneConstraint(left, 2, 0.2)
		near(0.2, Test:AvatarBone(left, 2, false), "Y position left")
		near(0.2, Test:AvatarBone(left, 2, true), "Y position right")
		AvatarEditor:SetBoneConstraint(left, 1, 0.05)
		near(-0.05, Test:AvatarBone(left, 1, true), "X position right")
	end)
end)

case("an_unknown_bone_is_reported", function()
	with_avatar(function()
		log.expect("[ascAvatarEditorAPI] GetBoneConstraint : invalid bone name.", function()
			AvatarEditor:SetBoneConstraint("no such bone", 0, 0.2)
		end)
		log.expect("[ascAvatarEditorAPI] GetBoneConstraint : invalid bone name.", function()
			eq(0, AvatarEditor:GetBoneConstraint("no such bone", 0))
		end)
		eq("", AvatarEditor:GetBoneAllConstraints("no such bone"))
	end)
end)

case("mesh_and_texture_indexes_past_the_count", function()
	with_avatar(function()
		local parts = AvatarEditor:GetBodyAllParts()
		eq("string", type(parts))
		local several = false
		for part in parts:gmatch("[^|]+") do
			local meshes = AvatarEditor:GetBodyPartMeshesNb(part)
			local used = AvatarEditor:GetBodyPartMesh(part)
			AvatarEditor:SetBodyPartMesh(part, meshes)
			eq(used, AvatarEditor:GetBodyPartMesh(part), part .. ": mesh index = count changes nothing")
			if meshes > 1 then
				several = true
				local other = (used + 1) % meshes
				AvatarEditor:SetBodyPartMesh(part, other)
				eq(other, AvatarEditor:GetBodyPartMesh(part), part .. ": mesh " .. other)
			end
			-- An index not below the used mesh's texture count selects texture 0.
			local textures = AvatarEditor:GetBodyPartTexturesNb(part)
			AvatarEditor:SetBodyPartTexture(part, textures)
			eq(0, AvatarEditor:GetBodyPartTexture(part), part .. ": texture index = count selects 0")
			AvatarEditor:SetBodyPartTexture(part, textures + 3)
			eq(0, AvatarEditor:GetBodyPartTexture(part), part .. ": texture index past the count selects 0")
		end
		eq(true, several, "a part with several meshes in " .. parts)
		eq(0, AvatarEditor:GetBodyPartMeshesNb("no such part"))
	end)
end)

case("accessory_types_not_numbered_from_00_are_left_out", function()
	with_avatar(function()
		-- The shipped hat and hair files start at 01.
		eq("", AvatarEditor:GetAvailableAccessories())
		eq("", AvatarEditor:GetAvailableColorizedAccessories())
		eq("", AvatarEditor:GetUsedAccessories())
	end)
end)

case("the_cache_is_written_below_the_user_cache_folder", function()
	with_avatar(function()
		AvatarEditor:CreateCache()
		local t = {}
		FileSystem:GetFilesListEx("Live/AvatarsCache", "*", t, 3)
		eq(1, #t, "one cache file")
	end)
end)

case("morphology_is_a_share_of_the_maximum_level", function()
	with_avatar(function()
		AvatarEditor:SetMorphology(0.5)
		near(0.5, AvatarEditor:GetMorphology(), "0.5")
		AvatarEditor:SetMorphology(1.5)
		near(0.5, AvatarEditor:GetMorphology(), "1.5 changes nothing")
		AvatarEditor:SetMorphology(-0.01)
		near(0, AvatarEditor:GetMorphology(), "-0.01 truncates to level 0")
	end)
end)

case("paths_outside_the_user_folders_are_refused", function()
	with_avatar(function()
		local reports = log.during(function()
			eq(false, AvatarEditor:SaveEx("../x", DOCS))
			eq(false, AvatarEditor:SaveEx("a.avatar", 0))
			eq(false, AvatarEditor:SaveBodyEx("/abs.body", DOCS))
			eq(false, AvatarEditor:LoadEx("../x", 0))
		end)
		eq(4, #reports, "one Error per refused path")
		eq(false, FileSystem:FileExistEx("a.avatar", DOCS))
		eq(false, FileSystem:FileExistEx("a.avatar", 0))
	end)
end)

case("a_saved_avatar_loads_back_equal", function()
	with_avatar(function()
		AvatarEditor:SetMorphology(0.5)
		eq(true, AvatarEditor:SaveEx("avatars/one.avatar", 3))
		eq(true, FileSystem:FileExistEx("avatars/one.avatar", DOCS), "saved in the documents folder")
		AvatarEditor:SetMorphology(0)
		eq(true, AvatarEditor:LoadEx("avatars/one.avatar", DOCS))
		near(0.5, AvatarEditor:GetMorphology(), "read back")
		eq(true, AvatarEditor:IsDeserialized())
		eq("", Test:AvatarFileGolden("avatars/one.avatar", DOCS, "avatar_editor_saved.avatar"))
		eq(true, AvatarEditor:SaveEx("avatars/two.avatar", DOCS))
		eq("", Test:AvatarFileGolden("avatars/two.avatar", DOCS, "avatar_editor_saved.avatar"), "saved again equal")
		eq(true, AvatarEditor:SaveBodyEx("avatars/one.body", DOCS))
		AvatarEditor:SetMorphology(0)
		eq(true, AvatarEditor:LoadBodyEx("avatars/one.body", DOCS))
		near(0.5, AvatarEditor:GetMorphology(), "body read back")
	end)
end)

case("worn_accessories_and_their_colours", function()
	with_avatar(function()
		AvatarEditor:AddAccessory("Hat", 1)
		eq("Hat|1||", AvatarEditor:GetUsedAccessories())
		AvatarEditor:AddAccessory("hat", 7)
		eq("", AvatarEditor:GetUsedAccessories(), "a number without a file leaves the type bare")
		AvatarEditor:AddColorizedAccessory("Hair", 1)
		eq("Hair|1||", AvatarEditor:GetUsedColorizedAccessories())
		eq(true, AvatarEditor:SetUsedAccessoryColorByType("HAIR", 255, 128, 0))
		eq("255|128|0", AvatarEditor:GetUsedAccessoryColorByType("hair"))
		eq("255|128|0", AvatarEditor:GetUsedAccessoryColor(0))
		AvatarEditor:SetUsedAccessoryColorByIndex(0, 300, 128 + 256, -256)
		eq("44|128|0", AvatarEditor:GetUsedAccessoryColor(0), "low 8 bits")
		AvatarEditor:SetUsedAccessoryColorByIndex(-1, 1, 2, 3)
		eq("44|128|0", AvatarEditor:GetUsedAccessoryColor(0), "index -1 stores the hair colour only")
		eq(false, AvatarEditor:SetUsedAccessoryColorByType("Beard", 1, 2, 3))
		eq(nil, AvatarEditor:GetUsedAccessoryColorByType("Beard"))
		log.expect("ascAvatarEditorAPI::GetUsedAccessoryColor : Array index out of bounds.", function()
			eq(nil, AvatarEditor:GetUsedAccessoryColor(5))
		end)
		log.expect("ggAvatar::SetHairColor : Array index out of bounds.", function()
			AvatarEditor:SetUsedAccessoryColorByIndex(5, 1, 2, 3)
		end)
		eq("44|128|0", AvatarEditor:GetUsedAccessoryColor(0))
	end)
end)

case("accessory_types_numbered_from_00_without_gaps_are_listed", function()
	-- Packed files join the shipped ones: hats 00, 01 (shipped) and 02; hair 01 (shipped), 02, 03.
	local files = {
		"Data/Gfx/Avatar/Male/Accessories/Hat/X_MA_Hat00.sgbin",
		"Data/Gfx/Avatar/Male/Accessories/Hat/X_MA_Hat02.sgbin",
		"Data/Gfx/Avatar/Male/Colorized_Accessories/Hair/X_MA_Hair02.sgbin",
		"Data/Gfx/Avatar/Male/Colorized_Accessories/Hair/X_MA_Hair03.sgbin",
	}
	for i, entry in ipairs(files) do
		local pack = "packs/avatar" .. i .. ".pak"
		eq(true, Test:MakePack(pack, DOCS, entry, "x"))
		eq(true, Test:MountPack(pack, DOCS))
	end
	with_avatar(function()
		eq("hat|4||", AvatarEditor:GetAvailableAccessories())
		eq("", AvatarEditor:GetAvailableColorizedAccessories(), "hair 01 to 03 is left out")
	end)
end)

case("skin_colours_are_read_from_the_head_texture_names", function()
	local files = {
		"Data/Gfx/Avatar/Male/Textures/Diffuse/Z_MA_Head_Asian_dif.tga",
		"Data/Gfx/Avatar/Male/Textures/Diffuse/Z_MA_Head_Caucasian_dif.tga",
		"Data/Gfx/Avatar/Male/Textures/Diffuse/Z_MA_Jacket_Asian_dif.tga",
	}
	for i, entry in ipairs(files) do
		local pack = "packs/skin" .. i .. ".pak"
		eq(true, Test:MakePack(pack, DOCS, entry, "x"))
		eq(true, Test:MountPack(pack, DOCS))
	end
	with_avatar(function()
		-- Packed names are listed in lower case.
		eq("asian|caucasian|", AvatarEditor:GetAvailableSkinColors():lower())
	end)
end)
