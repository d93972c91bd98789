-- The City and CitizenMgr resource market functions on the running test city.
fixture{ level = "city", turns = 1 }

local ASSERT_TEXT = "ascCityAPI: invalid Resource"

local function key_count(t)
	local n = 0
	for _ in pairs(t) do n = n + 1 end
	return n
end

local function resource(figures)
	Test:AddResource("rtest_0")
	Test:SetResourceFigures("rtest_0", figures)
	return "rtest_0"
end

cases("offer_on_demand", {
	{ { Used = 0, Produced = 10, Base = 10 }, 100 },
	{ { Used = 0, Produced = 11, Base = 10 }, 200 },
	{ { Used = 0, Produced = 0, Base = 0 }, 100 },
	{ { Used = 2, Produced = 3 }, 150 },
	{ { Used = 2, Produced = 5 }, 200 },
	{ { Used = 3, Produced = 1 }, 33 },
	{ { Used = 3, Produced = 0 }, 0 },
}, function(row)
	local name = resource(row[1])
	eq(row[2], CitizenMgr:GetResourceOfferOnDemandPercent(name))
	local all = {}
	City:GetAllResourceInfo(all)
	eq(row[2], all[name].InternalOfferOnDemandPercent)
end)

cases("gaps_are_never_negative", {
	{ { Demand = 4, Produced = 6, Used = 8 }, 0, 0 },
	{ { Demand = 9, Produced = 6, Used = 2 }, 3, 4 },
	{ { Demand = 6, Produced = 6, Used = 6 }, 0, 0 },
}, function(row)
	local name = resource(row[1])
	local all = {}
	City:GetAllResourceInfo(all)
	eq(row[2], all[name].UnsatisfiedDemand, "unsatisfied demand")
	eq(row[3], all[name].Overproduction, "overproduction")
end)

case("one_record_per_resource_and_its_figures", function()
	local name = resource({ Produced = 7, Used = 5, Base = 12, MinPrice = 2.5, MaxPrice = 9 })
	local n = CitizenMgr:GetDifferentResourceNumber()
	local all = { kept = 1 }
	City:GetAllResourceInfo(all)
	City:GetAllResourceInfo(all)
	eq(n + 1, key_count(all), "one record per resource and the kept key")
	local r = all[name]
	eq(name, r.ResourceName)
	eq(7, r.QtyProduced)
	eq(5, r.QtyUsed)
	eq(12, r.QtyBaseProduction)
	eq(2.5, r.MinPricePerUnit)
	eq(9, r.MaxPricePerUnit)
	eq(0, r.TotalImportationCost)
	eq("number", type(r.HealthState))
	eq(2.5, CitizenMgr:GetResourceMinPrice(name))
	eq(9, CitizenMgr:GetResourceMaxPrice(name))
	eq(7, CitizenMgr:GetResourceProduction(name))
	eq(5, CitizenMgr:GetResourceConsumption(name))
	eq(r.UnitaryPrice, CitizenMgr:GetResourceCurInternalPrice(name))
	eq("number", type(CitizenMgr:GetResourceCurInternalFixedPrice(name)))
	eq(0, CitizenMgr:GetResourceImport(name))
	eq(0, CitizenMgr:GetResourceExport(name))
end)

case("a_name_in_capitals_is_no_resource", function()
	local name = resource({})
	local got
	log.expect(ASSERT_TEXT .. " <RTEST_0>", function() got = CitizenMgr:GetResourceMinPrice(string.upper(name)) end)
	eq(0, got)
	log.expect(ASSERT_TEXT .. " <nothing>", function() got = CitizenMgr:GetResourceOfferOnDemandPercent("nothing") end)
	eq(0, got)
end)

case("stubs_answer_empty_and_buildings_without_agents_0", function()
	CitizenMgr:CreateFakeResourceContractBuy("rtest_0", 1, 2)
	CitizenMgr:CreateFakeResourceContractSell("rtest_0", 1, 2)
	eq("", CitizenMgr:GetResourceContracImportAgencyOwnerName("x"))
	eq("", CitizenMgr:GetResourceContracImportAgencyOwnerCity("x"))
	eq("", CitizenMgr:GetBuildingImportAgencyResource(Manager:NullPointer()))
	eq(0, CitizenMgr:GetEntDifferentResourceConsumptionNumber(Manager:NullPointer()))
	eq(0, CitizenMgr:GetEntDifferentResourceProductionNumber(Manager:NullPointer()))
end)
