-- The PlayerManager table: the all-buildings switches, the unlock state of building
-- prototypes through the player manager's one-entry cache, just-unlocked marks, the
-- condition manager and the unlock-mode text, on the running test city.
fixture{ level = "city", turns = 1 }

local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"
local CHEAP = DATA .. "CheapFarm.class"
local DEAR = DATA .. "DearFarm.class"
local GATED = DATA .. "GatedPark.class"
local HOUSE = DATA .. "House.class"
local MISSING = "Data/Design/NotLoaded.class"

-- Loads a prototype without placing an entity of it.
local function load(path)
	Entity:GetPrototypeString(path, "View/NameKey")
end

case("the_switches_answer_for_every_path", function()
	load(CHEAP)
	load(DEAR)
	eq(true, PlayerManager:CheckBuildingUnlockedNeverBuilt(CHEAP), "unlocked, never built")
	eq(false, PlayerManager:CheckBuildingUnlocked(DEAR))
	PlayerManager:TempAllBuildingPaid()
	for _, path in ipairs({ CHEAP, DEAR, MISSING, "" }) do
		eq(true, PlayerManager:CheckBuildingPaid(path), "paid: " .. path)
		eq(false, PlayerManager:CheckBuildingUnlockedNeverBuilt(path), "never built: " .. path)
	end
	eq(false, PlayerManager:CheckBuildingUnlocked(DEAR), "the other switches stay off")
	PlayerManager:TempAllBuildingUnlock()
	PlayerManager:TempAllBuildingVisible()
	PlayerManager:TempAllBuildingBuyable()
	eq(true, PlayerManager:CheckBuildingUnlocked(DEAR))
	eq(true, PlayerManager:CheckBuildingVisible(DEAR))
	eq(true, PlayerManager:CheckBuildingBuyable(DEAR))
end)

cases("a_path_without_a_section_is_visible", {
	{ MISSING, "not loaded" }, { HOUSE, "no CONDITIONS section" }, { "", "empty" },
}, function(row)
	local misses = Test:ConditionMisses()
	eq(true, PlayerManager:CheckBuildingVisible(row[1]), row[2])
	eq(true, PlayerManager:CheckBuildingUnlocked(row[1]), row[2])
	eq(false, PlayerManager:CheckBuildingUnlockedNeverBuilt(row[1]), row[2])
	eq("", Entity:GetPathProtoCurUnlockMode(row[1]), row[2])
	local t = {}
	PlayerManager:GetReasonsCurrentLock(row[1], t)
	eq(nil, next(t), row[2])
	eq(true, Test:ConditionMisses() >= misses)
end)

case("two_cases_of_one_path_use_the_one_entry_cache", function()
	load(CHEAP)
	load(DEAR)
	local misses = Test:ConditionMisses()
	eq(true, PlayerManager:CheckBuildingUnlocked(CHEAP))
	eq(misses + 1, Test:ConditionMisses(), "the first lookup fills the entry")
	eq(true, PlayerManager:CheckBuildingVisible(string.upper(CHEAP)))
	eq(true, PlayerManager:CheckBuildingBuyable(string.gsub(CHEAP, "/", "\\")))
	eq(misses + 1, Test:ConditionMisses(), "other letter cases and separators are answered by it")
	eq(false, PlayerManager:CheckBuildingUnlocked(DEAR))
	eq(misses + 2, Test:ConditionMisses(), "another path replaces it")
end)

