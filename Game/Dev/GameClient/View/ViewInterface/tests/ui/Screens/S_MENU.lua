S_MENU = {}
function S_MENU:OnOpen() Record("S_MENU:OnOpen") end
function S_MENU:OnClose() Record("S_MENU:OnClose") end
