-- The firm tables the budget rules read and call: the sample city's two firm types,
-- each found by its building's tag, with the profit tax the city takes of its surplus.
FIRMS = { State = {} }

local function Taxes(rate)
	return { TaxeRateMin = 0, TaxeRateMax = 50, TaxeRateDefault = rate, TaxeRateCurrent = rate }
end

FIRMS.State.Shop = {
	TagRequest = "<TagSearch><Request>Shop</Request></TagSearch>",
	CompatibleZACTagRequest = "<TagSearch><Request>CommercialZone</Request></TagSearch>",
	Taxes = Taxes(20),
}
FIRMS.State.Factory = {
	TagRequest = "<TagSearch><Request>Factory</Request></TagSearch>",
	CompatibleZACTagRequest = "<TagSearch><Request>IndustrialZone</Request></TagSearch>",
	Taxes = Taxes(15),
}

-- Each month, while no firm of a type earns, as many firms of that type leave the
-- city as it has firms in deficit that are past their first months (the budget
-- rules pick them by their score). A type whose firms all earn, with every job of
-- theirs taken, draws a quarter of a new firm a month into a free plot of its zone.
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
		end
	end
end
function FIRMS:OnChangeFirmsTypeTaxesRate(rate, name) end
