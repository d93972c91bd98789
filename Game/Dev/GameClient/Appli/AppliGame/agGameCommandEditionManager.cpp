/*
 * Owns the copies of edition commands in the order they arrive and deletes them when they leave
 * the history. The manager is registered with vcmEditionHistory from construction to destruction,
 * and the static s_pCurrentCommand is set to null once entries have been deleted.
 */
#include "agGameCommandEditionManager.h"

#include <algorithm>

#include "oxMem.h"
#include "vcmCommandEdition.h"

vcmCommandEdition* agGameCommandEditionManager::s_pCurrentCommand = nullptr;

agGameCommandEditionManager::agGameCommandEditionManager()
{
    m_sName = "agGameCommandEditionManager";
    vcmEditionHistory::s_Register(this);
}

agGameCommandEditionManager::~agGameCommandEditionManager()
{
    DeleteAll();
    vcmEditionHistory::s_Unregister(this);
}

bool agGameCommandEditionManager::Init() { return cmBaseManager::Init(); }

bool agGameCommandEditionManager::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }

bool agGameCommandEditionManager::Stop() { return cmBaseManager::Stop(); }

void agGameCommandEditionManager::DeleteAll()
{
    for (vcmCommandEdition* command : m_vCommands)
        OX_DELETE(command);
    m_vCommands.clear();
    s_pCurrentCommand = nullptr; // never left on a deleted entry
}

bool agGameCommandEditionManager::Exit()
{
    DeleteAll();
    return cmBaseManager::Exit();
}

bool agGameCommandEditionManager::Reset(s32)
{
    // The list is emptied before the first callback, so a callback finds no entries in GetCommands
    // and can't upset this loop by changing the history.
    std::vector<vcmCommandEdition*> commands;
    commands.swap(m_vCommands);
    for (vcmCommandEdition* command : commands)
    {
        s_pCurrentCommand = command;
        if (m_pOnRemove)
            m_pOnRemove();
        OX_DELETE(command);
    }
    s_pCurrentCommand = nullptr;
    return true;
}

void agGameCommandEditionManager::SetCallbacks(Callback onAdd, Callback onRemove)
{
    m_pOnAdd = onAdd;
    m_pOnRemove = onRemove;
}

void agGameCommandEditionManager::Append(vcmCommandEdition* copy)
{
    s_pCurrentCommand = copy;
    // Runs before the push_back, so GetCommands does not hold the new entry yet.
    if (m_pOnAdd)
        m_pOnAdd();
    m_vCommands.push_back(copy);
}

void agGameCommandEditionManager::RemoveCommand(vcmCommandEdition* command)
{
    std::vector<vcmCommandEdition*>::iterator it = std::find(m_vCommands.begin(), m_vCommands.end(), command);
    if (it == m_vCommands.end())
        return;
    // The iterator found above is used after this call, so the callback must not add or remove
    // entries.
    if (m_pOnRemove)
        m_pOnRemove();
    m_vCommands.erase(it);
    s_pCurrentCommand = nullptr; // never left on a deleted entry
    OX_DELETE(command);
}
