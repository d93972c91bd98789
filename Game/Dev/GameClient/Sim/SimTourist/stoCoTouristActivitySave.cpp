// The activity's save chunk, its slots' chunks, and the slots kept in step with
// the section after a load.
#include "cbSave.h"
#include "stoCoGemDomain.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

// The version tests run from newest to oldest because newer fields stand ahead of older ones in
// the chunk. Their order is the stream layout: moving a block would make existing saves read the
// wrong bytes. A version 4 chunk, for example, starts with the three flags and two costs, then
// goes on with the times and counts.
bool stoTimeSlotActivity::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoTimeSlotActivity::Serialize");
    const u16 version = io.GetVersion();
    if (version >= 5)
        stoFieldBlock().Flag(m_bWasOpenYesterday).Transfer(io);
    if (version >= 4)
        stoFieldBlock()
            .Flag(m_bAlwaysLocked)
            .Flag(m_bClosed)
            .Flag(m_bUnlocked)
            .F64(m_dUnlockCost, 0.0)
            .F64(m_dUpkeepCost, 0.0)
            .Transfer(io);
    // From version 3 the times come first, together with both tourist counts. Older chunks hold
    // the previous day's count, then the booking list, and the times last.
    if (version >= 3)
        stoFieldBlock().Add(m_uStartTime).Add(m_uEndTime).Add(m_uTouristToday).Add(m_uTouristPreviousDay).Transfer(io);
    else
    {
        if (version >= 2)
            stoFieldBlock().Add(m_uTouristPreviousDay).Transfer(io);
        if (version >= 1)
        {
            // The old list of booked tourists: its ids are read and dropped, never fixed up.
            u32 count = 0;
            // Each old id takes 4 bytes. The ids must still be read one by one, because the slot's
            // times come right after them.
            if (io.Count(count, 4, "old tourist references"))
                for (u32 i = 0; i < count; ++i)
                {
                    u32 dropped = 0;
                    if (!io.U32(dropped))
                        break;
                }
        }
        // This stands outside the version tests, so even a version 0 chunk supplies the times.
        stoFieldBlock().Add(m_uStartTime).Add(m_uEndTime).Transfer(io);
    }
    return io.IsOk();
}

// Compares the slots with the section's by position. The first pair that does not match hands the
// whole list to RebuildSlots; as long as pairs match, only the costs are taken over, so the
// player-side state such as closed or unlocked survives. Without a section the slots stay as they
// are.
void stoCoTouristActivity::SyncSlotsWithPrototype()
{
    if (!m_pSection)
        return;
    const oxVector<stTimeSlot>& section = m_pSection->GetTimeSlots();
    for (u32 i = 0; i < m_vTimeSlots.size() && i < section.size(); ++i)
    {
        if (!m_vTimeSlots[i].Matches(section[i]))
        {
            RebuildSlots();
            return;
        }
        m_vTimeSlots[i].m_dUnlockCost = section[i].m_dUnlockCost;
        m_vTimeSlots[i].m_dUpkeepCost = section[i].m_dUpkeepCost;
    }
    // Own slots beyond the section's are dropped: with five own slots and three in the section,
    // three are compared and the last two are cut.
    if (section.size() < m_vTimeSlots.size())
        m_vTimeSlots.resize(section.size());
}

void stoCoTouristActivity::PostLoad(cbSave* save)
{
    ceComponent::PostLoad(save);
    Refresh();
}

// Works out again what depends on the slots and the section. After a load it runs from PostLoad,
// when Serialize has already read the slots.
void stoCoTouristActivity::Refresh()
{
    // Serialize may have read a total too, so it is cleared before the sum. Slots with 12 and 8
    // tourists give 20.
    m_uClientsToday = 0;
    for (stoTimeSlotActivity& own : m_vTimeSlots)
    {
        own.m_bWasOpenYesterday = own.IsOpen();
        m_uClientsToday += own.m_uTouristToday;
    }
    if (IsDomainEnabled())
        if (stoTouristManager* manager = stoTouristManager::s_FindInstance())
            m_pParentDomain = manager->GetGemDomainByName(m_pSection->GetParentDomain());
    if (m_pSection)
    {
        // The price is brought into the section's range: with limits of 10 and 50, a price of 60
        // becomes 50 and one of 4 becomes 10.
        if (m_dPrice < (f64)m_pSection->GetCustomerMinPrice())
            m_dPrice = (f64)m_pSection->GetCustomerMinPrice();
        if (m_dPrice > (f64)m_pSection->GetCustomerMaxPrice())
            m_dPrice = (f64)m_pSection->GetCustomerMaxPrice();
        // A slot keeps its own closed and unlocked state unless its always-locked flag differs
        // from the section's. In that case it takes the section's flags and costs as a whole, so
        // that they fit together. The break ends the inner loop alone, and the next section slot
        // is then looked at.
        for (const stTimeSlot& slot : m_pSection->GetTimeSlots())
            for (stoTimeSlotActivity& own : m_vTimeSlots)
                if (own.Matches(slot) && own.m_bAlwaysLocked != slot.m_bAlwaysLocked)
                {
                    own.m_bClosed = slot.m_bClosed;
                    own.m_bAlwaysLocked = slot.m_bAlwaysLocked;
                    own.m_bUnlocked = slot.m_bUnlocked;
                    own.m_dUnlockCost = slot.m_dUnlockCost;
                    own.m_dUpkeepCost = slot.m_dUpkeepCost;
                    break;
                }
    }
    // Comes last so that it runs on the price after it has been brought into range.
    UpdatePricePercent();
}

