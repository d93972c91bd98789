// The shipped heads-up panel in the started sample city (headless, in a child process): its
// bar shows the cash and date texts the panel sets, its Roads button opens the road menu's list
// through the panel's own command, a picked row closes it, and a click beside the panel is
// left to the game. Each tool row of the three menus makes the placement cursor current with
// its tool open (road, bulldozer, zone surface, building), and Options' Close row closes the
// tool in use and makes the play cursor current again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "amaHeadlessRun.h"
#include "amaStartApplication.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "tfGFx.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "v3CursorPlay.h"
#include "vinInterfaceManager.h"
#include "vplPSPlacement.h"
#include "vplPlacementManager.h"

namespace
{
const char* const kHudCity = "Game/StartCity=Data/Level/Sample/City.cfg Game/CityScripts=Data/Level/Sample "
                             "Game/RandomSeed=88 Application/ScreenWidth=320 Application/ScreenHeight=240";

std::string Variable(GFxMovieView* movie, const char* path)
{
    std::string value;
    return movie->GetVariable(path, value) ? value : std::string("<none>");
}

bool IsCashText(const std::string& text)
{
    if (text.size() < 3 || text.compare(0, 2, "$ ") != 0)
        return false;
    for (size_t i = 2; i < text.size(); ++i)
        if ((text[i] < '0' || text[i] > '9') && !(i == 2 && text[i] == '-'))
            return false;
    return true;
}

int HudScenario()
{
    amaMainApplication* application = StartApplication(kHudCity);
    for (int i = 0; i < 20; ++i)
        application->Frame(false);
    vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance();
    GFxMovieView* hud = ui ? ui->GetScaleformManager()->FindMovie("HUD") : nullptr;
    if (!hud)
        return Finish(application, TF_CHILD_FAILED(1, "hud", "no heads-up movie"));
    if (Variable(hud, "HUD._visible") != "1")
        return Finish(application, TF_CHILD_FAILED(2, "HUD._visible", Variable(hud, "HUD._visible")));
    if (!IsCashText(Variable(hud, "HUD.cashText")))
        return Finish(application, TF_CHILD_FAILED(3, "IsCashText", Variable(hud, "HUD.cashText")));
    if (Variable(hud, "HUD.dateText") != "Year 1 month 01")
        return Finish(application, TF_CHILD_FAILED(4, "dateText", Variable(hud, "HUD.dateText")));
    // While a turn of the city clock runs, the bar shows the month the turn report's line of that
    // turn names (the clock's turn 0, before its first step, shows the first month).
    scTimeManager* time = scTimeManager::s_FindInstance();
    scTimer* clock = time ? time->GetCityTimer() : nullptr;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!clock || !scripts || !scripts->GetLuaState())
        return Finish(application, TF_CHILD_FAILED(40, "clock", "no city clock or script state"));
    const u32 turn = clock->GetTurn(), step = clock->GetStep(), subStep = clock->GetSubStep();
    for (const u32 shown : {0u, 1u, 2u, 12u, 13u, 30u})
    {
        clock->SetCounters(shown, 5, 0);
        scripts->GetLuaState()->DoString("HUD:ShowFigures()");
        const std::string line =
            amaHeadlessRun::s_MonthLine(("Turn " + std::to_string(shown ? shown : 1u) + ":").c_str());
        const std::string date = line.substr(0, line.size() - 1);
        if (Variable(hud, "HUD.dateText") != date)
            return Finish(application, TF_CHILD_FAILED(41, "dateText of a turn",
                                                       "turn " << shown << ": " << Variable(hud, "HUD.dateText")
                                                               << ", not " << date));
    }
    clock->SetCounters(turn, step, subStep);
    scripts->GetLuaState()->DoString("HUD:ShowFigures()");

