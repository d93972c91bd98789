// The CALL bloc of LiveEngine's bloc types, kept with the scenes it runs (see lenBloc_Call.h).
#include "lenBloc_Call.h"

#include "cbPools.h"
#include "lenBlocFactoryScene.h"
#include "lsnActor.h"
#include "lsnSaynete.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "oxMem.h"

lenBloc_Call::~lenBloc_Call()
{
    lsnSaynete::s_Destroy(m_pSubScene);
    m_pSubScene = nullptr;
}

mmTransform lenBloc_Call::s_ReferenceOffset(const mmTransform& caller, const mmTransform& reference)
{
    // The reference's transform taken relative to the caller's placement without its
    // rotation, keeping the reference's own rotation.
    mmTransform offset = reference;
    const mmQuat rotation = offset.m_Rotation;
    mmTransform unrotated = caller;
    unrotated.m_Rotation.SetIdentity();
    unrotated.Invert();
    offset.m_Rotation.SetIdentity();
    offset *= unrotated;
    offset.m_Rotation = rotation;
    return offset;
}

bool lenBloc_Call::OnStart()
{
    const bool ok = lenBloc::OnStart();
    const lenBlocDefinition_Call* definition = dynamic_cast<const lenBlocDefinition_Call*>(m_pDefinition);
    lsnSaynete* caller = dynamic_cast<lsnSaynete*>(m_pContext);
    if (!ok || !caller || !definition)
    {
        if (ok && !m_bMissingReported)
            OX_WARNING("LIVE", "[lenBloc_Call] OnStart : no calling scene for saynete '%s'.",
                       definition ? definition->GetSaynete().c_str() : "");
        m_bMissingReported = true;
        return ok;
    }
    if (m_pSubScene)
        return m_pSubScene->GetState() != lsnSaynete::EState_DEAD;

    m_pSubScene = lsnSaynete::s_Create(definition->GetSaynete().c_str(), nullptr);
    if (!m_pSubScene)
    {
        if (!m_bMissingReported)
            OX_WARNING("LIVE", "[lenBloc_Call] OnStart : saynete '%s' not found.", definition->GetSaynete().c_str());
        m_bMissingReported = true;
        return true;
    }
    m_pSubScene->SetEntity(caller->GetEntity());
    m_pSubScene->ReMap(&definition->GetReMap(), caller);

    // The offset from the caller's placement: the caller's placement itself without a
    // reference, the reference actor's offset when the caller knows it, else none.
    const oxString& referenceName = definition->GetPositionReference();
    mmTransform offset;
    if (referenceName.GetLength() == 0)
        offset = caller->GetTransform();
    else if (lsnActorPtr actor = caller->GetActor(referenceName.c_str()))
        offset = s_ReferenceOffset(caller->GetTransform(), actor->GetWorldTransform());
    mmTransform placement = caller->GetTransform();
    placement *= offset;
    m_pSubScene->SetTransform(placement);
    return true;
}

bool lenBloc_Call::OnExecute(cglTimeDesc time)
{
    if (!m_pSubScene)
        return false;
    return m_pSubScene->FrameUpdate(time) != lsnSaynete::EState_DEAD;
}

lenBloc* lenCreateCallBloc() { return OX_NEW(E_POOL_LIVE) lenBloc_Call(); }
