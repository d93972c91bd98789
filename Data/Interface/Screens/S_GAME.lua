-- The city screen: the heads-up panel while the city plays.
S_GAME = {}
function S_GAME:OnOpen()
    Interface:OpenPanel("HUD")
end
function S_GAME:OnClose()
    Interface:ClosePanel("HUD")
end
