HUD = BasePanel.New("Hud.gfx")
function HUD:OnOpen()
    self.Updates = 0
    Interface:CreateMainMenuContainer("HUD")
end
function HUD:OnUpdate()
    self.Updates = (self.Updates or 0) + 1
end
