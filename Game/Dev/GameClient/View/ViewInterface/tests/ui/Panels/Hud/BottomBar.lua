BOTTOMBAR = { Movie = "Hud.gfx" }
function BOTTOMBAR:OnOpen() Record("BOTTOMBAR:OnOpen") end
function BOTTOMBAR:OnUpdate() Record("BOTTOMBAR:OnUpdate") end
