/*
 * Turns two text arguments into a typed request and later carries it out on the simulation or on
 * the drawing flags. Init reads the kind first; the kind decides how the second text is read and
 * which fields are written, and Execute switches on that same kind. The managers are looked up at
 * execution, so a request whose manager does not exist then does nothing and still succeeds.
 */
#include "vcmCommandSimProfile.h"

#include <string>

#include "ggRenderFlags.h"
#include "mmText.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "scBudgetManager.h"
#include "scTimeManager.h"
#include "sczCitizenManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandSimProfile, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandSimProfile)

namespace
{
// The whole text as a decimal number.
bool ReadNumber(const std::string& text, s32& out)
{
    // Parsing has to stop exactly at the end of the text: "12" is accepted, "12a" is not. The
    // output is written on success alone, so a caller keeps its earlier value after a failure.
    const oxString value(text.c_str());
    u32 pos = 0;
    s32 number = 0;
    if (text.empty() || !mpParseNextS32(number, value, pos) || pos != (u32)text.size())
        return false;
    out = number;
    return true;
}

// A value name of the enumeration, letter case included, else a number.
template <class E>
bool ReadEnum(const oxString& text, E& out)
{
    s32 value = 0;
    // A number is taken as it is, without being matched to a named value: kind 7 passes here and
    // ends in the default branches of Init and Execute, which do nothing and return true.
    if (!oxEnumText<E>::s_GetInstance()->FromText(text.c_str(), value) && !ReadNumber(text.c_str(), value))
        return false;
    out = static_cast<E>(value);
    return true;
}
} // namespace

void vcmCommandSimProfile::s_FillPropertySet(mpPropertySet<vcmCommandSimProfile>& set)
{
    set.AddVariable("StepToProfile", &vcmCommandSimProfile::m_iStepToProfile, 0, "");
    set.AddVariable("TurnCount", &vcmCommandSimProfile::m_iTurnCount, 0, "");
    set.AddVariable("RenderEnabled", &vcmCommandSimProfile::m_bRenderEnabled, 0, "");
    set.AddVariable("Type", &vcmCommandSimProfile::m_eType, 0, "");
    set.AddVariable("StressType", &vcmCommandSimProfile::m_eStressType, 0, "");
}

vcmCommandSimProfile::vcmCommandSimProfile(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

// The clone shares the description but none of the values; its fields start at their defaults.
ccmCommand* vcmCommandSimProfile::Clone() { return OX_NEW(E_POOL) vcmCommandSimProfile(m_pDesc); }

bool vcmCommandSimProfile::Init(const oxString* first, const oxString* second)
{
    vcmECommandSimProfileType type = vcmECommandSimProfileType_SETOPTIONS;
    if (!first || !ReadEnum(*first, type))
        return false;
    m_eType = type;
    switch (type)
    {
    case vcmECommandSimProfileType_SETOPTIONS:
    {
        // Set before the second text is looked at, so a missing or unreadable part leaves 2 turns
        // and step -1, whatever the command held before.
        m_iStepToProfile = -1;
        m_iTurnCount = 2;
        if (!second)
            return true;
        // "turns;step": a part that is no number leaves its value; later parts are ignored.
        const std::string text = second->c_str();
        // "5;12;9" is cut at 1: "5" gives the turns, and "12", the first part of the rest, gives
        // the step. Without a ';' the cut is npos, substr takes the whole text as the turns and
        // the step stays -1.
        const size_t cut = text.find(';');
        s32 value = 0;
        if (ReadNumber(text.substr(0, cut), value))
            m_iTurnCount = value;
        if (cut != std::string::npos)
        {
            const std::string rest = text.substr(cut + 1);
            if (ReadNumber(rest.substr(0, rest.find(';')), value))
                m_iStepToProfile = value;
        }
        return true;
    }
    case vcmECommandSimProfileType_STRESS:
    {
        vcmECommandSimProfileStressType stress = vcmECommandSimProfileStressType_QUITCITY;
        // The kind is already stored here, so a failure leaves m_eType at STRESS and m_eStressType
        // as it was.
        if (!second || !ReadEnum(*second, stress))
            return false;
        m_eStressType = stress;
        return true;
    }
    case vcmECommandSimProfileType_RENDER:
    {
        s32 value = 0;
        // A missing or unreadable text is no failure: the flag keeps its value, which is true on a
        // new command.
        if (second && ReadNumber(second->c_str(), value))
            m_bRenderEnabled = value != 0;
        return true;
    }
    default:
        return true;
    }
}

bool vcmCommandSimProfile::Execute()
{
    switch (m_eType.GetValue())
    {
    case vcmECommandSimProfileType_SETOPTIONS:
        if (scTimeManager* time = scTimeManager::s_FindInstance())
            time->SetProfileRange(m_iTurnCount, m_iStepToProfile);
        break;
    case vcmECommandSimProfileType_STRESS:
        switch (m_eStressType.GetValue())
        {
        case vcmECommandSimProfileStressType_QUITCITY:
            if (sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
                citizens->AllCitizensLeaveCity();
            break;
        case vcmECommandSimProfileStressType_QUITJOB:
            // Every citizen is fired; each employer's budget agent takes its workforce anew.
            if (sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
                citizens->FireAllCitizens();
            break;
        case vcmECommandSimProfileStressType_DESTROYPRIVATEFIRM:
            // The budget manager destroys every private firm's building.
            if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
                budget->DestroyZoneFirms();
            break;
        default:
            break;
        }
        break;
    case vcmECommandSimProfileType_RENDER:
        if (ggRenderFlags* flags = ggGetRenderFlags())
            flags->Set(ggERenderFlag_DisplayRender, m_bRenderEnabled);
        break;
    default:
        break;
    }
    return true;
}
