/*
 * The base state's update does nothing; the play state hands its frame to the city manager after
 * two checks.
 */
#include "vbState.h"

#include "cglTimeDesc.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "scCityManager.h"
#include "vbStateManager.h"

vbState::vbState(const char* name) : m_sName(name ? name : "") {}
vbState::~vbState() = default;

void vbState::Update(const cglTimeDesc&) {}

vbStatePlay::vbStatePlay() : vbState("Play") {}
vbStatePlay::~vbStatePlay() = default;

void vbStatePlay::Update(const cglTimeDesc& time)
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    if (!scenes || !scenes->IsSceneCreated(sbESceneType_GAME))
        return;
    const vbStateManager* states = vbStateManager::s_FindInstance();
    // Without a state manager the city still runs; only a set flag holds it.
    if (states && states->IsFlagSet())
        return;
    if (scCityManager* city = scCityManager::s_FindInstance())
        city->Update(time);
}
