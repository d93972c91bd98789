-- TinyCity fixture: the firm tables the budget rules read, with their calls logged.
FIRMS = { State = {} }

function FIRMS:OnUpdateFirmsStats() end
function FIRMS:OnChangeFirmsTypeTaxesRate(rate, name) end

TinyCityWrap(FIRMS, "FIRMS", { "OnUpdateFirmsStats", "OnChangeFirmsTypeTaxesRate" })
