// The budget manager's save chunk: the agent lists as object ids, the city
// account, the firm statistics and the blueprint serial, with the blocks of every
// older version read and dropped.
#include <algorithm>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceSaveTag.h"
#include "oxFixedString.h"
#include "oxRandom.h"
#include "scBudgetManager.h"
#include "scBudgetStream.h"
#include "scCityAccount.h"
#include "scCoBudgetAgent.h"

namespace
{
// The seed of the generator state the chunk carries unread.
constexpr u32 k_BudgetUnreadSeed = 5489u;
constexpr const char* kSaveModule = "SIM";

enum : u32
{
    E_RANDOM_STATE_BYTES = 2500,
    E_LEAST_NAMED_CHUNK_BYTES = 8, // a name's count and a chunk header
    E_LEAST_CHUNK_BYTES = 4,
    E_LEAST_ACCOUNT_BYTES = 1,
};
// The version a chunk of any version is opened with, only to be skipped.
constexpr u16 kAnyVersion = 0xFFFF;

bool SerializeZero(oxStreamIO& stream)
{
    u32 zero = 0;
    return stream.SerializeU32(zero) == 1;
}

// A count, then that many lists of a count and that many values of valueBytes, dropped.
bool DropLists(oxStreamIO& stream, u32 valueBytes)
{
    u32 lists = 0;
    if (stream.SerializeU32(lists) != 1 || !scCountFits(stream, lists, 4))
        return false;
    u8 value[4];
    for (u32 i = 0; i < lists; ++i)
    {
        u32 count = 0;
        if (stream.SerializeU32(count) != 1 || !scCountFits(stream, count, valueBytes))
            return false;
        for (u32 j = 0; j < count; ++j)
            if (stream.Serialize(value, 1, valueBytes) != valueBytes)
                return false;
    }
    return true;
}

// A count, then that many sub-chunks of any version, skipped whole.
bool SkipChunks(oxStreamIO& stream, u32 count)
{
    for (u32 i = 0; i < count; ++i)
    {
        cbSerializeTag chunk(stream, kAnyVersion);
        if (!chunk.IsValid())
            return false;
        chunk.Skip();
    }
    return true;
}

// The random generator state the chunk carries: written from a generator of a fixed
// seed (one city always saves the same bytes), read and dropped.
bool SerializeRandomState(oxStreamIO& stream)
{
    u32 state[oxRandom::E_STATE_WORDS] = {};
    u32 position = 0;
    if (!stream.IsLoading())
    {
        oxRandom random(k_BudgetUnreadSeed);
        random.CopyState(state, position);
    }
    for (u32& word : state)
        if (stream.SerializeU32(word) != 1)
            return false;
    return stream.SerializeU32(position) == 1;
}
} // namespace

bool scBudgetManager::SerializeAgentList(oxStreamIO& stream, cbSave& save, scBudgetAgentList& list,
                                         oxVector<ceComponent*>& loaded)
{
    if (!stream.IsLoading())
    {
        const oxVector<scCoBudgetAgent*> agents = list.GetAgents();
        u32 count = (u32)agents.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        for (scCoBudgetAgent* agent : agents)
        {
            ceComponent* component = agent;
            save.SerializePointer(component, ceSaveTag::E_COMPONENT);
        }
        return true;
    }
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 || !scCountFits(stream, count, 4))
        return false;
    // The slots stay where they are until the archive has resolved them.
    loaded.assign(count, nullptr);
    for (ceComponent*& slot : loaded)
        save.SerializePointer(slot, ceSaveTag::E_COMPONENT);
    m_oLoaded.m_bPending = true;
    return true;
}

bool scBudgetManager::SerializeAccounts(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, bool& stop)
{
    if (!stream.IsLoading())
    {
        u32 count = 1;
        u8 flag = 1;
        if (stream.SerializeU32(count) != 1 || stream.SerializeU8(flag) != 1)
            return false;
        OX_ASSERT_TEXT(m_pCityAccount, kSaveModule, "m_pCityAccount",
                       "scBudgetManager::SceneSerialize: m_pCityAccount NULL");
        // Without a city account a fresh one's chunk keeps the file readable.
        if (!m_pCityAccount)
            CreateCityAccount();
        return m_pCityAccount->Serialize(stream, &save);
    }
    m_vBudgetAccounts.clear();
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 || !scCountFits(stream, count, E_LEAST_ACCOUNT_BYTES))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        u8 flag = 0;
        if (stream.SerializeU8(flag) != 1)
            return false;
        if (flag != 0)
        {
            CreateCityAccount();
            if (!m_pCityAccount->Serialize(stream, &save))
                return false;
            continue;
        }
        oxFixedString name;
        if (!name.Serialize(stream))
            return false;
        // An old company account: its chunk is skipped when it is whole, else the rest
        // of the manager's chunk is.
        const u32 left = tag.GetBytesLeft();
        bool skipped = false;
        if (left != cbSerializeTag::E_SIZE_UNKNOWN && left >= E_LEAST_CHUNK_BYTES)
        {
            cbSerializeTag account(stream, kAnyVersion);
            if (account.IsValid())
            {
                account.Skip();
                skipped = true;
            }
        }
        if (!skipped)
        {
            stop = true;
            return true;
        }
    }
    return true;
}

