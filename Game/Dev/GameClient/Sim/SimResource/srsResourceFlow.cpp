/*
 * Keeps a flow's deals in step with their mirrors, the matching deals held by the partner flow. A
 * mirror is recognised by two values together: its contact is this flow's agent and its contact
 * flow id is this flow's id. Removal therefore walks the own deals, finds each partner flow
 * through the manager's listed agents, drops the mirrors there and clears the own list last.
 * Loading fills the deals first; CheckAfterLoad then discards those that did not resolve.
 */
#include "srsResourceFlow.h"

#include <algorithm>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scCoResourceAgent.h"
#include "srsResourceChunk.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "stCoPath.h"
#include "stPath.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceFlow)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceFlow, GetIterator)

void srsResourceFlow::s_FillPropertySet(mpPropertySet<srsResourceFlow>& set)
{
    // Goes through accessors so that name and type change together; the properties below reach
    // their fields directly.
    set.AddVariable("ResourceName", &srsResourceFlow::GetResourceNameValue, &srsResourceFlow::SetResourceNameValue, 0);
    set.AddVariable("ResourceStock", &srsResourceFlow::m_uResourceStock, 0);
    set.AddVariable("ResourceNbWanted", &srsResourceFlow::m_uResourceNbWanted, 0);
    set.AddVariable("ResourceUnitMinPriceBenef", &srsResourceFlow::m_dResourceUnitMinPriceBenef, 0);
    set.AddVariable("HasProblem", &srsResourceFlow::m_bHasProblem, 0);
}

namespace
{
constexpr const char* kFlowModule = "SimResource";
// A lower bound used to refuse impossible counts: with 100 bytes left, 25 deals pass and 26 do
// not.
constexpr u32 kLeastTransactionBytes = 4;

srsResourceManager* Manager() { return srsResourceManager::s_FindInstance(); }

// The two checks of a deal before its partner is looked up; who names the operation.
void AssertDeal(const srsResourceTransaction& deal, const char* who)
{
    OX_ASSERT_TEXT(deal.m_pContact, kFlowModule, "rTransaction.m_pContact",
                   "srsResourceFlow::%s: Contact pointer is not valid", who);
    OX_ASSERT_TEXT(deal.m_uContactFlowId != srsResourceTransaction::E_NO_FLOW, kFlowModule,
                   "rTransaction.m_uContactFlowId != U32_ERROR", "srsResourceFlow::%s: transaction is not valid", who);
}

// False also when there is no manager, so the removals then leave partner flows alone and only
// clear their own list.
bool IsHeld(const scCoResourceAgent* agent)
{
    const srsResourceManager* manager = Manager();
    return agent && manager && manager->IsRegisteredAgent(agent);
}
} // namespace

void srsResourceFlow::SetResource(const oxFixedString& name)
{
    srsResourceManager* manager = Manager();
    SetResource(manager ? manager->FindResourceByName(name) : nullptr);
}

void srsResourceFlow::SetResource(srsResourceType* type)
{
    // An unknown name arrives here as null and leaves the earlier name and type both in place.
    if (!type)
        return;
    m_ResourceName = type->GetName();
    m_pResourceType = type;
}

u32 srsResourceFlow::GetTransactionQuantity() const
{
    u32 total = 0;
    for (const srsResourceTransaction& deal : m_vTransactions)
        total += deal.m_uQuantity;
    return total;
}

bool srsResourceFlow::AreContactsValid() const { return AreContactsListed(Manager()); }

bool srsResourceFlow::AreContactsListed(const srsResourceManager* manager) const
{
    const u32 count = m_vTransactions.size();
    scCoResourceAgent* const* contacts = m_vTransactions.Contacts();
    if (manager)
        return manager->AreContactsRegistered(m_vTransactions);
    // With no manager to ask, only a flow without deals, or with null contacts alone, counts as
    // valid.
    for (u32 i = 0; i < count; ++i)
        if (contacts[i])
            return false;
    return true;
}

// Paths are taken from the producer's mirror, not from this flow's own deal. Results are appended;
// out is not cleared first.
void srsResourceFlow::GetProviderPaths(oxVector<srsResourceContactPath>& out) const
{
    for (const srsResourceTransaction& deal : m_vTransactions)
    {
        AssertDeal(deal, "GetProviderPaths");
        if (!deal.m_pContact)
            continue;
        const srsResourceFlow* producer = deal.m_pContact->GetProducedFlowById(deal.m_uContactFlowId);
        if (!producer)
            continue;
        for (const srsResourceTransaction& mirror : producer->m_vTransactions)
            if (mirror.m_pContact == m_pResourceAgent && mirror.m_uContactFlowId == m_uId && mirror.m_pPath)
                out.push_back(srsResourceContactPath{mirror.m_pPath, deal.m_pContact});
    }
}

