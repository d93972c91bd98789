/*
 * Reads a metro line order from two texts and runs it as a transport line action on "GemMetro".
 * Init turns the first text into an action and the second into words, of which a destruction needs
 * one and a change of type two. Execute maps the stored action to the matching line action and
 * passes the line name and type along.
 */
#include "vcmCommandMetro.h"

#include <vector>

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "vcmTransportLineAction.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandMetro, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandMetro)

void vcmCommandMetro::s_FillPropertySet(mpPropertySet<vcmCommandMetro>& set)
{
    // The action travels with the line so that a replayed command does what the
    // recorded one did.
    set.AddVariable("Action", &vcmCommandMetro::m_eAction, 0, "");
    set.AddVariable("MetroLineName", &vcmCommandMetro::m_strMetroLineName, 0, "");
    set.AddVariable("LineType", &vcmCommandMetro::m_strLineType, 0, "");
}

vcmCommandMetro::vcmCommandMetro(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandMetro::~vcmCommandMetro() = default;

ccmCommand* vcmCommandMetro::Clone() { return OX_NEW(E_POOL) vcmCommandMetro(m_pDesc); }

bool vcmCommandMetro::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    oxString name = *first;
    // Upper case lets the action word be written in any case.
    name.MakeUpper();
    oxEnum<vcmECommandMetroType> action;
    u32 pos = 0;
    if (!action.ReadText(name, pos))
        return false;
    const std::vector<oxString> words = vcmLineWords(second);
    // Cleared before the words are checked: a refusal from here on keeps no old names, and a
    // destroy order leaves the line type empty.
    m_strMetroLineName = oxString();
    m_strLineType = oxString();
    switch (action.GetValue())
    {
    case vcmECommandMetroType_METROLINEDESTROY:
        if (words.empty())
            return false;
        m_eAction = action;
        m_strMetroLineName = words[0];
        return true;
    case vcmECommandMetroType_METROLINECHANGETYPE:
        if (words.size() < 2)
            return false;
        // Stored only after the word count has been checked, so too few words leave the previous
        // action in place.
        m_eAction = action;
        m_strMetroLineName = words[0];
        m_strLineType = words[1];
        return true;
    default:
        return false;
    }
}

bool vcmCommandMetro::Execute()
{
    // An action never set (a command read from a record without one) is reported here.
    const s32 action = m_eAction.GetValue();
    if (action == vcmECommandMetroType_METROLINEDESTROY)
        vcmRunLineAction("GemMetro", vcmELineAction_DESTROY, m_strMetroLineName, m_strLineType);
    else if (action == vcmECommandMetroType_METROLINECHANGETYPE)
        vcmRunLineAction("GemMetro", vcmELineAction_CHANGETYPE, m_strMetroLineName, m_strLineType);
    // False is returned after a line action as well as without one, so the result does not tell
    // whether one was run.
    return false;
}
