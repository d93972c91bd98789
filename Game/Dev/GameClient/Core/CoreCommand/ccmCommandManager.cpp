/*
 * Turns elapsed frame time into whole command steps and runs queued commands in the order they
 * were posted. CreateCommand and CreatePluginCommand clone a prototype, let Init accept or refuse
 * the texts, and append the clone to m_vPending, which then owns it. Update counts the steps,
 * executes the queue and hands finished commands to ReleaseCommand. Stop drops the queue without
 * executing it, and forgets the plug-in sets without deleting them.
 */
#include "ccmCommandManager.h"

#include <algorithm>
#include <cstring>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ccmCommand.h"
#include "ccmPluginCommandSet.h"
#include "cglTimeDesc.h"
#include "oxLog.h"
#include "oxString.h"

namespace
{
// The command step: the 32-bit float nearest 0.02 s, used in double precision.
const f64 s_dCommandStep = (f64)0.02f;
} // namespace

namespace
{
// The settings ccmCommandManager reads.
constexpr cbSettingDecl kCommandSettings[] = {
    cbSettingDecl::Bool("Command/LogCommand", "0").Added(),
    cbSettingDecl::Bool("Command/RealTime", "0").Added(),
};
} // namespace

cbSettingTable ccmCommandManager::s_GetSettings() { return cbMakeSettingTable(kCommandSettings); }

bool ccmCommandManager::FixedStringLess::operator()(const oxFixedString& a, const oxFixedString& b) const
{
    // Compares the text and respects case, so "Gem" and "gem" are two different sets.
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

ccmCommandManager::ccmCommandManager() { m_sName = "ccmCommandManager"; }

// A destructor reaches this class's ReleaseCommand, not an override, so a derived manager that
// overrides it must call Stop in its own destructor.
ccmCommandManager::~ccmCommandManager()
{
    // Queued commands die with the manager rather than leak.
    ReleasePending();
}

bool ccmCommandManager::Exit() { return cmBaseManager::Exit(); }

bool ccmCommandManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kCommandSettings, "Command/LogCommand"), m_bLogCommand);
        settings->Read(cbDeclared(kCommandSettings, "Command/RealTime"), m_bRealTime);
    }
    return result;
}

bool ccmCommandManager::Stop()
{
    m_oPluginSets.clear();
    ReleasePending();
    return cmBaseManager::Stop();
}

void ccmCommandManager::ReleasePending()
{
    std::vector<ccmCommand*> pending;
    // The queue is emptied before the first release, so an override of ReleaseCommand that posts a
    // command cannot disturb this loop.
    pending.swap(m_vPending);
    for (ccmCommand* command : pending)
        ReleaseCommand(command, false);
}

void ccmCommandManager::Update(const cglTimeDesc& time)
{
    u32 steps = 1;
    if (!m_bRealTime)
    {
        // The unused part of a step is carried over: a delta of 0.05 with nothing carried gives a
        // quotient of 2.5, so 2 steps count and about 0.01 stays. Without the carry, frames of
        // 0.016 would never reach a step.
        const f32 x = time.m_fDeltaTime + m_fStepRemainder;
        const f64 quotient = (f64)x / s_dCommandStep;
        // A negative sum must not reach the unsigned cast; it counts as no step and is carried on.
        steps = quotient > 0.0 ? (u32)quotient : 0;
        m_fStepRemainder = (f32)((f64)x - (f64)steps * s_dCommandStep);
    }
    // The counter takes all the steps at once but the queue is run once, so after 5 steps the
    // commands are stamped with the fifth number.
    m_uFrame += steps;
    if (steps == 0)
        return;

    const size_t n = m_vPending.size();
    if (n == 0)
        return;
    // The size is read again on each turn, so commands posted by a running command join this pass.
    // Their index is n or higher, which makes wasQueued false.
    for (size_t i = 0; i < m_vPending.size(); ++i)
    {
        ccmCommand* command = m_vPending[i];
        if (!command)
            continue;
        const bool blocking = command->IsBlocking();
        ExecuteCommand(command);
        const bool shrunk = m_vPending.size() < n;
        // Executed entries are emptied in place, so whatever an execution did to
        // the queue, no command is ever run or released twice.
        std::vector<ccmCommand*>::iterator slot = std::find(m_vPending.begin(), m_vPending.end(), command);
        if (slot != m_vPending.end())
            *slot = nullptr;
        // Entries have shifted, so i no longer tells which have run; the rest wait for the next
        // step.
        if (shrunk)
        {
            static bool s_bCorruptionSite = true;
            oxLogReportAssert(&s_bCorruptionSite, "APPLI", __FILE__, __LINE__, "Assert",
                              "[ccmCommandManager] Corruption!");
            ReleaseCommand(command, i < n);
            break;
        }
        ReleaseCommand(command, i < n);
        if (blocking)
            break;
    }
    // Keeps the order, so commands held back by a blocking one come first next time.
    m_vPending.erase(std::remove(m_vPending.begin(), m_vPending.end(), nullptr), m_vPending.end());
}

