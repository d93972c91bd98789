/*
 * Makes the instance in the live pool for the base creation, and passes its own text to the shared
 * missing-attachment report.
 */
#include "lsnBehaviour_S.h"

#include "cbPools.h"
#include "oxMem.h"

lsnBehaviour::Ptr lsnBehaviour_S::s_Create(const char* definition, lsnTrackAttachement* attachement)
{
    return lsnBehaviour::s_Create(definition, attachement, OX_NEW(E_POOL_LIVE) lsnBehaviour_S());
}

lsnBehaviour::AttachementPtr lsnBehaviour_S::GetAttachement() const
{
    return GetAttachementReported("[lsnBehaviour_S] NULL pointer!");
}
