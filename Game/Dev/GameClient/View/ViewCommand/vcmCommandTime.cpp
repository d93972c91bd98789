/*
 * Reads one text into an action, with an index when the action is a speed, and later applies it to
 * a time manager. Init settles the action, and Execute finds the manager at the moment it runs, so
 * the command holds no pointer to it in between.
 */
#include "vcmCommandTime.h"

#include "mmText.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "scCityManager.h"
#include "scTimeManager.h"
#include "vcmCommandText.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandTime, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandTime)

void vcmCommandTime::s_FillPropertySet(mpPropertySet<vcmCommandTime>& set)
{
    set.AddVariable("TimeIndex", &vcmCommandTime::m_uTimeIndex, 0, "");
    set.AddVariable("InfoType", &vcmCommandTime::m_eInfoType, 0, "");
}

vcmCommandTime::vcmCommandTime(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

ccmCommand* vcmCommandTime::Clone() { return OX_NEW(E_POOL) vcmCommandTime(m_pDesc); }

bool vcmCommandTime::Init(const oxString* first, const oxString*)
{
    if (!first)
        return false;
    // The three words are tried first, in any letter case; other text has to yield a number. The
    // index is written for a speed alone, so the other actions leave it as it was.
    if (vcmEqualsNoCase(first->c_str(), "Restore"))
        m_eInfoType = vcmECommandTime_RESTORESPEED;
    else if (vcmEqualsNoCase(first->c_str(), "Pause"))
        m_eInfoType = vcmECommandTime_PAUSE;
    else if (vcmEqualsNoCase(first->c_str(), "Resume"))
        m_eInfoType = vcmECommandTime_RESUME;
    else
    {
        s32 index = 0;
        u32 pos = 0;
        if (!mpParseNextS32(index, *first, pos))
            return false;
        m_uTimeIndex = (u32)index;
        m_eInfoType = vcmECommandTime_SETSPEED;
    }
    return true;
}

bool vcmCommandTime::Execute()
{
    scCityManager* city = scCityManager::s_FindInstance();
    scTimeManager* time = city ? city->GetTimeManager() : nullptr;
    // The city's own time manager is preferred; the global instance serves when there is no city
    // or the city has none.
    if (!time)
        time = scTimeManager::s_FindInstance();
    if (!time)
        return false;
    switch (m_eInfoType.GetValue())
    {
    case vcmECommandTime_SETSPEED:
        time->SetSpeedIndex(m_uTimeIndex);
        return true;
    case vcmECommandTime_RESTORESPEED:
        time->RestoreSpeedIndex();
        return true;
    case vcmECommandTime_PAUSE:
        time->SetPaused(true);
        return true;
    case vcmECommandTime_RESUME:
        time->SetPaused(false);
        return true;
    default:
        return false;
    }
}
