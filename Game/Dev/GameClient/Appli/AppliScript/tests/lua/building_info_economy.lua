-- The economic entries of Entity:GetBuildingInfo on the running test city: the
-- "Residence" entry of a home.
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
