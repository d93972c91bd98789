-- What every panel shares: a panel is a table naming the movie that shows it.
BasePanel = {}
function BasePanel.New(movie)
    return { Movie = movie }
end

-- The keys the interface hands over: a panel that listens to one replaces its
-- entry (OnKeyDownEvent.VK_RETURN = function(self) ... end).
OnKeyDownEvent = {}
OnKeyUpEvent = {}
local keys = { "VK_RETURN", "VK_SPACE", "VK_ESCAPE", "VK_TAB", "VK_BACK", "VK_DELETE", "VK_F1", "VK_PRIOR",
               "VK_NEXT", "VK_END", "VK_HOME", "VK_INSERT" }
for _, key in ipairs(keys) do
    OnKeyDownEvent[key] = function(self) end
    OnKeyUpEvent[key] = function(self) end
end

-- The media keys: no music player is shown, so they do nothing.
MediaPlayer = {}
function MediaPlayer:Pause() end
function MediaPlayer:Stop() end
function MediaPlayer:Next() end
function MediaPlayer:Previous() end

-- The console switch tells the console whether it is shown (1) or hidden (0).
function CONSOLE_Toggle(shown)
    CONSOLE.Shown = shown
end

-- The simulation's events: the bus lines' data changed, and a building began
-- or ended its construction or began its demolition (its handle and its
-- company's name).
BUSMANAGER = {}
function BUSMANAGER:UpdateDataFromSim() end
function OnBuildingBeginConstructing(building, company) end
function OnBuildingConstructed(building, company) end
function OnBuildingBeginDestroying(building, company) end

-- The live reports: the live report manager replaces report.reports (each published
-- report's definition name to its table) and then calls report.synchronize. No panel shows
-- reports, so the table only keeps the latest list.
report = { reports = {} }
function report.synchronize() end

-- The missions: the live mission manager makes each running mission's table answer the fields
-- of this table, which answers the global names, so that the objectives' scripts reach the
-- live and City tables from inside their mission's table.
mission = setmetatable({}, { __index = _G })

-- The live scenes and actors: each running scene's table and each live actor's table answer
-- the names of these tables, which answer the global names, so that the scenes' and actors'
-- scripts reach the game's tables from inside their own.
saynete = setmetatable({}, { __index = _G })
actor = setmetatable({}, { __index = _G })
