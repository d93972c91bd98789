/*
 * Publishes three of the version's four integers as savable properties and streams all four, in a
 * fixed order that reading and writing share.
 */
#include "cbVersion.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_PROPERTY_SET(cbVersion)

void cbVersion::s_FillPropertySet(mpPropertySet<cbVersion>& set)
{
    set.AddVariable("Version/Major", &cbVersion::m_iMajor, mpEFlag_SAVABLE);
    set.AddVariable("Version/Minor", &cbVersion::m_iMinor, mpEFlag_SAVABLE);
    set.AddVariable("Version/BuildNumber", &cbVersion::m_iBuildNumber, mpEFlag_SAVABLE);
}

mpIterator& cbVersion::GetProperties(mpIterator& out)
{
    // Without a property set the caller's iterator comes back as it was passed in.
    if (mpPropertySet<cbVersion>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

bool cbVersion::Serialize(oxStreamIO& stream)
{
    stream.SerializeS32(m_iMajor);
    stream.SerializeS32(m_iMinor);
    stream.SerializeS32(m_iBuildNumber);
    stream.SerializeS32(m_iExtra);
    return true;
}
