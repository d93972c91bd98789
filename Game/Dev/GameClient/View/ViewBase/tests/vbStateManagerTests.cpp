// The view state manager's answer to "which state": the current state's name
// read as a state type, and the simulation's view-state link.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/sbSimTestFixture.h"
#include "oxMem.h"
#include "vbState.h"
#include "vbStateManager.h"

// Puts states with differently written names into one manager and checks the state type it reads
// from the current one's name, through the manager itself and through the static query alike.
class StateManager : public sbSimTest
{};

TEST_F(StateManager, GetStateReadsTheCurrentStateName)
{
    // Before this test builds its manager the static query answers PLAY; with a manager that has
    // no current state it answers UNKNOWN.
    EXPECT_EQ(vbEStateType_PLAY, vbStateManager::s_GetCurrentStateType());
    struct Case
    {
        const char* name;
        s32 expected;
    };
    // Case is ignored, so "menuloadsave" reads as MENULOADSAVE, while COUNT, the enum's end
    // marker, is no state.
    const Case cases[] = {
        {"Play", vbEStateType_PLAY},
        {"LOADING", vbEStateType_LOADING},
        {"menuloadsave", vbEStateType_MENULOADSAVE},
        {"ScreenGeneric", vbEStateType_SCREENGENERIC},
        {"COUNT", vbEStateType_UNKNOWN},
        {"Elsewhere", vbEStateType_UNKNOWN},
        {"", vbEStateType_UNKNOWN},
    };
    auto manager = std::make_unique<vbStateManager>();
    EXPECT_EQ(vbEStateType_UNKNOWN, manager->GetState());
    EXPECT_EQ(vbEStateType_UNKNOWN, vbStateManager::s_GetCurrentStateType());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vbState* state = OX_NEW(1) vbState(c.name);
        manager->AddState(state);
        manager->SetCurrentState(state);
        EXPECT_EQ(c.expected, manager->GetState());
        EXPECT_EQ(c.expected, vbStateManager::s_GetCurrentStateType());
    }
    manager->Exit();
}
