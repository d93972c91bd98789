-- The sample city's arrivals and departures per step for each richness level, on top
-- of the game's Citizens table (already run from Data/Design/Script): slow enough
-- that the city grows month after month for three years without outgrowing the
-- jobs its firms can offer, in about the shares of the jobs of each level.
Citizens = Citizens or {}
Citizens.ArrivalsPerStep = { 0.125, 0.08, 0.05, 0.015 }
Citizens.DeparturesPerStep = { 0.01, 0, 0, 0 }
Citizens.Satisfaction = Citizens.Satisfaction or { PricesBonusMalus = 0, GlobalSatResBonusMalus = 0 }

-- Citizens who find no work do not stay: while more than JoblessShare of the town is
-- jobless, nobody arrives at a level with jobless citizens, and as many jobless leave as
-- are above that share, from each level in proportion to its jobless (the citizen rules
-- choose the longest jobless first).
Citizens.JoblessShare = 0.25

function Citizens:OnComputeImmigrationAndEmigration()
	local jobless, citizens, allJobless = {}, 0, 0
	for r = 1, 4 do
		jobless[r] = CitizenMgr:GetNbUnemployedByCulture(r - 1)
		citizens = citizens + CitizenMgr:GetNbCitizenByCulture(r - 1)
		allJobless = allJobless + jobless[r]
	end
	local excess = allJobless - math.floor(citizens * self.JoblessShare)
	for r = 1, 4 do
		local entry = self.State[tostring(r)]
		if type(entry) == "table" then
			entry.ImmigrationCounter = self.Grow(entry.ImmigrationCounter, self.ArrivalsPerStep[r], self.MaxPending)
			entry.EmigrationCounter = self.Grow(entry.EmigrationCounter, self.DeparturesPerStep[r], self.MaxPending)
			if excess > 0 and jobless[r] > 0 then
				entry.ImmigrationCounter = 0
				entry.EmigrationCounter = math.ceil(excess * jobless[r] / allJobless)
			end
		end
	end
end

-- The satisfaction bonus the citizen manager asks for each turn: none in the sample city.
function Citizens:UpdateCitizenBonusMalusSatisRes() end
