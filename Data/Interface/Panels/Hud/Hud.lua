HUD = BasePanel.New("Hud.gfx")
-- The items each menu button lists, as "label=argument" rows of the movie's menu list.
HUD.Menus = {
    Build = "Zoning=zoning|Building=building",
    Roads = "Road=road|Bulldozer=bulldozer",
    Options = "Close=close",
}
function HUD:OnOpen()
    self.Updates = 0
    Interface:CreateMainMenuContainer("HUD")
    self:ShowFigures()
end
function HUD:OnUpdate()
    self.Updates = (self.Updates or 0) + 1
    self:ShowFigures()
end
-- The cash and the date of the city in the bar: a turn of the city clock is a month, and the
-- clock's first turn is month 01 of year 1 (its turn 0, before the first step, shows it too), the
-- month the turn report's line of that turn names.
function HUD:ShowFigures()
    Interface:SetElemString("HUD", "HUD", "cashText", string.format("$ %d", City:GetCurCityCash()))
    local month = math.max(City:GetCurrentTurn(), 1) - 1
    Interface:SetElemString("HUD", "HUD", "dateText",
        string.format("Year %d month %02d", math.floor(month / 12) + 1, month % 12 + 1))
end
-- A menu button shows its items under the bar; the same button again hides them.
function HUD:OpenMenu(name)
    if self.OpenedMenu == name then
        self:CloseMenu()
        return
    end
    self.OpenedMenu = name
    Interface:SetElemString("HUD", "HUD", "menuItems", self.Menus[name])
    Interface:SetElemString("HUD", "HUD", "menu._visible", "1")
end
function HUD:CloseMenu()
    self.OpenedMenu = nil
    Interface:SetElemString("HUD", "HUD", "menu._visible", "0")
end
function HUD:OpenBuildMenu() self:OpenMenu("Build") end
function HUD:OpenRoadMenu() self:OpenMenu("Roads") end
function HUD:OpenOptions() self:OpenMenu("Options") end
-- The class each tool item opens, under Data/Design: the placement the class asks for (road, zone,
-- building or bulldozer) is the tool.
HUD.Tools = {
    road = "Buildings/Construction/Road/r_Road.class",
    zoning = "Buildings/Construction/Zone/ObbZone.class",
    building = "Buildings/Residence/House.class",
    bulldozer = "Buildings/Construction/Bulldozer.class",
}
-- A picked item closes the menu and opens its tool through the open-placement command, which
-- makes the placement cursor current; "close" closes the tool in use and goes back to play.
function HUD:PickMenuItem(item)
    self.PickedItem = item
    self:CloseMenu()
    if item == "close" then
        Command:Post("OPENPLACEMENT", "close", "")
        return
    end
    local class = self.Tools[item]
    if class then
        Command:Post("OPENPLACEMENT", class, "")
    else
        LOG_WARNING("HUD: the menu item <" .. tostring(item) .. "> opens no tool")
    end
end
