S_GAME = {}
function S_GAME:OnOpen() Record("S_GAME:OnOpen") end
function S_GAME:OnClose() Record("S_GAME:OnClose") end