bool scBudgetManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    auto Fail = [&](const char* what) {
        if (loading)
        {
            OX_ERROR(kSaveModule, "scBudgetManager::SceneSerialize: %s (version %u)", what, (u32)version);
            tag.Skip();
            // The lists read so far are dropped, and the archive forgets their slots.
            for (oxVector<ceComponent*>* loaded :
                 {&m_oLoaded.m_vAgents, &m_oLoaded.m_vPrivate, &m_oLoaded.m_vInBusiness, &m_oLoaded.m_vBankrupt,
                  &m_oLoaded.m_vBlueprint})
                for (ceComponent*& slot : *loaded)
                    save.CancelPending(&slot);
            m_oLoaded = LoadedLists();
        }
        return false;
    };
    if (loading)
    {
        if (version > E_CHUNK_VERSION)
            return Fail("unknown chunk version");
        m_oLoaded = LoadedLists();
    }
    if (version >= 1 && !SerializeAgentList(stream, save, m_vBudgetAgents, m_oLoaded.m_vAgents))
        return Fail("the agent list is damaged");
    if (version >= 2)
    {
        f64 dropped[4] = {0.0, 0.0, 0.0, 0.0};
        for (f64& value : dropped)
            if (!scSerializeF64(stream, value))
                return Fail("cut off");
        u32 count = 0;
        if (stream.SerializeU32(count) != 1 || !scCountFits(stream, count, E_LEAST_NAMED_CHUNK_BYTES))
            return Fail("the old named chunks are damaged");
        for (u32 i = 0; i < count; ++i)
        {
            oxFixedString name;
            if (!name.Serialize(stream))
                return Fail("the old named chunks are damaged");
        }
        if (!SkipChunks(stream, count))
            return Fail("the old named chunks are damaged");
    }
    if (version >= 3)
    {
        u32 count = 0;
        if (stream.SerializeU32(count) != 1 || !scCountFits(stream, count, E_LEAST_CHUNK_BYTES) ||
            !SkipChunks(stream, count))
            return Fail("the old chunks are damaged");
    }
    if (version >= 4 && !SerializeZero(stream))
        return Fail("cut off");
    if (version >= 5 && !SerializeRandomState(stream))
        return Fail("cut off");
    if (loading && version < 6)
    {
        // The kept city account goes on getting its turn cash flow.
        if (m_pCityAccount &&
            std::find(m_vBudgetAccounts.begin(), m_vBudgetAccounts.end(), m_pCityAccount) == m_vBudgetAccounts.end())
            m_vBudgetAccounts.insert(m_vBudgetAccounts.begin(), m_pCityAccount);
        return true;
    }
    bool stop = false;
    if (!SerializeAccounts(stream, save, tag, stop))
        return Fail("the accounts are damaged");
    if (stop)
    {
        tag.Skip();
        return true;
    }
    if (version >= 7 && !m_oFirmsStats.Serialize(stream))
        return Fail("the firm statistics are damaged");
    if (version >= 8)
    {
        if (!SerializeAgentList(stream, save, m_vPrivateFirmsInBusiness, m_oLoaded.m_vPrivate))
            return Fail("the private firm list is damaged");
        u32 dropped = 0;
        if (stream.SerializeU32(dropped) != 1 || !scCountFits(stream, dropped, 4))
            return Fail("cut off");
        for (u32 i = 0; i < dropped; ++i)
            save.SkipPointer();
        if (!SerializeAgentList(stream, save, m_vFirmsInBusiness, m_oLoaded.m_vInBusiness) ||
            !SerializeAgentList(stream, save, m_vBankruptFirms, m_oLoaded.m_vBankrupt))
            return Fail("a firm list is damaged");
        if (loading ? !DropLists(stream, 4) : !SerializeZero(stream))
            return Fail("the old lists are damaged");
    }
    if (loading && (version == 9 || version == 10))
    {
        tag.Skip();
        return true;
    }
    if (version >= 11)
    {
        if (!SerializeAgentList(stream, save, m_vBlueprintAgents, m_oLoaded.m_vBlueprint))
            return Fail("the blueprint list is damaged");
        if (loading ? !DropLists(stream, 4) : !SerializeZero(stream))
            return Fail("the old lists are damaged");
    }
    if (version >= 12 && stream.SerializeU32(m_uNextBlueprintSerial) != 1)
        return Fail("cut off");
    return true;
}

void scBudgetManager::TakeLoadedLists()
{
    if (!m_oLoaded.m_bPending)
        return;
    const oxVector<scCoBudgetAgent*> before = m_vBudgetAgents.GetAgents();
    m_vBudgetAgents.Clear();
    for (ceComponent* component : m_oLoaded.m_vAgents)
        if (component && component->IsKindOf(scCoBudgetAgent::E_COMPONENT_TYPE))
            m_vBudgetAgents.PushBack(static_cast<scCoBudgetAgent*>(component));
    // Agents that joined while the city was read stay listed.
    for (scCoBudgetAgent* agent : before)
        m_vBudgetAgents.PushBack(agent);
    const auto Listed = [this](const oxVector<ceComponent*>& loaded, scBudgetAgentList& list) {
        oxVector<ceComponent*> known;
        for (ceComponent* component : loaded)
            if (component && component->IsKindOf(scCoBudgetAgent::E_COMPONENT_TYPE) &&
                m_vBudgetAgents.Contains(static_cast<scCoBudgetAgent*>(component)))
                known.push_back(component);
        for (ceComponent* component : known)
            list.PushBack(static_cast<scCoBudgetAgent*>(component));
    };
    Listed(m_oLoaded.m_vPrivate, m_vPrivateFirmsInBusiness);
    Listed(m_oLoaded.m_vInBusiness, m_vFirmsInBusiness);
    Listed(m_oLoaded.m_vBankrupt, m_vBankruptFirms);
    Listed(m_oLoaded.m_vBlueprint, m_vBlueprintAgents);
    m_oLoaded = LoadedLists();
}
