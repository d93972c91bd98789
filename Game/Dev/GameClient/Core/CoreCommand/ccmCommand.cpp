/*
 * Binds a command's common data to named properties, through which it is found by path and read or
 * written as XML. GetIterator and GetProperty are virtual, so a derived class answers with its
 * own, larger set.
 */
#include "ccmCommand.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(ccmCommand)

void ccmCommand::s_FillPropertySet(mpPropertySet<ccmCommand>& set)
{
    set.AddVariable("FrameID", &ccmCommand::m_uFrameID, 0, "");
    set.AddVariable("StepID", &ccmCommand::m_iStepID, 0, "");
    set.AddVariable("Plugin", &ccmCommand::m_Plugin, 0, "");
}

// The descriptor is shared with the prototype and its clones, so it must outlive them.
ccmCommand::ccmCommand(ccmCommandDesc* desc) : m_pDesc(desc) {}

ccmCommand::~ccmCommand() { m_Plugin = ""; }

mpIterator& ccmCommand::GetIterator(mpIterator& out)
{
    if (mpPropertySet<ccmCommand>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* ccmCommand::GetProperty(const char* path)
{
    mpPropertySet<ccmCommand>* set = s_GetPropertySet();
    if (!set || !path)
        return nullptr;
    mpProperty* node = set->FindByPath(path);
    if (node)
        node->GetVariable(this);
    return node;
}

bool ccmCommand::IsBlocking() { return false; }

bool ccmCommand::CanReplay(oxString&) { return true; }

bool ccmCommand::Serialize(oxXMLElement* element, bool load)
{
    if (!element)
        return false;
    mpIterator it;
    // The virtual call picks the most derived set, so Serialize needs no override when a class
    // adds properties.
    GetIterator(it);
    return it.SerializeXML(element, load ? 0 : 2);
}

void ccmCommand::OnCreatedBySet(const oxFixedString& setName)
{
    // Stamped so that a command file finds the set again on replay.
    m_Plugin = setName;
}
