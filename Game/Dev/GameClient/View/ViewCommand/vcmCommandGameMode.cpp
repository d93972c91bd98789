/*
 * Init turns two texts into an action and a timer name, and Execute passes that name to the time
 * manager. Execute refuses any action but CHANGEMODE.
 */
#include "vcmCommandGameMode.h"

#include <string>
#include <vector>

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "scCityManager.h"
#include "scTimeManager.h"
#include "vcmCommandText.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandGameMode, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandGameMode)

void vcmCommandGameMode::s_FillPropertySet(mpPropertySet<vcmCommandGameMode>& set)
{
    set.AddVariable("Mode", &vcmCommandGameMode::m_Mode, 0, "");
    set.AddVariable("CommandType", &vcmCommandGameMode::m_eAction, 0, "");
}

vcmCommandGameMode::vcmCommandGameMode(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandGameMode::~vcmCommandGameMode() = default;

ccmCommand* vcmCommandGameMode::Clone() { return OX_NEW(E_POOL) vcmCommandGameMode(m_pDesc); }

bool vcmCommandGameMode::Init(const oxString* first, const oxString* second)
{
    if (!first || !second)
        return false;
    oxString name = *first;
    name.MakeUpper();
    oxEnum<vcmECommandGameMode> action;
    u32 pos = 0;
    // Both tests are needed: a text can be readable and still name UNKNOWNCOMMAND. Resetting the
    // action makes a later Execute return false.
    if (!action.ReadText(name, pos) || action != vcmECommandGameMode_CHANGEMODE)
    {
        m_eAction = vcmECommandGameMode_UNKNOWNCOMMAND;
        return false;
    }
    std::vector<std::string> pieces;
    // Only the first piece is used, so "Sim;extra" selects the timer "Sim".
    vcmSplitPieces(second->c_str(), ';', pieces);
    if (pieces.empty())
        return false;
    m_eAction = vcmECommandGameMode_CHANGEMODE;
    m_Mode = oxFixedString(pieces[0].c_str());
    return true;
}

bool vcmCommandGameMode::Execute()
{
    if (m_eAction != vcmECommandGameMode_CHANGEMODE)
        return false;
    // The city's own time manager comes first, and the global instance serves when there is no
    // city or it has none. With neither, no timer changes and the command still returns true.
    scCityManager* city = scCityManager::s_FindInstance();
    scTimeManager* time = city ? city->GetTimeManager() : nullptr;
    if (!time)
        time = scTimeManager::s_FindInstance();
    // A name the configuration lacks is reported by the time manager.
    if (time)
        time->SetActiveTimer(m_Mode.c_str());
    return true;
}
