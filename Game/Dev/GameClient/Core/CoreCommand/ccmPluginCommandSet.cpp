/*
 * Keeps a plug-in's prototypes and descriptors in two vectors that match by index, and makes
 * commands by cloning a prototype.
 */
#include "ccmPluginCommandSet.h"

#include "ccmCommand.h"
#include "ccmCommandDesc.h"

ccmPluginCommandSet::~ccmPluginCommandSet() { Exit(); }

bool ccmPluginCommandSet::Exit()
{
    // Prototypes go first, since they point to the descriptors.
    for (ccmCommand* prototype : m_vPrototypes)
        OX_DELETE(prototype);
    for (ccmCommandDesc* desc : m_vDescs)
        OX_DELETE(desc);
    // Clearing lets the destructor call Exit again without a second delete.
    m_vPrototypes.clear();
    m_vDescs.clear();
    return true;
}

bool ccmPluginCommandSet::RegisterWith(const char* typeName, PrototypeFactory factory)
{
    if (m_vDescs.size() != m_vPrototypes.size() || !factory)
        return false;
    // The id is the index the type is about to take: 0 for the first, 1 for the second.
    ccmCommandDesc* desc =
        OX_NEW(E_COMMAND_POOL) ccmCommandDesc(oxFixedString(typeName ? typeName : ""), (s32)m_vDescs.size());
    ccmCommand* prototype = factory(desc);
    if (!prototype)
    {
        OX_DELETE(desc);
        return false;
    }
    prototype->OnCreatedBySet(m_SetName);
    m_vDescs.push_back(desc);
    m_vPrototypes.push_back(prototype);
    return true;
}

ccmCommand* ccmPluginCommandSet::CreateCommand(u32 index)
{
    if (index >= m_vPrototypes.size() || !m_vPrototypes[index])
        return nullptr;
    ccmCommand* command = m_vPrototypes[index]->Clone();
    // Clone need not copy the plug-in name, so it is stamped on the new command here.
    if (command)
        command->OnCreatedBySet(m_SetName);
    return command;
}

ccmCommandDesc* ccmPluginCommandSet::FindDesc(const oxFixedString& typeName) const
{
    for (ccmCommandDesc* desc : m_vDescs)
        if (desc->GetName() == typeName)
            return desc;
    return nullptr;
}
