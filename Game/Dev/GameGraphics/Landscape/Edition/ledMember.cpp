/*
 * Hands the graphics root's init, reset and exit calls to one editor manager, made in the
 * constructor.
 */
#include "ledMember.h"

#include "lgManager.h"
#include "lndRenderSettings.h"
#include "oxMem.h"

ggMemberPtr ledMember::s_Make() { return ggMemberPtr(OX_NEW(2) ledMember()); }

ledMember::ledMember() : m_pManager(OX_NEW(2) ledManager) {}

ledMember::~ledMember() = default;

void ledMember::Init(ggManager& root)
{
    lndManager* landscape = root.GetLandscapeManager();
    // The event manager is looked up only through an initialised landscape; otherwise null is
    // passed on.
    lndEventManager* events =
        landscape && landscape->IsInitialised() ? landscape->GetRenderSettings()->GetEventManager() : nullptr;
    m_pManager->Init(landscape, events);
}

void ledMember::Reset() { m_pManager->Reset(); }

void ledMember::Exit() { m_pManager->Exit(); }
