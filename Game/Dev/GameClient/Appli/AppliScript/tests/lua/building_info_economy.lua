-- The economic entries of Entity:GetBuildingInfo on the running test city: the
-- "Residence" entry of a home, the "Firm" entry of a budget agent, the resource flows
-- and the zone parcels' entries.
fixture{ level = "city", turns = 1 }

local R1 = "Data/Design/Buildings/Residence/ResidenceR1.class"
local DATA = "Game/Dev/GameClient/Appli/AppliScript/tests/data/city/Buildings/"

local function info_of(id)
	local info = {}
	eq(true, Entity:GetBuildingInfo(Entity:GetEntityByID(id), info))
	return info
end

local function home()
	local id = Test:Spawn(R1, -150, -90)
	Test:SetConstructionState(id, 2)
	return id
end

case("an_empty_home", function()
	local r = info_of(home()).Residence
	eq("table", type(r))
	eq(0, r.NbResident)
	for i = 1, 4 do
		eq(0, r["PercentR" .. i], "PercentR" .. i)
		eq(0, r["NbResidentR" .. i])
		eq(0, r["NbJoblessR" .. i])
	end
	eq(0, r.NbJobless)
	eq(100, r.AvgSatisfactionJob)
	eq(0, r.TaxForCity)
	eq(true, r.NbResidentMax >= 1)
	eq(r.AttractivityR1, r.AvgSatisfaction, "an empty home shows its attractivity")
end)

case("one_unemployed_resident", function()
	local h = home()
	Test:AddResident(h, 0, 35)
	local r = info_of(h).Residence
	eq(1, r.NbResident)
	eq(1, r.NbJobless)
	eq(0, r.TaxForCity, "no job, no tax")
	eq(35, r.AvgSatisfactionJob, "the average is his own")
	local total = 0
	for i = 1, 4 do total = total + r["PercentR" .. i] end
	near(100, total, 1e-3, "his level holds every resident")
end)

case("a_building_without_a_home_has_no_residence", function()
	local id = Test:Spawn(DATA .. "House.class", -150, -90)
	eq(nil, info_of(id).Residence)
end)

case("an_empty_home_shows_the_city_prices_satisfaction_of_its_richness", function()
	local h = home()
	local r = info_of(h).Residence
	Test:SetCityPricesSat(r.RichnessCitizen > 0 and r.RichnessCitizen or 1, 42)
	if r.RichnessCitizen > 0 then
		eq(42, info_of(h).Residence.AvgSatisfactionPrices)
	else
		eq(0, info_of(h).Residence.AvgSatisfactionPrices, "no richness, no city record")
	end
end)

local COUNTS = DATA .. "Counts/"

