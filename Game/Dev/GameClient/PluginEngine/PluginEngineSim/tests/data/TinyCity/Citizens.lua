-- TinyCity fixture: the game's Citizens table (already run from Data/Design/Script)
-- with arrivals and departures at every step (its counters are saved with the city
-- as Lua code, so a city carried on from a save goes on from them), and each of its
-- calls logged.
Citizens = Citizens or {}
Citizens.ArrivalsPerStep = { 0.3, 0.2, 0.1, 0.05 }
Citizens.DeparturesPerStep = { 0.01, 0, 0, 0 }
Citizens.Satisfaction = Citizens.Satisfaction or { PricesBonusMalus = 0, GlobalSatResBonusMalus = 0 }

TinyCityWrap(Citizens, "Citizens", { "OnComputeImmigrationAndEmigration", "UpdateCitizenBonusMalusSatisRes" })
