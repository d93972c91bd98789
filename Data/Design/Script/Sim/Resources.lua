-- Resource script: the resource manager calls these when the city's resources are
-- first counted, after a load, after each resource step and when a resource's health
-- changes or stays bad. A city's own rules may replace them; until then there is
-- nothing to do, also in a run without a city.
Resources = Resources or {}

for _, name in ipairs({ "OnResourcesInit", "OnEndPostLoad", "OnPostSimUpdate", "NotifyRessourceHealthStateChange",
	"OnResourceProblem", "OnSetHasProblemPrivateFirm" }) do
	if Resources[name] == nil then
		Resources[name] = function(self, ...)
		end
	end
end
