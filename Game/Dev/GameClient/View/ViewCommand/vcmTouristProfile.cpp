/*
 * Moves the six profile values between the members, the property set and the parameter struct.
 * Copy and Serialize both go through GetParams and SetParams, so a value left out of either one
 * would be lost in copies and in saved chunks alike.
 */
#include "vcmTouristProfile.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(vcmTouristProfile)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vcmTouristProfile, GetIterator)

void vcmTouristProfile::s_FillPropertySet(mpPropertySet<vcmTouristProfile>& set)
{
    set.AddVariable("DurationInDays", &vcmTouristProfile::m_uDurationInDays, 0, "");
    set.AddVariable("Consumer", &vcmTouristProfile::m_uConsumer, 0, "");
    set.AddVariable("Sociability", &vcmTouristProfile::m_uSociability, 0, "");
    set.AddVariable("Athletic", &vcmTouristProfile::m_uAthletic, 0, "");
    set.AddVariable("Gluttony", &vcmTouristProfile::m_uGluttony, 0, "");
    set.AddVariable("Richness", &vcmTouristProfile::m_uRichness, 0, "");
}

void vcmTouristProfile::Copy(const vcmTouristProfile& other) { SetParams(other.GetParams()); }

vcmTouristProfileParams vcmTouristProfile::GetParams() const
{
    vcmTouristProfileParams params;
    params.DurationInDays = m_uDurationInDays;
    params.Consumer = m_uConsumer;
    params.Sociability = m_uSociability;
    params.Athletic = m_uAthletic;
    params.Gluttony = m_uGluttony;
    params.Richness = m_uRichness;
    return params;
}

void vcmTouristProfile::SetParams(const vcmTouristProfileParams& params)
{
    m_uDurationInDays = params.DurationInDays;
    m_uConsumer = params.Consumer;
    m_uSociability = params.Sociability;
    m_uAthletic = params.Athletic;
    m_uGluttony = params.Gluttony;
    m_uRichness = params.Richness;
}

bool vcmTouristProfile::Serialize(oxStreamIO& stream)
{
    // The tourism sets save the same chunk: one layout for both.
    vcmTouristProfileParams params = GetParams();
    // The chunk works on a local copy that starts from the current values: these are what a write
    // stores, and a failed read returns before SetParams can touch the members.
    if (!params.Serialize(stream))
        return false;
    SetParams(params);
    return true;
}
