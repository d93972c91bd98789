-- The firm tables the budget rules read and call: the sample city's two firm types,
-- each found by its building's tag, with the profit tax the city takes of its surplus.
FIRMS = { State = {} }

local function Taxes(rate)
	return { TaxeRateMin = 0, TaxeRateMax = 50, TaxeRateDefault = rate, TaxeRateCurrent = rate }
end

FIRMS.State.Shop = {
	TagRequest = "<TagSearch><Request>Shop</Request></TagSearch>",
	CompatibleZACTagRequest = "",
	Taxes = Taxes(20),
}
FIRMS.State.Factory = {
	TagRequest = "<TagSearch><Request>Factory</Request></TagSearch>",
	CompatibleZACTagRequest = "",
	Taxes = Taxes(15),
}

-- Each month, as many firms of a type leave the city as it has firms in deficit
-- that are past their first months: the budget rules pick them by their score.
function FIRMS:OnUpdateFirmsStats()
	for _, state in pairs(self.State) do
		state.EmigrationCounter = state.NbFirmsWithEconomicProblems or 0
	end
end
function FIRMS:OnChangeFirmsTypeTaxesRate(rate, name) end
