/*
 * Keeps one global manager whose root list drives the effects. Reset must come before Add, since
 * without a root list effects are dropped silently and Update does nothing.
 */
#include "fxEffectManager.h"

#include "oxLog.h"
#include "oxMem.h"

fxEffectManager* fxEffectManager::ms_pInstance = nullptr;

fxEffectManager::fxEffectManager()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "%s",
                   "fxEffectManager is a singleton");
    // The older instance is replaced: it goes with its effects.
    fxEffectManager* older = ms_pInstance;
    // Set before the older one is deleted: its destructor clears the pointer only if it still
    // points to itself, so the new instance stays registered.
    ms_pInstance = this;
    if (older)
        OX_DELETE(older);
}

fxEffectManager::~fxEffectManager()
{
    m_pRootList = nullptr;
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

fxEffectManager* fxEffectManager::Create() { return OX_NEW(2) fxEffectManager(); }

void fxEffectManager::Destroy()
{
    if (fxEffectManager* instance = ms_pInstance)
        OX_DELETE(instance);
}

void fxEffectManager::Reset()
{
    fxEffectListPtr root(OX_NEW(2) fxEffectList());
    root->SetAutoRemove(true);
    // Looping keeps the root alive: it restarts whenever its time passes its duration, even with
    // no children.
    root->SetLooping(true);
    m_pRootList = root;
}

void fxEffectManager::Add(const fxEffectPtr& effect)
{
    if (m_pRootList)
        m_pRootList->Append(effect);
}

void fxEffectManager::Remove(const fxEffect* effect)
{
    if (m_pRootList)
        m_pRootList->Remove(effect);
}

void fxEffectManager::StopAll()
{
    if (!m_pRootList)
        return;
    m_pRootList->Stop(true);
    // A final stop leaves even a looping list at -1, and Update would then skip it for good. Back
    // at 0, its next tick also removes the children just stopped.
    m_pRootList->SetTime(0.f);
}

void fxEffectManager::Update(f32 step)
{
    if (m_pRootList && m_uEnabled)
        m_pRootList->Tick(step);
}
