-- The firm tables the budget rules read and call.
FIRMS = { State = {} }

function FIRMS:OnUpdateFirmsStats() end
function FIRMS:OnChangeFirmsTypeTaxesRate(rate, name) end