void srsResourceFlow::RemoveAllProvider(bool releasePaths)
{
    for (const srsResourceTransaction& deal : m_vTransactions)
    {
        AssertDeal(deal, "RemoveAllProvider");
        if (!IsHeld(deal.m_pContact))
            continue;
        srsResourceFlow* producer = deal.m_pContact->GetProducedFlowById(deal.m_uContactFlowId);
        if (!producer)
            continue;
        // The first deal with a producer flow removes all mirrors there that point back to this
        // flow. A second deal with the same producer flow then finds none, so no quantity is
        // returned twice.
        srsTransactionList& mirrors = producer->m_vTransactions;
        for (u32 i = 0; i < mirrors.size();)
        {
            const srsResourceTransaction mirror = mirrors[i];
            if (mirror.m_pContact != m_pResourceAgent || mirror.m_uContactFlowId != m_uId)
            {
                ++i;
                continue;
            }
            // Added in 64 bits: a stock near the top of its range does not wrap.
            const u64 stock = (u64)producer->m_uResourceStock + mirror.m_uQuantity;
            // Capped at the maximum: stock 950 plus a returned 100 with a maximum of 1000 gives
            // 1000.
            producer->m_uResourceStock = (u32)std::min<u64>(stock, producer->m_uMaxQuantity);
            if (releasePaths && mirror.m_pPath)
            {
                stPath* path = mirror.m_pPath;
                // A path without an owner is left as it is.
                if (stCoPath* owner = path->GetOwner())
                    owner->RemovePath(path);
            }
            // The index stays put after an erase, so the entry that moves into this place is
            // tested too.
            mirrors.erase(i);
        }
    }
    m_vTransactions.clear();
}

// Unlike RemoveAllProvider, no stock changes on either side, and the argument has no effect.
void srsResourceFlow::RemoveAllClient(bool)
{
    for (const srsResourceTransaction& deal : m_vTransactions)
    {
        AssertDeal(deal, "RemoveAllClient");
        if (!IsHeld(deal.m_pContact))
            continue;
        srsResourceFlow* client = deal.m_pContact->GetRequiredFlowById(deal.m_uContactFlowId);
        if (!client)
            continue;
        srsTransactionList& mirrors = client->m_vTransactions;
        mirrors.EraseIf([&](const srsResourceTransaction& mirror) {
            return mirror.m_pContact == m_pResourceAgent && mirror.m_uContactFlowId == m_uId;
        });
    }
    m_vTransactions.clear();
}

void srsResourceFlow::RemoveAll(bool releasePaths)
{
    // A required flow's partners are providers, and a produced flow's partners are clients.
    if (m_bRequired)
        RemoveAllProvider(releasePaths);
    else
        RemoveAllClient(releasePaths);
}

void srsResourceFlow::CheckAfterLoad()
{
    // Runs before RemoveAll, whose walk asserts that each deal has a contact and a flow id.
    m_vTransactions.EraseIf([](const srsResourceTransaction& deal) { return !deal.IsValid(); });
    // A flow saved with maximum 1000 that now has 800 loses all its deals; a required flow's
    // quantities go back to its producers.
    if (m_uMaxQuantity != m_uSavedMaxQuantity)
    {
        RemoveAll(true);
        m_vTransactions.clear();
    }
}

bool srsResourceFlow::Serialize(oxStreamIO& stream, cbSave& save, u16 writeVersion)
{
    cbSerializeTag tag(stream, writeVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    bool ok = true;
    // Fields are tested from the newest version down, in the order they lie in the chunk. A
    // version 2 chunk starts with the stock, and the problem flag and value keep what they held.
    if (version >= 4)
        srsSerializeFlag(stream, m_bHasProblem);
    if (version >= 3)
        ok = stream.Serialize(m_dValue) == 1 && ok;
    if (version >= 2)
        ok = stream.SerializeU32(m_uResourceStock) == 1 && stream.SerializeU32(m_uResourceNbWanted) == 1 && ok;
    if (version >= 1)
    {
        // Read into a local so that the current maximum survives the load; CheckAfterLoad compares
        // the two.
        u32 maximum = m_uMaxQuantity;
        ok = stream.SerializeU32(maximum) == 1 && ok;
        if (loading)
            m_uSavedMaxQuantity = maximum;
    }
    // A flow without a type is written with an empty name.
    oxFixedString name = m_pResourceType ? m_ResourceName : oxFixedString();
    const bool named = name.Serialize(stream);
    if (loading && named)
        SetResource(name);
    u32 reserved = 0;
    u32 count = m_vTransactions.size();
    // The && chain stops at the first failure: if the name fails, neither the reserved word nor
    // the count is transferred.
    ok = named && stream.SerializeU32(reserved) == 1 && stream.SerializeU32(count) == 1 && ok;
    // The count is checked before the list is resized, so a damaged count cannot cause a huge
    // allocation.
    if (!ok || !srsCountFits(tag, stream, count, kLeastTransactionBytes, "srsResourceFlow::Serialize", kFlowModule))
    {
        if (loading)
            tag.Skip();
        return false;
    }
    if (loading)
    {
        m_vTransactions.clear();
        m_vTransactions.resize(count);
    }
    bool transferred = true;
    // Reading: a deal whose partner registers later is filled when the save resolves.
    for (u32 i = 0; i < count; ++i)
    {
        // Terms and contact are handed over as slots of the list, so a read lands in the list
        // itself.
        srsResourceDealTerms& terms = m_vTransactions.TermsSlot(i);
        // The call stands before the && so that one failed deal does not stop the rest from being
        // transferred.
        transferred =
            srsResourceTransaction::s_Serialize(stream, save, terms.m_uQuantity, terms.m_iPrice, terms.m_uContactFlowId,
                                                m_vTransactions.ContactSlot(i), terms.m_pPath) &&
            transferred;
    }
    // When loading, a deal that failed does not fail the flow; when writing, every deal must
    // succeed.
    return loading ? named : transferred && named;
}
