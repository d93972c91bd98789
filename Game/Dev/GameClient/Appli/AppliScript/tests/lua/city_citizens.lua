-- The CitizenMgr and City citizen, job and satisfaction functions on the running test city.
fixture{ level = "city", turns = 1 }

local R1 = "Data/Design/Buildings/Residence/ResidenceR1.class"
local function null() return Manager:NullPointer() end
local function ent(id) return Entity:GetEntityByID(id) end

local spawned = 0
local function home()
	spawned = spawned + 1
	local id = Test:Spawn(R1, -200 + 12 * spawned, -90)
	Test:SetConstructionState(id, 2)
	return id
end

local function counts()
	local t = {}
	for i = 0, 3 do t[i] = CitizenMgr:GetNbCitizenByCulture(i) end
	return t
end

-- The level index whose citizen count fn raised by one, and fn's result.
local function level_of(fn)
	local before = counts()
	local result = fn()
	local after = counts()
	for i = 0, 3 do
		if after[i] == before[i] + 1 then return i, result, before[i] end
	end
	error("no level gained a citizen")
end

case("homes_and_jobs_of_citizens", function()
	local h = home()
	local t = { kept = 1 }
	CitizenMgr:GetEntCitizensInHome(t, ent(h))
	eq(0, #t, "an empty home appends nothing")
	eq(1, t.kept)
	local c = Test:AddResident(h, 0, 50)
	CitizenMgr:GetEntCitizensInHome(t, ent(h))
	eq(1, #t)
	eq(ent(c), t[1])
	eq(ent(h), CitizenMgr:GetEntCitizenHome(ent(c)))
	local co = CitizenMgr:GetEntCitizenHomeCo(ent(c))
	eq(true, co ~= null() and co ~= ent(h), "the home component itself")
	local job = CitizenMgr:GetEntCitizenJob(ent(c))
	eq(null(), job, "a jobless citizen has a null job")
	eq(true, job and true or false, "a null handle is true in a test")
	eq(null(), CitizenMgr:GetEntCitizenJobCo(ent(c)))
	eq(null(), CitizenMgr:GetEntJobProvider(ent(c)))
	eq(null(), CitizenMgr:GetEntCitizenHome(ent(h)), "a home is no citizen")
	local w = { kept = 1 }
	CitizenMgr:GetEntWorkers(w, ent(h))
	eq(0, #w)
	eq(0, CitizenMgr:GetNbCultureMaxWorkersInJob(ent(c), 0), "a citizen offers no job")
	eq(0, CitizenMgr:GetEntBuildingMaxJobByRichness(ent(c), 1))
end)

case("satisfaction_means_of_a_level", function()
	local level, _, n0 = level_of(function() return Test:AddCitizen(0, 40) end)
	local first = CitizenMgr:GetCityCitizenSatisfaction(level)
	Test:AddCitizen(0, 60)
	local mean = CitizenMgr:GetCityCitizenSatisfaction(level)
	if n0 == 0 then
		eq(40, first)
		eq(50, mean, "40 and 60 make 50")
	else
		near((first * (n0 + 1) + 60) / (n0 + 2), mean, 1e-3)
	end
	eq(true, CitizenMgr:GetNbCitizenByCulture(level) >= 2)
	eq(true, CitizenMgr:GetNbUnemployedByCulture(level) >= 0)
end)

case("a_category_no_citizen_has_reads_0_with_citizens", function()
	local h = home()
	local level = level_of(function() return Test:AddResident(h, 0, 50) end)
	eq(0, CitizenMgr:GetCityCitizenSpecSatisfaction(level, "NoSuchCategory"))
	Test:SetSatisfactionCategory(h, "Health", 30)
	local health = CitizenMgr:GetCityCitizenSpecSatisfaction(level, "Health")
	eq(true, health > 0 and health <= 30, "the resident's home category counts")
end)

cases("level_indexes_outside_the_records", { { 7 }, { -1 }, { 4 } }, function(row)
	local i = row[1]
	eq(0, CitizenMgr:GetNbCitizenByCulture(i))
	eq(0, CitizenMgr:GetNbUnemployedByCulture(i))
	eq(100, CitizenMgr:GetCityCitizenSpecSatisfaction(i, "Health"))
	local texts = log.during(function() eq(100, CitizenMgr:GetCityCitizenSatisfaction(i)) end)
	eq(1, #texts, "the bad index is reported")
end)

cases("reputation_records", {
	{ 1, nil, nil, 100 }, { 2, -5, 1, 0 }, { 3, 130, 2, 100 }, { 4, 42.5, 1, 42.5 }, { 2, -5, 0, 100 },
	{ 0, 10, 1, 100 }, { 9, 10, 1, 100 },
}, function(row)
	if row[2] then Test:SetReputation(row[1], row[2], row[3]) end
	eq(row[4], City:GetReputation(row[1]))
end)

case("satisfactions_of_buildings_by_category", function()
	local a, b = home(), home()
	Test:SetSatisfactionCategory(a, "Health", 30)
	Test:SetSatisfactionCategory(a, "Leisure", 70)
	Test:SetSatisfactionCategory(b, "Leisure", 20)
	local function record_of(list, id)
		for _, r in ipairs(list) do
			if r.Entity == ent(id) then return r end
		end
	end
	local all = {}
	City:GetSatisfactionsBuildings("", all)
	local ra = record_of(all, a)
	eq("RESIDENCE", ra.Type)
	eq(1, ra.RichnessId)
	eq(30, ra.Sat.Health)
	eq(70, ra.Sat.Leisure)
	eq("number", type(ra.Services))
	eq("number", type(ra.Environment))
	local health = {}
	City:GetSatisfactionsBuildings("Health", health)
	eq(30, record_of(health, a).Sat.Health)
	eq(nil, record_of(health, a).Sat.Leisure, "only the filter's category")
	eq(nil, next(record_of(health, b).Sat), "a home without it gets an empty table")
end)

case("companies_and_stubs", function()
	local h = home()
	eq(false, CitizenMgr:IsCompanyEntity(null()))
	eq(false, CitizenMgr:IsCompanyEntity(ent(h)), "a home is no company")
	local gone = ent(h)
	Test:Destroy(h)
	eq(false, CitizenMgr:IsCompanyEntity(gone), "an entity no more")
	local t = {}
	CitizenMgr:GetCompanyAgentInCompany(t, gone)
	eq(0, #t)
	local c = ent(Test:AddCitizen(0, 50))
	eq(0, CitizenMgr:GetEntCitizenLastSatisf(c))
	eq(0, CitizenMgr:GetEntCitizenLastSatisfJob(c))
	eq(0, CitizenMgr:GetEntCitizenLastSatisfFood(c))
	eq(0, CitizenMgr:GetEntCitizenValSatisfCategory(c, "Health"))
end)

case("the_citizen_bonus_update_stores_one_price_satisfaction_in_every_record", function()
	for r = 1, 4 do Test:SetCityPricesSat(r, 10 + r) end
	City:UpdateCitizenBonusFromLUA()
	local first = Test:CityPricesSat(1)
	for r = 2, 4 do eq(first, Test:CityPricesSat(r), "richness " .. r) end
end)
