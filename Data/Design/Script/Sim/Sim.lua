-- Simulation script: the history manager calls these around scene creation,
-- destruction, loads and each history update. The game's own rules may
-- replace them; until then there is nothing to do.
Sim = Sim or {}

for _, name in ipairs({ "OnSceneCreate", "OnSceneDestroy", "OnPreUpdate", "OnPostUpdate", "OnPostLoad" }) do
	if Sim[name] == nil then
		Sim[name] = function(self)
		end
	end
end