case("a_lock_reason_is_appended", function()
	load(DEAR)
	load(CHEAP)
	local t = { "kept" }
	PlayerManager:GetReasonsCurrentLock(DEAR, t)
	eq("kept", t[1])
	eq("table", type(t[2]))
	eq("number", type(t[2].Reason))
	eq(true, t[2].Reason ~= 0)
	eq(1, t[2].Index)
	PlayerManager:GetReasonsCurrentLock(CHEAP, t)
	eq(2, #t, "an unlocked building has no reason")
end)

case("just_unlocked_is_true_once", function()
	load(GATED)
	PlayerManager:SetCurLockBuildingConditionMode("player_lock_all")
	eq(false, PlayerManager:CheckBuildingUnlocked(GATED), "locked without the tag")
	PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisible({ "Park" })
	eq(false, PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisible({ "Park" }), "no mark left")
	PlayerManager:AddTempConditionTag("entq_gate")
	PlayerManager:AddTempConditionTag("entq_gate")
	eq(true, PlayerManager:CheckBuildingUnlocked(GATED), "the tag unlocks it")
	eq(true, PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisible({ "Park" }))
	eq(false, PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisible({ "Park" }), "the mark is consumed")
	eq(false, PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisible(nil))
	eq(false, PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisible("Park"))
	eq(false, PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisible({}), "no prototype matches no request")
	PlayerManager:ForceInitBuildingCondition()
	eq(false, PlayerManager:CheckBuildingUnlocked(GATED), "the temporary tags are gone")
	PlayerManager:AddLevelConditionTag("entq_gate")
	eq(true, PlayerManager:CheckBuildingUnlocked(GATED), "a level tag unlocks it too")
end)

case("an_array_entry_keeps_its_group", function()
	load(GATED)
	PlayerManager:SetCurLockBuildingConditionMode("player_lock_all")
	PlayerManager:CheckBuildingUnlocked(GATED)
	local groups = Test:ConditionGroups()
	local entries = { { tag1 = "Park", cacheIndex = -1 }, { tag1 = "Farm", tag2 = "GemCity", cacheIndex = -1 } }
	PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisibleArray(entries)
	eq(groups + 2, Test:ConditionGroups())
	eq(true, entries[1].cacheIndex >= 0)
	eq(entries[1].cacheIndex + 1, entries[2].cacheIndex)
	eq("boolean", type(entries[1].unlocked))
	local index = entries[1].cacheIndex
	PlayerManager:AddTempConditionTag("entq_gate")
	PlayerManager:CheckBuildingUnlocked(GATED)
	PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisibleArray(entries)
	eq(groups + 2, Test:ConditionGroups(), "the groups are reused: no new search")
	eq(index, entries[1].cacheIndex)
	eq(true, entries[1].unlocked, "the park was just unlocked")
	PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisibleArray(entries)
	eq(false, entries[1].unlocked, "once")
	-- An index that names no group is taken as -1; entries that are no tables are skipped.
	local stray = { { tag1 = "Park", cacheIndex = 99 }, "text", 5 }
	PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisibleArray(stray)
	eq(groups + 3, Test:ConditionGroups())
	eq(groups + 2, stray[1].cacheIndex)
	PlayerManager:CheckBuildingsWithTagsJustUnlockedOrVisibleArray(nil)
	eq(groups + 3, Test:ConditionGroups())
end)

case("update_conditions_fills_the_entries_asked", function()
	load(CHEAP)
	load(DEAR)
	local deep = string.lower(DATA .. "Deep.class")
	local looped = {}
	looped[1] = looped
	PlayerManager:InitConditionManager({
		{ PrototypeType = CHEAP },
		{ PrototypeType = DEAR },
		{ PrototypeType = MISSING },
		{ { PrototypeType = deep } },
		looped,
	})
	PlayerManager:ConditionManagerRegisterProtoClass(HOUSE)
	local t = {
		[CHEAP] = { Update = true },
		[DEAR] = { Update = false, Unlocked = "untouched" },
		[MISSING] = { Update = true },
		[deep] = { Update = true },
		[HOUSE] = { Update = true },
	}
	PlayerManager:UpdateConditions(t)
	eq(false, t[CHEAP].Update)
	eq(true, t[CHEAP].Unlocked)
	eq(true, t[CHEAP].Visible)
	eq(true, t[CHEAP].Paid)
	eq("boolean", type(t[CHEAP].UnlockedNeverBuilt))
	eq(false, t[DEAR].Update, "Update false: untouched")
	eq("untouched", t[DEAR].Unlocked)
	eq(false, t[MISSING].Update, "no section: all rights")
	eq(true, t[MISSING].Unlocked)
	eq(false, t[MISSING].UnlockedNeverBuilt)
	eq(true, t[MISSING].Visible)
	eq(true, t[MISSING].Buyable)
	eq(true, t[MISSING].Paid)
	eq(true, t[deep].Update, "a table at an even depth is only walked through")
	eq(true, t[HOUSE].Update, "a class without a section is not registered")
	eq(nil, t[HOUSE].Unlocked)
	PlayerManager:UpdateConditions(5)
end)

case("the_unlock_mode_text_names_the_set_of_the_current_mode", function()
	load(GATED)
	load(CHEAP)
	PlayerManager:SetCurLockBuildingConditionMode("player_lock_all")
	eq("player_lock_all", PlayerManager:GetCurLockBuildingConditionMode())
	eq("Conditions/ConditionSet1/", Entity:GetPathProtoCurUnlockMode(GATED))
	PlayerManager:SetCurLockBuildingConditionMode("entq_other")
	eq("entq_other", PlayerManager:GetCurLockBuildingConditionMode())
	eq("Conditions/ConditionSet2/", Entity:GetPathProtoCurUnlockMode(string.upper(GATED)))
	eq(true, PlayerManager:CheckBuildingUnlocked(GATED), "the second set has no condition")
	PlayerManager:SetCurLockBuildingConditionMode("entq_none")
	eq("", Entity:GetPathProtoCurUnlockMode(GATED))
	eq("", Entity:GetPathProtoCurUnlockMode(CHEAP), "one set without a mode name")
end)
