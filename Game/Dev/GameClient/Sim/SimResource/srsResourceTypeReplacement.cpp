/*
 * Publishes a replacement rule's key name and its two acceptance percentages as named properties;
 * m_pLinkedProto isn't among them, so setting KeyName alone doesn't link a prototype.
 */
#include "srsResourceTypeReplacement.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceTypeReplacement)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceTypeReplacement, GetProperties)

void srsResourceTypeReplacement::s_FillPropertySet(mpPropertySet<srsResourceTypeReplacement>& set)
{
    set.AddVariable("KeyName", &srsResourceTypeReplacement::m_KeyName, 0);
    set.AddVariable("ChildAcceptParentPercent", &srsResourceTypeReplacement::m_fChildAcceptParentPercent, 0);
    set.AddVariable("ParentAcceptChildPercent", &srsResourceTypeReplacement::m_fParentAcceptChildPercent, 0);
}
