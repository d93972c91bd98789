/*
 * Publishes the actor entry's three fields by name as a property set derived from that of
 * sltLayoutEntry; the prototype is flagged read-only, while the two visibility switches carry no
 * flag.
 */
#include "lsnLayoutEntryActor.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnLayoutEntryActor, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnLayoutEntryActor, GetProperties)

void lsnLayoutEntryActor::s_FillPropertySet(mpPropertySet<lsnLayoutEntryActor>& set)
{
    set.AddVariable("prototype", &lsnLayoutEntryActor::m_sPrototype, mpEFlag_READONLY, "");
    set.AddVariable("defaultvisible", &lsnLayoutEntryActor::m_bDefaultVisible, mpEFlag_NONE, "");
    set.AddVariable("AlwaysVisible", &lsnLayoutEntryActor::m_bAlwaysVisible, mpEFlag_NONE, "");
}