bool ccmCommandManager::ExecuteCommand(ccmCommand* command)
{
    if (!command)
        return false;
    // Stamped first, so that Execute can read its own step.
    command->SetFrameID(m_uFrame);
    return command->Execute();
}

void ccmCommandManager::ReleaseCommand(ccmCommand* command, bool) { OX_DELETE(command); }

ccmCommand* ccmCommandManager::CloneAndInit(ccmCommand* prototype, const oxString* first, const oxString* second)
{
    ccmCommand* command = prototype ? prototype->Clone() : nullptr;
    if (!command)
        return nullptr;
    if (!command->Init(first, second))
    {
        // Never queued, so never recorded: a replay must not run what the game did not.
        ReleaseCommand(command, false);
        return nullptr;
    }
    return command;
}

void ccmCommandManager::RefuseType(u32 typeId)
{
    if (typeId >= m_vRefused.size())
        m_vRefused.resize(typeId + 1, false);
    m_vRefused[typeId] = true;
}

ccmCommand* ccmCommandManager::CreateCommand(u32 typeId, bool, const oxString* first, const oxString* second)
{
    // Tested before the range check, so a refused id without a prototype logs no error.
    if (IsRefused(typeId))
        return nullptr;
    if (typeId >= m_vPrototypes.size() || !m_vPrototypes[typeId])
    {
        OX_ERROR("CoreCommand", "Command index out of range");
        return nullptr;
    }
    ccmCommand* command = CloneAndInit(m_vPrototypes[typeId], first, second);
    if (command)
        m_vPending.push_back(command);
    return command;
}

void ccmCommandManager::CreatePluginCommand(ccmPluginCommandSet* set, u32 typeId, bool, const oxString* first,
                                            const oxString* second)
{
    ccmCommand* command = set ? set->CreateCommand(typeId) : nullptr;
    if (!command)
    {
        OX_ERROR("CoreCommand", "Command index out of range");
        return;
    }
    if (!command->Init(first, second))
    {
        ReleaseCommand(command, false);
        return;
    }
    m_vPending.push_back(command);
}

// The caller owns the result. Unlike CreateCommand, this ignores refusals by type and logs nothing
// for a bad id.
ccmCommand* ccmCommandManager::NewCommand(u32 typeId, bool init, const oxString* first, const oxString* second)
{
    if (typeId >= m_vPrototypes.size() || !m_vPrototypes[typeId])
        return nullptr;
    if (init)
        return CloneAndInit(m_vPrototypes[typeId], first, second);
    return m_vPrototypes[typeId]->Clone();
}

bool ccmCommandManager::RegisterPluginCommandSet(ccmPluginCommandSet* set)
{
    if (!set)
        return false;
    PluginSetMap::iterator it = m_oPluginSets.find(set->GetName());
    // A null entry, left by UnregisterPluginCommandSet, counts as free, so the name can be taken
    // again.
    if (it != m_oPluginSets.end() && it->second)
        return false;
    m_oPluginSets[set->GetName()] = set;
    return true;
}

void ccmCommandManager::UnregisterPluginCommandSet(ccmPluginCommandSet* set)
{
    if (!set)
        return;
    PluginSetMap::iterator it = m_oPluginSets.find(set->GetName());
    if (it != m_oPluginSets.end())
        it->second = nullptr;
}

ccmPluginCommandSet* ccmCommandManager::FindPluginCommandSet(const oxFixedString& name) const
{
    PluginSetMap::const_iterator it = m_oPluginSets.find(name);
    return it != m_oPluginSets.end() ? it->second : nullptr;
}
