CONSOLE = { Movie = "Console.gfx" }
function CONSOLE:OnOpen() Record("CONSOLE:OnOpen") end
function CONSOLE:OnUpdate() Record("CONSOLE:OnUpdate") end