bool stoCoTouristActivity::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoTouristActivity::Serialize");
    const u16 version = io.GetVersion();
    // A version 0 chunk is passed over without reading a field, and the load still counts as a
    // success.
    if (io.IsLoading() && version == 0)
    {
        tag.Skip();
        return true;
    }
    if (version >= 15)
        stoFieldBlock().Add(m_uOpenSlotsYesterday).Transfer(io);
    if (version >= 14)
        stoFieldBlock().Add(m_uMonthlyCapacity).Transfer(io);
    if (version >= 13)
    {
        stoFieldBlock()
            .Add(m_auClientsByRichness[0])
            .Add(m_auClientsByRichness[1])
            .Add(m_auClientsByRichness[2])
            .Add(m_auClientsByRichness[3])
            .Transfer(io);
        stoFieldBlock()
            .F64(m_adIncomeByRichness[0], 0.0)
            .F64(m_adIncomeByRichness[1], 0.0)
            .F64(m_adIncomeByRichness[2], 0.0)
            .F64(m_adIncomeByRichness[3], 0.0)
            .Transfer(io);
    }
    if (version >= 12)
        stoFieldBlock().F32(m_fSatisfactionReportsToday, 0.0f).Transfer(io);
    if (version >= 11)
        stoFieldBlock()
            .F32(m_fSatisfaction, 0.0f)
            .F32(m_fSatisfactionSumToday, 0.0f)
            .F32(m_fSatisfactionLastMonth, 0.0f)
            .F32(m_fSatisfactionMonthSum, 0.0f)
            .Transfer(io);
    if (version >= 10)
        io.Reference(save, m_pParentDomain, (u32)stoCoGemDomain::E_COMPONENT_TYPE);
    if (version >= 9)
        stoFieldBlock().F32(m_fPricePercent, 0.0f).Transfer(io);
    if (version >= 8)
        stoFieldBlock().F32(m_fElecCoverage, -1.0f).F32(m_fWasteCoverage, -1.0f).Transfer(io);
    if (version >= 7)
        stoFieldBlock().Add(m_uClientsToday).Transfer(io);
    if (version >= 6)
        stoFieldBlock().F32(m_fCustomerPercentage, 0.0f).Transfer(io);
    if (version >= 5)
        stoFieldBlock()
            .F64(m_dUpkeepSinceStart, 0.0)
            .F64(m_dUpkeepYesterday, 0.0)
            .F64(m_dUpkeepToBePaid, 0.0)
            .Transfer(io);
    if (version >= 4)
        stoFieldBlock().Add(m_uTouristsThisMonth).Add(m_uTouristsLastMonth).Transfer(io);
    if (version >= 3)
        stoFieldBlock().Add(m_uNbMaxClients).Transfer(io);
    if (version >= 2)
        stoFieldBlock().Add(m_uClientsYesterday).F64(m_dIncomeYesterday, 0.0).Transfer(io);
    if (version >= 1)
    {
        // Holds a place in the stream: 0 is written, and whatever is read is dropped. Without it
        // the price and incomes after it would shift.
        u32 reserved = 0;
        stoFieldBlock()
            .Add(reserved)
            .F64(m_dPrice, 0.0)
            .F64(m_dIncomeToBeCashed, 0.0)
            .F64(m_dIncomeSinceStart, 0.0)
            .Transfer(io);
        // Saving brings the slots into step first, so it can change the live activity as well as
        // the stream.
        if (!io.IsLoading())
            SyncSlotsWithPrototype();
        // The smallest slot chunk is its header and version (6 bytes). The slots read, even
        // those of a damaged list, follow the section; a list whose count failed is left.
        bool sized = false;
        io.Entries(m_vTimeSlots, 6, "time slots", stoChunkIO::ListDamage::E_LEAVE, "holds a damaged time slot",
                   [&](stoTimeSlotActivity& slot) {
                       // Set once a slot is reached, so an empty list does not trigger the sync
                       // below. Saving sets it too, which is why the loading test is repeated
                       // there.
                       sized = true;
                       return slot.Serialize(stream);
                   });
        if (io.IsLoading() && sized)
            SyncSlotsWithPrototype();
    }
    return io.IsOk();
}
