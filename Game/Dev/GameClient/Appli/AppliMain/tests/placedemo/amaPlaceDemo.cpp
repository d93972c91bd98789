// The placement demo: the game's own executable with a frame hook that plays a player placing a
// house in the sample city. Once the city's first turn has begun it scrolls the GAME camera onto a
// free point of a block, opens the house's placement through the OPENPLACEMENT command, moves the
// mouse to the window's centre and clicks there, as a player does, through the game's own window
// and input; then it waits for the house to be built and prints the feedback status at the click,
// where the house stands, the homes counted, the cash and its construction state, and quits.
// Nothing of this is in the shipped game: only the hook it sets is.
#include <cstdio>
#include <string>

#include "WinMain.h"
#include "aenEntityManager.h"
#include "amaHeadlessRun.h"
#include "amaMainApplication.h"
#include "ccmGameCommandLink.h"
#include "ceEntity.h"
#include "dbCursorManager.h"
#include "mpProperty.h"
#include "sbCoEntityPosition.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sczCitizenManager.h"
#include "tfWin32Control.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbViewManager.h"
#include "vplPlacementFeedbackSummary.h"
#include "vplPlacementManager.h"

namespace
{
// A point inside the block west of the town's centre, between the avenue and the homes' road.
const P3f kTarget(-52.3f, 47.6f, 0.f);
const char* const kHouseClass = "Buildings/Residence/House.class";
// Frames the demo gives each step before it says which one failed.
constexpr unsigned kStepFrames = 300;

enum class Step
{
    WAIT_CITY,
    WAIT_CURSOR,
    MOVE,
    CLICK,
    WAIT_BUILT,
};

struct Demo
{
    Step step = Step::WAIT_CITY;
    unsigned frames = 0;
    std::string feedback;
    ceEntity* house = nullptr;
    f64 cashBefore = 0.0;
    u32 homesBefore = 0;
};
Demo s_Demo;

// The next step, with its own frame count.
void Enter(Demo& demo, Step step)
{
    demo.step = step;
    demo.frames = 0;
}

s32 Fail(const char* why)
{
    std::fprintf(stderr, "placedemo: %s\n", why);
    return 1;
}

HWND Window()
{
    amaMainApplication* application = amaMainApplication::s_GetInstance();
    return application ? application->GetWindow() : nullptr;
}

void Inject(UINT message)
{
    HWND window = Window();
    RECT client = {};
    GetClientRect(window, &client);
    tfWin32InjectMouse(window, message, (client.right - client.left) / 2, (client.bottom - client.top) / 2, 0);
}

u32 HomeCount()
{
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    mpProperty* node = citizens ? citizens->GetProperty("Citizen/HomeCount") : nullptr;
    mpBaseVariable* variable = node ? node->GetVariable(citizens) : nullptr;
    if (!variable)
        return 0;
    oxString text;
    variable->ToString(text);
    return (u32)std::stoul(text.c_str());
}

f64 Cash()
{
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    const scCityAccount* account = budget ? budget->GetCityAccount() : nullptr;
    return account ? account->GetMoney() : 0.0;
}

scnCoConstructionState* Construction(ceEntity* entity)
{
    return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
}

bool HouseAlive(const Demo& demo)
{
    const aenEntityManager* entities = aenEntityManager::s_GetAppliInstance();
    return demo.house && entities && entities->HasEntity(demo.house);
}

// The next step once this one's condition holds; -1 while the run plays on.
s32 Advance(const amaHeadlessRun& run)
{
    Demo& demo = s_Demo;
    static const char* const s_aSteps[] = {"first turn of the city", "placement cursor opened", "mouse move handled",
                                           "house taken in by the click", "house built"};
    if (++demo.frames > kStepFrames && demo.step != Step::WAIT_CITY)
    {
        std::fprintf(stderr, "placedemo: no %s in %u frames\n", s_aSteps[(int)demo.step], kStepFrames);
        return 1;
    }
    vbViewManager* view = vbViewManager::s_FindInstance();
    vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    switch (demo.step)
    {
    case Step::WAIT_CITY:
    {
        if (run.IsStartCityPending() || run.GetTurnsBegun() == 0)
            return -1;
        if (!view || !view->GetCursorManager() || !view->GetCameraManager() || !placement || !Window())
            return Fail("the running game has no view manager, placement manager or window");
        // The player scrolls the camera onto the block.
        v3CursorCamera* game = view->GetCursorManager()->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
        if (!game)
            return Fail("no GAME cursor camera");
        game->SetPosition(kTarget);
        view->GetCameraManager()->SetCamera(oxFixedString("GAME"));
        view->GetCameraManager()->SnapActiveCamera();
        ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
        if (!commands || !commands->PostCommandByName("OPENPLACEMENT", kHouseClass, ""))
            return Fail("OPENPLACEMENT was refused");
        Enter(demo, Step::WAIT_CURSOR);
        return -1;
    }
    case Step::WAIT_CURSOR:
        if (!placement->IsActive() || !placement->GetState().GetEntity())
            return -1;
        Inject(WM_MOUSEMOVE);
        Enter(demo, Step::MOVE);
        return -1;
    case Step::MOVE:
        // The move is handled in the frame after its injection.
        if (demo.frames < 2)
            return -1;
        if (!placement->GetState().IsValid())
            return Fail("the house cannot stand at the window's centre");
        demo.feedback = placement->GetFeedbackSummary().GetStatusName();
        demo.house = placement->GetState().GetEntity();
        demo.cashBefore = Cash();
        demo.homesBefore = HomeCount();
        Inject(WM_LBUTTONDOWN);
        Inject(WM_LBUTTONUP);
        Enter(demo, Step::CLICK);
        return -1;
    case Step::CLICK:
        if (!HouseAlive(demo))
            return Fail("the clicked house is gone");
        // The commit takes the preview into the city and the placement shows a new one.
        if (placement->GetState().GetEntity() == demo.house)
            return -1;
        Enter(demo, Step::WAIT_BUILT);
        return -1;
    case Step::WAIT_BUILT:
    {
        if (!HouseAlive(demo))
            return Fail("the placed house is gone");
        const scnCoConstructionState* state = Construction(demo.house);
        if (!state)
            return Fail("the placed house has no construction state");
        if (state->GetState() != scnEConstructionState_NORMAL)
            return -1;
        const sbCoEntityPosition* position =
            static_cast<sbCoEntityPosition*>(demo.house->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        const P3f at = position ? position->GetPosition() : P3f(0.f, 0.f, 0.f);
        std::printf("feedback at the click: %s\nposition: %.3f %.3f %.3f\nhomes: %u before the click, %u now\n"
                    "cash: %.2f before the click, %.2f now\nconstruction: NORMAL\n",
                    demo.feedback.c_str(), at.x, at.y, at.z, demo.homesBefore, HomeCount(), demo.cashBefore, Cash());
        std::fflush(stdout);
        return 0;
    }
    }
    return -1;
}

// Set before the game's entry runs.
[[maybe_unused]] const bool s_bHooked = (amaHeadlessRun::s_SetFrameHook(&Advance), true);
} // namespace
