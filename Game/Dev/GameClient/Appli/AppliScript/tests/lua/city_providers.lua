-- The CitizenMgr table's building resource functions on the running test city: entries
-- of a building's resource section, its flows' quantities, and the partners of its deals.
fixture{ level = "city", turns = 1 }

local ECONOMY = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Economy/"
local BARE = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/Firms/Firm01.class"

local placed = 0
local function spawn(class)
	placed = placed + 1
	return Test:Spawn(ECONOMY .. class, -180 + 12 * placed, -40)
end

local function handle(id) return Entity:GetEntityByID(id) end

case("requirements_give_their_names_and_maxima_by_index", function()
	local w = handle(spawn("Workshop.class"))
	eq("food", CitizenMgr:GetEntResourceConsumptionName(w, 0))
	eq("energy", CitizenMgr:GetEntResourceConsumptionName(w, 1))
	eq("", CitizenMgr:GetEntResourceConsumptionName(w, 2))
	eq("", CitizenMgr:GetEntResourceConsumptionName(w, -1))
	eq(4, CitizenMgr:GetEntResourceConsumptionMax(w, 0))
	eq(2, CitizenMgr:GetEntResourceConsumptionMax(w, 1))
	eq(0, CitizenMgr:GetEntResourceConsumptionMax(w, 2))
	eq("goods", CitizenMgr:GetEntResourceProductionName(w, 0))
	eq(6, CitizenMgr:GetEntResourceProductionMax(w, 0))
	eq("", CitizenMgr:GetEntResourceProductionName(w, 1))
end)

case("a_building_without_resource_agent_reads_empty", function()
	local b = handle(Test:Spawn(BARE, -150, -30))
	for _, e in ipairs({ b, Test:NullHandle() }) do
		eq("", CitizenMgr:GetEntResourceConsumptionName(e, 0))
		eq("", CitizenMgr:GetEntResourceProductionName(e, 0))
		eq(0, CitizenMgr:GetEntResourceConsumption(e, 0))
		eq(0, CitizenMgr:GetEntResourceProduction(e, 0))
		eq(0, CitizenMgr:GetEntResourceConsumptionMax(e, 0))
		eq(0, CitizenMgr:GetEntResourceProductionMax(e, 0))
	end
	local t = { "kept" }
	CitizenMgr:GetEntProviders(t, b, "goods")
	eq(1, #t)
	eq("kept", t[1])
end)

case("providers_are_listed_once_per_deal", function()
	local store = spawn("Store.class")
	local first = spawn("Warehouse.class")
	local second = spawn("Warehouse.class")
	Test:AddDeal(store, first, "goods", 2)
	Test:AddDeal(store, second, "goods", 1)
	Test:AddDeal(store, second, "goods", 3)
	local t = {}
	CitizenMgr:GetEntProviders(t, handle(store), "goods")
	eq(3, #t)
	eq(handle(first), t[1])
	eq(handle(second), t[2])
	eq(handle(second), t[3])
	eq(6, CitizenMgr:GetEntResourceConsumption(handle(store), 0), "the deals' quantities summed")
	eq(4, CitizenMgr:GetEntResourceProduction(handle(second), 0))
	local none = {}
	CitizenMgr:GetEntProviders(none, handle(store), "food")
	eq(0, #none, "no flow of that resource")
end)

case("clients_are_appended_after_what_the_table_holds", function()
	local shop = spawn("Warehouse.class")
	local a = spawn("Store.class")
	local b = spawn("Store.class")
	Test:AddDeal(a, shop, "goods", 1)
	Test:AddDeal(b, shop, "goods", 1)
	local t = { "x", "y" }
	CitizenMgr:GetEntClients(t, handle(shop), "goods")
	eq(4, #t)
	eq("x", t[1])
	eq(handle(a), t[3])
	eq(handle(b), t[4])
	local p = {}
	CitizenMgr:GetEntProviders(p, handle(shop), "goods")
	eq(0, #p, "a seller has no providers of what it sells")
end)

case("a_provider_of_a_related_type_is_listed", function()
	Test:RelateResource("goods", "energy")
	local store = spawn("Store.class")
	local shop = spawn("Warehouse.class")
	Test:AddDeal(store, shop, "goods", 1)
	local t = {}
	CitizenMgr:GetEntProviders(t, handle(store), "energy")
	eq(1, #t)
	eq(handle(shop), t[1])
end)

case("a_null_entity_is_reported_and_leaves_the_table", function()
	local t = {}
	log.expect("ascCityAPI::GetEntProviders entity parameter is null",
		function() CitizenMgr:GetEntProviders(t, Test:NullHandle(), "goods") end)
	log.expect("ascCityAPI::GetEntClients entity parameter is null",
		function() CitizenMgr:GetEntClients(t, Test:NullHandle(), "goods") end)
	eq(0, #t)
end)

case("resource_names_by_number", function()
	local n = CitizenMgr:GetDifferentResourceNumber()
	eq(true, n > 0, "the test city declares resource types")
	local all = {}
	City:GetAllResourceInfo(all)
	for i = 0, n - 1 do
		eq("table", type(all[CitizenMgr:GetResourceName(i)]), "type " .. i .. " is a city resource")
	end
	eq("food", CitizenMgr:GetResourceName(0), "the first type the test city declares")
	Test:AddResource("rtest_0")
	eq("rtest_0", CitizenMgr:GetResourceName(n), "a new type comes last")
	local got
	log.expect("ascCityAPI: invalid Resource Index <" .. (n + 1) .. "> (Resource number : " .. (n + 1) .. ")",
		function() got = CitizenMgr:GetResourceName(n + 1) end)
	eq("", got)
	log.expect("ascCityAPI: invalid Resource Index <-1>", function() got = CitizenMgr:GetResourceName(-1) end)
	eq("", got)
end)
