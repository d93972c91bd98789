-- Migration counters of the citizen rules. Per richness level (the keys "1" to
-- "4") the arrivals and departures still to carry out. Each step the rules call
-- Citizens:OnComputeImmigrationAndEmigration(), move the citizens the counters
-- ask for while they can, and write back what is left.
Citizens = Citizens or {}
Citizens.State = Citizens.State or {}

-- Arrivals and departures added at each step, per richness level (1 to 4); a
-- scenario may change them. Fractions add up over the steps.
Citizens.ArrivalsPerStep = Citizens.ArrivalsPerStep or { 0, 0, 0, 0 }
Citizens.DeparturesPerStep = Citizens.DeparturesPerStep or { 0, 0, 0, 0 }
-- What could not be done waits, up to this many.
Citizens.MaxPending = Citizens.MaxPending or 20

for r = 1, 4 do
	local key = tostring(r)
	if type(Citizens.State[key]) ~= "table" then
		Citizens.State[key] = { ImmigrationCounter = 0, EmigrationCounter = 0 }
	end
end

-- A counter grown by what a step adds, at most most; a city's own rules use it too.
function Citizens.Grow(counter, added, most)
	local value = (tonumber(counter) or 0) + (tonumber(added) or 0)
	if value > most then
		return most
	end
	return value
end

function Citizens:OnComputeImmigrationAndEmigration()
	for r = 1, 4 do
		local entry = self.State[tostring(r)]
		if type(entry) == "table" then
			entry.ImmigrationCounter = self.Grow(entry.ImmigrationCounter, self.ArrivalsPerStep[r], self.MaxPending)
			entry.EmigrationCounter = self.Grow(entry.EmigrationCounter, self.DeparturesPerStep[r], self.MaxPending)
		end
	end
end

-- The satisfaction bonus the citizen manager asks for after a resource's health changed:
-- none until a city's rules say otherwise.
if Citizens.UpdateCitizenBonusMalusSatisRes == nil then
	function Citizens:UpdateCitizenBonusMalusSatisRes()
	end
end
