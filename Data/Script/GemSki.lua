-- The ski domain's table: named after the domain's timer, it holds the actions
-- a tourist may take, each with its kind ("OK" satisfies), its weight among a
-- building's visitors and its visuals by index.
GemSki = GemSki or {}

GemSki.ActionTable = {
	SkiRun = {
		Type = "OK",
		PriorityPoint = 5,
		Visuals = {
			{ BulleLocKey = "#Bulle_SkiRun", LivreDOrKey = "#Livre_SkiRun", Icon = 3, Balloon = 1, Saynete = "SkiJump", Where = "OnBuilding" },
			{ BulleLocKey = "#Bulle_SkiFall", LivreDOrKey = "#Livre_SkiFall", Icon = 4, Balloon = 2, Saynete = "No", Where = "OnRoad" },
		},
	},
	WaitLift = {
		Type = "KO",
		PriorityPoint = 2,
		Visuals = {
			{ BulleLocKey = "#Bulle_Wait", LivreDOrKey = "#Livre_Wait", Icon = 7, Balloon = 3, Saynete = "No", Where = "InTheQueue" },
		},
	},
	Sleep = {
		Type = "OK",
		PriorityPoint = 1,
		Visuals = {
			{ BulleLocKey = "#Bulle_Sleep", LivreDOrKey = "#Livre_Sleep", Icon = 1, Balloon = 0, Saynete = "", Where = "OnBuilding" },
		},
	},
}
