TOOLS = { Movie = "Tools.gfx" }
function TOOLS:OpenRoads(argument) Record("TOOLS:OpenRoads " .. argument) end
