TOPBAR = { Movie = "Hud/Hud.gfx" }
function TOPBAR:OnOpen() Record("TOPBAR:OnOpen") end
function TOPBAR:OnClose() Record("TOPBAR:OnClose") end
function TOPBAR:OnUpdate() Record("TOPBAR:OnUpdate") end
