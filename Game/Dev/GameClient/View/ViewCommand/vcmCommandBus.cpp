/*
 * Turns the bus panel's texts into a line action and hands it to vcmRunLineAction for "GemBus".
 * Init stores the action only when enough words came with it; Execute maps it to the matching
 * vcmELineAction and passes on the line name and type.
 */
#include "vcmCommandBus.h"

#include <vector>

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "vcmTransportLineAction.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandBus, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandBus)

void vcmCommandBus::s_FillPropertySet(mpPropertySet<vcmCommandBus>& set)
{
    // The action travels with the line so that a replayed command does what the
    // recorded one did.
    set.AddVariable("Action", &vcmCommandBus::m_eAction, 0, "");
    set.AddVariable("BusLineName", &vcmCommandBus::m_strBusLineName, 0, "");
    set.AddVariable("LineType", &vcmCommandBus::m_strLineType, 0, "");
}

vcmCommandBus::vcmCommandBus(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandBus::~vcmCommandBus() = default;

// The clone gets the descriptor only, with no action, line name or type.
ccmCommand* vcmCommandBus::Clone() { return OX_NEW(E_POOL) vcmCommandBus(m_pDesc); }

bool vcmCommandBus::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    oxString name = *first;
    name.MakeUpper();
    oxEnum<vcmECommandBusType> action;
    u32 pos = 0;
    if (!action.ReadText(name, pos))
        return false;
    const std::vector<oxString> words = vcmLineWords(second);
    // Cleared before the words are counted, so a destroy command carries no type from an earlier
    // Init. A command refused from here on has lost its names, while its former action stays.
    m_strBusLineName = oxString();
    m_strLineType = oxString();
    switch (action.GetValue())
    {
    case vcmECommandBusType_BUSLINEDESTROY:
        if (words.empty())
            return false;
        m_eAction = action;
        m_strBusLineName = words[0];
        return true;
    case vcmECommandBusType_BUSLINECHANGETYPE:
        // "3 Express" gives line "3" and type "Express"; further words are ignored.
        if (words.size() < 2)
            return false;
        m_eAction = action;
        m_strBusLineName = words[0];
        m_strLineType = words[1];
        return true;
    default:
        return false;
    }
}

bool vcmCommandBus::Execute()
{
    // An action never set (a command read from a record without one) is reported here.
    const s32 action = m_eAction.GetValue();
    // Any other action, such as UNKNOWNCOMMAND, runs nothing.
    if (action == vcmECommandBusType_BUSLINEDESTROY)
        vcmRunLineAction("GemBus", vcmELineAction_DESTROY, m_strBusLineName, m_strLineType);
    else if (action == vcmECommandBusType_BUSLINECHANGETYPE)
        vcmRunLineAction("GemBus", vcmELineAction_CHANGETYPE, m_strBusLineName, m_strLineType);
    return false;
}
