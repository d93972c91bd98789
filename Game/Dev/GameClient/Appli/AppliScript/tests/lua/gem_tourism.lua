-- The GemTourism table on the running test city: a domain's and a tourist's tables.
fixture{ level = "city", turns = 1 }

local DOMAIN = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/SkiDomain.class"
local TOURIST = "Data/Design/Tourist/Tourist.class"
local HOUSE = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/House.class"

local function key_count(t)
	local n = 0
	for _ in pairs(t) do n = n + 1 end
	return n
end

case("an_existing_domain_fills_its_table_and_answers_false", function()
	Test:UseTouristSet("GemSki")
	local id = Test:Spawn(DOMAIN, -120, -60)
	eq(true, Entity:IsHasComponent(Entity:GetEntityByID(id), "STOCOGEMDOMAIN"), "the domain component")
	local info = {}
	eq(false, GemTourism:GetDomainInfo("EntqDomain", info))
	eq(true, key_count(info) > 0, "the domain wrote its table")
end)

case("an_unknown_domain_is_reported_and_leaves_the_table", function()
	local info = { kept = 1 }
	log.expect("NoSuchDomain gem domain does not exist", function()
		eq(false, GemTourism:GetDomainInfo("NoSuchDomain", info))
	end)
	eq(1, key_count(info))
end)

case("a_tourist_fills_its_table", function()
	local id = Test:Spawn(TOURIST, -120, -60)
	local info = { "last" }
	eq(true, GemTourism:GetDomainTouristInfo(Entity:GetEntityByID(id), info))
	eq(nil, info[1], "the last array entry is taken off first")
	eq(true, key_count(info) > 0)
end)

case("a_building_or_a_destroyed_tourist_answers_false", function()
	local house = Test:Spawn(HOUSE, -120, -60)
	local tourist = Test:Spawn(TOURIST, -60, -60)
	local gone = Entity:GetEntityByID(tourist)
	Test:Destroy(tourist)
	for _, entity in ipairs({ Entity:GetEntityByID(house), gone, Manager:NullPointer(), Test:Forged() }) do
		local info = { "kept" }
		eq(false, GemTourism:GetDomainTouristInfo(entity, info))
		eq("kept", info[1])
		eq(1, key_count(info))
	end
end)
