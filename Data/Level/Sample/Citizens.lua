-- The sample city's arrivals and departures per step for each richness level, on top
-- of the game's Citizens table (already run from Data/Design/Script): quick enough
-- that its homes fill within the first half of the year.
Citizens = Citizens or {}
Citizens.ArrivalsPerStep = { 0.6, 0.4, 0.3, 0.2 }
Citizens.DeparturesPerStep = { 0.01, 0, 0, 0 }
Citizens.Satisfaction = Citizens.Satisfaction or { PricesBonusMalus = 0, GlobalSatResBonusMalus = 0 }

-- The satisfaction bonus the citizen manager asks for each turn: none in the sample city.
function Citizens:UpdateCitizenBonusMalusSatisRes() end
