/*
 * Makes the instance in the live pool and hands it to the base creation.
 */
#include "lsnBehaviour_C.h"

#include "cbPools.h"
#include "oxMem.h"

lsnBehaviour::Ptr lsnBehaviour_C::s_Create(const char* definition, lsnTrackAttachement* attachement)
{
    return lsnBehaviour::s_Create(definition, attachement, OX_NEW(E_POOL_LIVE) lsnBehaviour_C());
}
