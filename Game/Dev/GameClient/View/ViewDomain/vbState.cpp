/*
 * Implements the view's states: a base class that opens a screen and pushes an action map on
 * Enter, then undoes both on Leave, and the concrete states that mostly just choose a name, a
 * screen and a map. Init puts a state in a registry by name, Shutdown or the destructor takes it
 * out, and s_FindRegistered reads it. The play state also drives the city's update, and the
 * loading state takes its screen and scene file from messages.
 */
#include "vbState.h"

#include <map>
#include <string>

#include "cglTimeDesc.h"
#include "sbScene.h"
#include "vbActionMapManager.h"
#include "sbSceneManager.h"
#include "scCityManager.h"
#include "vbStateManager.h"
#include "vinInterfaceManager.h"

namespace
{
// The registry of states by name, filled by Init and emptied by Shutdown.
std::map<std::string, vbState*>& Registry()
{
    // Built on the first call, so it exists however early a state asks for it.
    static std::map<std::string, vbState*> s_Registry;
    return s_Registry;
}
} // namespace

vbState::vbState(const char* name, const char* screen, s32 actionMap)
    : m_Screen(screen ? screen : "")
    , m_sName(name ? name : "")
    , m_iActionMap(actionMap)
{}

vbState::~vbState()
{
    // A state deleted without its Shutdown must not stay reachable by name.
    auto it = Registry().find(m_sName.c_str());
    // The pointer is compared as well as the name: a state whose Init failed on a taken name must
    // not remove the one that holds it.
    if (it != Registry().end() && it->second == this)
        Registry().erase(it);
}

// A state without a name succeeds but stays out of the registry. A name already taken gives false
// and keeps the earlier entry, also when the same state is initialised twice.
bool vbState::Init()
{
    if (m_sName.IsEmpty())
        return true;
    return Registry().emplace(m_sName.c_str(), this).second;
}

bool vbState::Shutdown()
{
    auto it = Registry().find(m_sName.c_str());
    if (it != Registry().end() && it->second == this)
        Registry().erase(it);
    return true;
}

bool vbState::Enter()
{
    EnterScreen();
    PushOwnMap();
    return true;
}

bool vbState::Leave()
{
    LeaveScreen();
    PopOwnMap();
    return true;
}

void vbState::EnterScreen()
{
    if (!m_Screen.IsEmpty())
    {
        if (vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance())
            ui->OpenScreen(m_Screen.c_str());
        // From here the open screen is m_Screen itself, so LeaveScreen needs no older name.
        m_PreviousScreen.Clear();
    }
}

void vbState::PushOwnMap()
{
    if (const char* map = vbActionMapManager::s_GetMapName((vbEActionMap)m_iActionMap))
        if (vbActionMapManager* maps = vbActionMapManager::s_FindInstance())
            maps->PushMap(map);
}

// Looks the name up from the same map index as PushOwnMap, so the index must not change between
// Enter and Leave.
void vbState::PopOwnMap()
{
    if (const char* map = vbActionMapManager::s_GetMapName((vbEActionMap)m_iActionMap))
        if (vbActionMapManager* maps = vbActionMapManager::s_FindInstance())
            maps->PopMap(map);
}

void vbState::LeaveScreen()
{
    vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance();
    // A screen changed during the state was never opened. Entered with "S_GAME" and then set to
    // "A", the state closes "S_GAME" here, and the next Enter opens "A".
    if (!m_PreviousScreen.IsEmpty())
    {
        if (ui)
            ui->CloseScreen(m_PreviousScreen.c_str());
        m_PreviousScreen.Clear();
    }
    else if (!m_Screen.IsEmpty() && ui)
        ui->CloseScreen(m_Screen.c_str());
}

void vbState::Update(const cglTimeDesc&) {}

void vbState::OnMessage(s32, const char*) {}

void vbState::SetScreen(const char* screen)
{
    m_PreviousScreen = m_Screen;
    m_Screen = screen ? screen : "";
}

vbState* vbState::s_FindRegistered(const char* name)
{
    if (!name)
        return nullptr;
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

vbStatePlay::vbStatePlay() : vbState("Play", "S_GAME", vbEActionMap_GAME) {}
vbStatePlay::~vbStatePlay() = default;

void vbStatePlay::Update(const cglTimeDesc& time)
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    if (!scenes || !scenes->IsSceneCreated(sbESceneType_GAME))
        return;
    const vbStateManager* states = vbStateManager::s_FindInstance();
    // The state manager's flag holds the city still; without a state manager nothing holds it.
    if (states && states->IsFlagSet())
        return;
    if (scCityManager* city = scCityManager::s_FindInstance())
        city->Update(time);
}

// The playback, avatar and visit modes push "GAME" like the others and pop it
// on Leave too, so that the stack stays balanced over any run of changes.
vbStateScreenGeneric::vbStateScreenGeneric() : vbState("ScreenGeneric", "", vbEActionMap_SCREENGENERIC) {}
vbStateBEQ::vbStateBEQ() : vbState("BEQ", "", vbEActionMap_GAME) {}
vbStateEarthView::vbStateEarthView() : vbState("EarthView", "", vbEActionMap_GAME) {}
vbStatePlaybackSaynete::vbStatePlaybackSaynete() : vbState("PlaybackSaynete", "", vbEActionMap_GAME) {}
vbStatePlaybackBEQ::vbStatePlaybackBEQ() : vbState("PlaybackBEQ", "", vbEActionMap_GAME) {}
vbStatePlanetEditor::vbStatePlanetEditor() : vbState("PlanetEditor", "", vbEActionMap_GAME) {}
vbStateAvatar::vbStateAvatar() : vbState("Avatar", "S_AVATAR", vbEActionMap_GAME) {}
vbStateVisit::vbStateVisit() : vbState("Visit", "S_GAME", vbEActionMap_GAME) {}
vbStateSpaceView::vbStateSpaceView() : vbState("SpaceView", "", vbEActionMap_GAME) {}
vbStateMenuLoadSave::vbStateMenuLoadSave() : vbState("MenuLoadSave", "S_GAME") {}

vbStateLoading::vbStateLoading() : vbState("Loading", "S_GAME") {}

// Kind 0 goes through SetScreen so that the screen already open is remembered for closing. Other
// kinds than 0 and 1 are ignored.
void vbStateLoading::OnMessage(s32 kind, const char* value)
{
    if (kind == 0)
        SetScreen(value);
    else if (kind == 1)
        m_SceneFile = value ? value : "";
}
