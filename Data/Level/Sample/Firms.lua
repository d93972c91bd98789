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

function FIRMS:OnUpdateFirmsStats() end
function FIRMS:OnChangeFirmsTypeTaxesRate(rate, name) end
