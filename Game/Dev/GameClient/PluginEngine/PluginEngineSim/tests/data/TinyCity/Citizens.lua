-- TinyCity fixture: the game's Citizens table (already run from Data/Design/Script)
-- with arrivals at every step and no departures (its counters live in Lua only, so a
-- city carried on from a save starts them again), and each of its calls logged.
Citizens = Citizens or {}
Citizens.ArrivalsPerStep = { 0.3, 0.2, 0.1, 0.05 }
Citizens.DeparturesPerStep = { 0, 0, 0, 0 }
Citizens.Satisfaction = Citizens.Satisfaction or { PricesBonusMalus = 0, GlobalSatResBonusMalus = 0 }

TinyCityWrap(Citizens, "Citizens", { "OnComputeImmigrationAndEmigration", "UpdateCitizenBonusMalusSatisRes" })