cases("a_zone_parcel_allows_the_richness_its_tags_name", {
	{ "ZoneExecutive.class", { false, false, true, false } },
	{ "ZoneOther.class", { true, true, true, true } },
}, function(row)
	local id = Test:Spawn(COUNTS .. row[1], -150, -90)
	local info = info_of(id)
	local zac = info.ZacResidence
	eq("table", type(zac), "a parcel with its satisfaction and construction state")
	for r = 1, 4 do
		eq(row[2][r], zac.Creation["TagsAllowResidenceR" .. r], "R" .. r)
	end
	eq(0, zac.UpkeepCost, "no budget section")
	eq("boolean", type(zac.Creation.CheckedForComing))
	eq(4, #zac.SatisfactionByRichness)
	eq(zac.SatisfactionByRichness[1].Attractivity, zac.SatisfactionByRichness[4].Attractivity)
	eq(nil, info.Residence, "a parcel is no home")
end)

case("a_home_is_no_zone_parcel", function()
	eq(nil, info_of(home()).ZacResidence)
end)

local ECONOMY = DATA .. "Economy/"
local WORKSHOP = ECONOMY .. "Workshop.class"

local placed = 0
local function workshop()
	placed = placed + 1
	return Test:Spawn(WORKSHOP, -150 + 12 * placed, -60)
end

case("a_firm_lists_its_firm_types_in_section_order", function()
	local id = workshop()
	Test:SetFirmTypes(id, { "TestTypeA", "TestTypeB", "TestTypeC" }, false)
	local f = info_of(id).Firm
	eq("TestTypeA", f.Type)
	eq("TestTypeB", f.Type1)
	eq("TestTypeC", f.Type2)
	eq(nil, f.Type3)
	Test:SetFirmTypes(id, {}, false)
	eq(nil, info_of(id).Firm.Type, "no firm type, no Type key")
end)

cases("the_turn_figures_are_rounded_half_up", {
	{ 2.5, 3 }, { -2.7, -2 }, { 2.49, 2 }, { -0.5, 0 },
}, function(row)
	local id = workshop()
	Test:SetBalance(id, { NetBalance = row[1], Taxes = row[1], Subsidy = row[1] })
	local f = info_of(id).Firm
	eq(row[2], f.NetBalance)
	eq(row[2], f.TaxForCity)
	eq(row[2], f.SubventionFromCity)
	eq(math.floor(f.NetBalance), f.NetBalance, "a whole number")
end)

-- A workshop opened at that turn and step of the clock.
local function opened_at(turn, step)
	local id = workshop()
	Test:SetClock(turn, step)
	Test:SetConstructionState(id, 1)
	Test:SetConstructionState(id, 2)
	return id
end

case("steps_since_creation_count_from_the_opening", function()
	local id = opened_at(3, 2)
	local f = info_of(id).Firm
	eq(3, f.CreationTurn)
	eq(2, f.CreationStep)
	Test:SetClock(3, 7)
	f = info_of(id).Firm
	eq(5, f.NbStepsSinceCreated, "the same turn: S - s0")
	Test:SetClock(4, 1)
	local before = info_of(id).Firm.NbStepsSinceCreated
	Test:SetClock(4, 2)
	f = info_of(id).Firm
	eq(before + 1, f.NbStepsSinceCreated)
	near(1, f.NbTurnsSinceCreatedInFloat, 1e-6, "one turn of steps later")
	eq(true, f.TooYoungToBrankrupt, "one turn old")
	Test:SetClock(4000, 2)
	eq(false, info_of(id).Firm.TooYoungToBrankrupt, "old enough")
end)

case("a_firm_created_at_turn_0_is_never_too_young", function()
	local id = opened_at(0, 1)
	local f = info_of(id).Firm
	eq(0, f.CreationTurn)
	eq(0, f.NbStepsSinceCreated)
	eq(0, f.NbTurnsSinceCreatedInFloat, "no step, no turn")
	eq(false, f.TooYoungToBrankrupt)
end)

case("budget_category_and_city_link_defaults", function()
	local id = workshop()
	local f = info_of(id).Firm
	eq("UNKNOWN", f.BudgetCategory, "the section names no category")
	eq("no", f.CityLinkType)
	Test:SetCityLink(id, -1)
	f = info_of(id).Firm
	eq("no", f.CityLinkType, "an unset kind reads no")
	eq(nil, f.CityLinkInterCityRangeMax, "and gives no maximum range")
	Test:SetCityLink(id, 2)
	f = info_of(id).Firm
	eq("rail", f.CityLinkType)
	eq("number", type(f.CityLinkInterCityRangeMax))
	eq(false, f.Bankrupt)
	eq(false, f.Public)
	eq(nil, f.BankruptInfo, "no bankruptcy record")
	eq(nil, f.ProdSensitivity, "the section lists no sensitivity")
end)

case("an_entity_without_budget_agent_or_company_has_no_firm", function()
	eq(nil, info_of(Test:Spawn(COUNTS .. "ZoneExecutive.class", -150, -90)).Firm)
	eq("table", type(info_of(workshop()).Firm))
end)

case("a_company_is_described_by_its_main_agent", function()
	local company = Test:Spawn(DATA .. "Company.class", -100, -150)
	local depot = Test:Spawn(DATA .. "BusDepot.class", -70, -150)
	Test:JoinCompany(company, depot)
	Test:SetBalance(depot, { NetBalance = 77 })
	eq(77, info_of(company).Firm.NetBalance, "the company's main agent's figures")
end)

case("resource_flows_list_what_is_bought_and_sold", function()
	local id = workshop()
	eq(1, Test:SetFlow(id, true, 1, 12.5, true))
	local info = info_of(id)
	local paid, sold = info.ResourcePayed, info.ResourceSold
	eq(2, #paid)
	eq("food", paid[1].ResourceName)
	eq("energy", paid[2].ResourceName)
	eq(1, #sold)
	eq("goods", sold[1].ResourceName)
	eq(12.5, sold[1].ResourceTotalPrice)
	eq(true, sold[1].HasProblem)
	eq(false, paid[1].HasProblem)
	eq(0, paid[1].ResourceQty, "no deal yet")
	eq("number", type(paid[2].HealthState))
	local bare = info_of(Test:Spawn(DATA .. "Firms/Firm01.class", -150, -30))
	eq(nil, bare.ResourcePayed, "no resource agent")
	eq(nil, bare.ResourceSold)
end)

case("a_firm_parcel_lists_the_firm_types_that_take_it", function()
	local id = Test:Spawn(ECONOMY .. "ZoneFirm.class", -150, -90)
	local info = info_of(id)
	local zac = info.ZacFirm
	eq("table", type(zac))
	eq(nil, info.ZacResidence, "a firm parcel is no residential one")
	eq(0, zac.UpkeepCost)
	eq(nil, zac.Creation.ZoneForPrivateFirmType, "no firm type takes it yet")
	eq("boolean", type(zac.Creation.FirmMinSatisfOk))
	eq("number", type(zac.Creation.NbPossibleClassNotOverProdOk))
	Test:SetFirmTypes(id, { "TestZoneA", "TestZoneB" }, true)
	zac = info_of(id).ZacFirm
	eq("TestZoneA", zac.Creation.ZoneForPrivateFirmType)
	eq("TestZoneB", zac.Creation.ZoneForPrivateFirmType1)
	eq(nil, info_of(home()).ZacFirm, "a home is no firm parcel")
end)
