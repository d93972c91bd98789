-- The sample city's arrivals and departures per step for each richness level, on top
-- of the game's Citizens table (already run from Data/Design/Script): slow enough
-- that the city grows month after month for three years without outgrowing the
-- jobs its firms can offer, in about the shares of the jobs of each level.
Citizens = Citizens or {}
Citizens.ArrivalsPerStep = { 0.125, 0.08, 0.05, 0.015 }
Citizens.DeparturesPerStep = { 0.01, 0, 0, 0 }
Citizens.Satisfaction = Citizens.Satisfaction or { PricesBonusMalus = 0, GlobalSatResBonusMalus = 0 }

-- The satisfaction bonus the citizen manager asks for each turn: none in the sample city.
function Citizens:UpdateCitizenBonusMalusSatisRes() end