    // Movie units to the window's pixels.
    const GFxMovieView::Viewport& view = hud->GetViewport();
    const float sx = (float)view.m_iWidth / hud->GetMovieDef()->GetWidth();
    const float sy = (float)view.m_iHeight / hud->GetMovieDef()->GetHeight();
    auto click = [&](float mx, float my) {
        const s32 x = (s32)(mx * sx), y = (s32)(my * sy);
        const bool down = ui->OnMouseButton(true, 0, x, y);
        const bool up = ui->OnMouseButton(false, 0, x, y);
        return down || up;
    };
    if (!click(860.0f, 22.0f))
        return Finish(application, TF_CHILD_FAILED(5, "click on Roads", "not taken by the interface"));
    if (Variable(hud, "HUD.menu._visible") != "1" || Variable(hud, "HUD.menuItems").find("Road=road") != 0)
        return Finish(application, TF_CHILD_FAILED(6, "road menu", Variable(hud, "HUD.menuItems")));
    // The first row of the list under the bar.
    if (!click(720.0f, 64.0f))
        return Finish(application, TF_CHILD_FAILED(7, "click on the Road row", "not taken by the interface"));
    if (Variable(hud, "HUD.menu._visible") != "0")
        return Finish(application, TF_CHILD_FAILED(8, "menu closed", Variable(hud, "HUD.menu._visible")));
    // The middle of the window holds no panel: the game has the click.
    if (click(640.0f, 400.0f))
        return Finish(application, TF_CHILD_FAILED(9, "click beside", "taken by the interface"));

    // Each row, picked from its menu: the tool it leaves open (none for Close) and the cursor.
    // The menu buttons' middles and the rows' middles, in movie units.
    const float build = 710.0f, roads = 860.0f, options = 1010.0f;
    const float first = 64.0f, second = 96.0f;
    const struct
    {
        const char* name;
        float button, row;
        s32 tool; // the open placement's tool, or NONE when no placement is open
    } rows[] = {
        {"Roads, Road", roads, first, vplEPlacementType_ROAD},
        {"Roads, Bulldozer", roads, second, vplEPlacementType_BULLDOZER},
        {"Options, Close", options, first, vplEPlacementType_NONE},
        {"Build, Zoning", build, first, vplEPlacementType_SURFACE},
        {"Build, Building", build, second, vplEPlacementType_BUILDING},
        {"Options, Close after a building", options, first, vplEPlacementType_NONE},
    };
    int code = 10;
    for (const auto& row : rows)
    {
        if (!click(row.button, 22.0f) || Variable(hud, "HUD.menu._visible") != "1")
            return Finish(application, TF_CHILD_FAILED(code, row.name, "the menu did not open"));
        if (!click(720.0f, row.row) || Variable(hud, "HUD.menu._visible") != "0")
            return Finish(application, TF_CHILD_FAILED(code + 1, row.name, "the row did not close the menu"));
        vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
        v3CursorManager* cursors = v3CursorManager::s_FindInstance();
        if (!placement || !cursors)
            return Finish(application, TF_CHILD_FAILED(code + 2, row.name, "no placement or cursor manager"));
        // The command runs at a step of the city clock and the cursor changes on the frame after:
        // frames on the real clock until the tool of the row is the one in use, for two seconds at most.
        auto inUse = [&] {
            return placement->IsActive() ? placement->GetCurrentPlacementType() : vplEPlacementType_NONE;
        };
        for (int i = 0; i < 400 && inUse() != row.tool; ++i)
        {
            application->Frame(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A few frames more: the tool stays open (or closed).
        for (int i = 0; i < 5; ++i)
            application->Frame(false);
        const s32 tool = inUse();
        const bool open = tool != vplEPlacementType_NONE;
        if (tool != row.tool)
            return Finish(application, TF_CHILD_FAILED(code + 3, row.name, "the tool in use is " << tool));
        v3Cursor* cursor = cursors->GetCursorState();
        const bool placing = dynamic_cast<v3CursorPlacement*>(cursor) != nullptr;
        const bool playing = dynamic_cast<v3CursorPlay*>(cursor) != nullptr;
        if (open ? !placing : !playing)
            return Finish(application, TF_CHILD_FAILED(code + 4, row.name, "not the cursor of the tool"));
        code += 5;
    }
    return Finish(application, 0);
}
} // namespace

TEST(HudDeathTest, TheHeadsUpBarShowsCashAndDateAndItsMenuRowsOpenAndCloseTheTools)
{
    EXPECT_EXIT(std::exit(HudScenario()), ::testing::ExitedWithCode(0), "");
}
