-- The sound tables without a game: no sound manager, so every function returns at once.
fixture{ level = "bare" }

case("without_a_sound_manager_every_function_returns_at_once", function()
	eq("", Ambiance:Get())
	eq(false, Music:IsMusic("Click"))
	Ambiance:Play("amb_town")
	Ambiance:SetVolume(80)
	Music:Play("Click")
	Music:VolumeUp()
	Sound2D:Play("Click")
	Sound2D:StopAll()
	eq("", Ambiance:Get(), "nothing started")
end)

case("a_key_no_table_holds_is_its_own_text", function()
	eq("no.such.key", tostring(Localization:GetText("no.such.key")))
end)
