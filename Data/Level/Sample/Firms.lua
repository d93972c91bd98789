-- The firm tables the budget rules read and call: the sample city's two firm types,
-- each found by its building's tag, with the profit tax the city takes of its surplus
-- and the resource its firms make.
FIRMS = { State = {} }

local function Taxes(rate)
	return { TaxeRateMin = 0, TaxeRateMax = 50, TaxeRateDefault = rate, TaxeRateCurrent = rate }
end

FIRMS.State.Shop = {
	TagRequest = "<TagSearch><Request>Shop</Request></TagSearch>",
	CompatibleZACTagRequest = "<TagSearch><Request>CommercialZone</Request></TagSearch>",
	Taxes = Taxes(20),
	Product = "food",
}
FIRMS.State.Factory = {
	TagRequest = "<TagSearch><Request>Factory</Request></TagSearch>",
	CompatibleZACTagRequest = "<TagSearch><Request>IndustrialZone</Request></TagSearch>",
	Taxes = Taxes(15),
	Product = "goods",
}

-- Whether the city's market of a resource takes more of it: not over-produced (the
-- resource rules' health states 0 to 2 are under-production and normal).
local function MarketTakesMore(name)
	local resources = {}
	City:GetAllResourceInfo(resources)
	local resource = resources[name]
	return resource == nil or (resource.HealthState or 2) <= 2
end

-- Whether some citizen of the town looks for work.
local function SomeoneLooksForWork()
	for culture = 0, 3 do
		if CitizenMgr:GetNbUnemployedByCulture(culture) > 0 then
			return true
		end
	end
	return false
end

-- Each month, while no firm of a type earns, as many firms of that type leave the
-- city as it has firms in deficit that are past their first months (the budget
-- rules pick them by their score). A type whose firms all earn, with every job of
-- theirs taken, draws a quarter of a new firm a month into a free plot of its zone.
-- A type left with no firm in business draws one at once (on a free plot, or its
-- bankrupt firm opens again) while citizens look for work and the market of what it
-- makes takes more.
function FIRMS:OnUpdateFirmsStats()
	for _, state in pairs(self.State) do
		local benefit = state.NbBenefitFirms or 0
		local deficit = state.NbDeficitFirms or 0
		if benefit == 0 then
			state.EmigrationCounter = state.NbFirmsWithEconomicProblems or 0
		else
			state.EmigrationCounter = 0
		end
		if benefit > 0 and deficit == 0 and (state.NbOccupiedJobs or 0) >= (state.NbTotalJobs or 0) then
			state.ImmigrationCounter = (state.ImmigrationCounter or 0) + 0.25
		elseif (state.NbFirmsInActivity or 0) == 0 and SomeoneLooksForWork() and MarketTakesMore(state.Product) then
			state.ImmigrationCounter = math.max(state.ImmigrationCounter or 0, 1)
		end
	end
end
function FIRMS:OnChangeFirmsTypeTaxesRate(rate, name) end
