/*
 * Holds the build menu's view of one prototype: whether it is visible, unlocked, paid and buyable
 * under the current lock mode. Create parses the mode entries from XML and Serialize restores them
 * from a save; both then copy the entry of the player manager's current mode into m_CurrentEntry
 * and register the section there. UpdateRights tests that entry's conditions and its cost against
 * the available money, and ApplyRights turns the results into flags and raises the news flags on a
 * change. Conditions can lead back into the same section, so m_bRefreshing guards the evaluation.
 */
#include "splPsMenuCondition.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbSimLinks.h"
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scTimeManager.h"
#include "splPlayerManager.h"

namespace
{
// Entries take this name in their constructor, so it has to work without a player manager too; the
// literal covers that case.
oxFixedString DefaultLockMode()
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    return players ? players->GetDefaultLockBuildingConditionMode() : oxFixedString("player_lock_all");
}

bool PsMenuConditionSerializeF64(oxStreamIO& stream, f64& value) { return stream.Serialize(&value, 8, 1) == 1; }

// Keeps the place of bytes in the chunk that no member holds: loading reads and drops them, saving
// writes zeros.
bool SerializeZeroBytes(oxStreamIO& stream, u32 count)
{
    for (u32 i = 0; i < count; ++i)
    {
        u8 zero = 0;
        if (stream.SerializeU8(zero) != 1)
            return false;
    }
    return true;
}

// strchr also matches the terminator of its search string, so '\0' has to be ruled out separately.
// Underscores and digits are not breaks and stay inside a word.
bool IsWordBreak(char c) { return std::strchr("\t\n\r \"`!%'()*+,-./:;<=>?[\\]^{}", c) != nullptr && c != '\0'; }

// Without a budget manager the city counts as having no money, so anything with a cost above zero
// is not buyable.
f64 PsMenuConditionCityMoney()
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    return budget ? budget->GetCash() : 0.0;
}
} // namespace

// ---- mode entries

splConditionModeEntry::splConditionModeEntry() : m_ModeName(DefaultLockMode()) {}

// Children missing from the element leave the costs and names as they were, so the constructor's
// defaults survive a partial entry.
void splConditionModeEntry::Read(const oxXMLElement* element, const char* path)
{
    if (!element)
        return;
    auto readDouble = [&](const char* key, f64& value) {
        if (const oxXMLElement* child = element->FindPath(key))
        {
            const char* text = child->GetData();
            char* end = nullptr;
            const double read = std::strtod(text ? text : "", &end);
            if (end && end != text)
                value = read;
        }
    };
    readDouble("ConstructionCost", m_dConstructionCost);
    readDouble("DestructionCost", m_dDestructionCost);
    readDouble("VirtualConstructionCost", m_dVirtualConstructionCost);
    if (const oxXMLElement* mode = element->FindPath("ModeName"))
        m_ModeName = oxFixedString(mode->GetData());
    if (const oxXMLElement* same = element->FindPath("ModeNameSameConditions"))
        m_ModeNameSameConditions = oxFixedString(same->GetData());
    m_VisibleConditions.Read(element->FindPath("VisibleConditions"), path);
    m_UnlockConditions.Read(element->FindPath("UnlockConditions"), path);
}

// The mode name and both condition lists are saved, but m_ModeNameSameConditions is not: Create
// resolves such references before an entry is used. Fields must keep this order, and the first
// failure stops all later ones through the && chain.
bool splConditionModeEntry::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    bool ok = true;
    // Version 0 chunks hold no virtual cost, so loading one sets -1.0 instead of reading eight
    // bytes that belong to the next field.
    if (tag.GetVersion() >= 1)
        ok = PsMenuConditionSerializeF64(stream, m_dVirtualConstructionCost);
    else if (stream.IsLoading())
        m_dVirtualConstructionCost = -1.0;
    ok = ok && PsMenuConditionSerializeF64(stream, m_dConstructionCost);
    ok = ok && PsMenuConditionSerializeF64(stream, m_dDestructionCost);
    ok = ok && m_ModeName.Serialize(stream);
    ok = ok && m_VisibleConditions.Serialize(stream);
    ok = ok && m_UnlockConditions.Serialize(stream);
    if (!ok && stream.IsLoading())
        tag.Skip();
    return ok;
}

// ---- the section

splPsMenuCondition::splPsMenuCondition() { BindPool("CONDITIONS"); }

splPsMenuCondition::~splPsMenuCondition()
{
    // Never leave the registry holding a freed section.
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->UnregisterMenuCondition(this);
}

// Returns the first word that begins with "gem" in any case, except "gem" and "gemcity"
// themselves, spelled as in the text. "building, GemCity; GemOil_Big" gives "GemOil_Big": the
// first word has another start, the second is excluded. Without a match the name is empty, and
// FindGemAccount then finds no account.
oxFixedString splPsMenuCondition::s_FindGemName(const char* tagText)
{
    std::string text = tagText ? tagText : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    size_t pos = 0;
    while (pos < text.size())
    {
        while (pos < text.size() && IsWordBreak(text[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && !IsWordBreak(text[pos]))
            ++pos;
        const std::string word = text.substr(start, pos - start);
        // Also drops the empty word left when the text ends in break characters.
        if (word.size() < 3)
            continue;
        std::string lower = word;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = (char)(c - 'A' + 'a');
        if (lower != "gem" && lower != "gemcity" && lower.compare(0, 3, "gem") == 0)
            return oxFixedString(word.c_str());
    }
    return oxFixedString();
}

bool splPsMenuCondition::Create(oxXML* document, oxXMLElement* element)
{
    m_sDocumentPath = document ? document->GetFileName() : "";
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(document);
    if (root)
        if (oxXMLElement* tag = root->FindPath("Tag"))
            m_GemName = s_FindGemName(tag->GetData());

    // The caller's element wins; the document's own "Conditions" is looked up only when none was
    // passed. With neither, the entry list stays empty and SetMode falls back to a default entry.
    oxXMLElement* conditions = element;
    if (!conditions && root)
        conditions = root->FindPath("Conditions");
    m_vModeEntries.clear();
    if (conditions)
    {
        const char* prefix = "ConditionSet";
        if (splPlayerManager* players = splPlayerManager::s_FindInstance())
            prefix = players->GetConditionSetPrefix().c_str();
        // Sets are numbered from 1 without gaps: with sets 1, 2 and 4 present, reading stops at
        // the missing 3 and the fourth is never read.
        for (s32 n = 1; n <= E_MAX_CONDITION_SETS; ++n)
        {
            char name[96];
            std::snprintf(name, sizeof(name), "%s%d", prefix, n);
            oxXMLElement* set = conditions->FindPath(name);
            if (!set)
                break;
            splConditionModeEntry entry;
            entry.Read(set, m_sDocumentPath.c_str());
            m_vModeEntries.push_back(entry);
        }
        // Without numbered sets, the conditions element itself is read as the single entry.
        if (m_vModeEntries.empty())
        {
            splConditionModeEntry entry;
            entry.Read(conditions, m_sDocumentPath.c_str());
            m_vModeEntries.push_back(entry);
        }
    }
    // An entry that shares another mode's conditions takes that entry whole.
    for (splConditionModeEntry& entry : m_vModeEntries)
    {
        if (entry.m_ModeNameSameConditions.IsEmpty())
            continue;
        for (const splConditionModeEntry& source : m_vModeEntries)
        {
            // After a copy the entry carries its source's own reference. If that is empty the
            // search ends; otherwise the loop goes on with the new name over the remaining
            // sources. Each entry makes one pass at most, so entries that refer to each other
            // cannot loop forever.
            if (entry.m_ModeNameSameConditions.IsEmpty())
                break;
            if (&source == &entry || !(source.m_ModeName == entry.m_ModeNameSameConditions))
                continue;
            entry = source;
        }
    }
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    SetMode(players ? players->GetCurLockBuildingConditionMode() : DefaultLockMode());
    RegisterWithPlayers();
    return true;
}

// Create and Serialize both call this, so the same section can reach RegisterMenuCondition more
// than once. False means there is no player manager to register with.
bool splPsMenuCondition::RegisterWithPlayers()
{
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    if (players)
        players->RegisterMenuCondition(this);
    return players != nullptr;
}

bool splPsMenuCondition::Destroy()
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->UnregisterMenuCondition(this);
    return true;
}

// Fields are added by version but do not lie in version order: the virtual cost of version 7 comes
// before the costs of version 1. Each test must stay where it is, or older chunks are read out of
// step.
bool splPsMenuCondition::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool reading = stream.IsLoading();
    // Receives the single entry that stood in the chunk before version 6 brought the list. When
    // saving it only writes default values to keep the layout; the real entries follow further
    // down.
    splConditionModeEntry scratch;
    bool ok = true;
    if (version >= 2)
        ok = m_GemName.Serialize(stream);
    if (version >= 7)
        ok = ok && PsMenuConditionSerializeF64(stream, scratch.m_dVirtualConstructionCost);
    if (version >= 1)
    {
        ok = ok && PsMenuConditionSerializeF64(stream, scratch.m_dConstructionCost);
        ok = ok && scratch.m_VisibleConditions.Serialize(stream);
        ok = ok && scratch.m_UnlockConditions.Serialize(stream);
    }
    if (version >= 3)
        ok = ok && PsMenuConditionSerializeF64(stream, scratch.m_dDestructionCost);
    if (version >= 4)
        ok = ok && SerializeZeroBytes(stream, 3);
    if (version >= 5)
        ok = ok && SerializeZeroBytes(stream, 1);
    if (version >= 6)
    {
        ok = ok && m_CurrentEntry.Serialize(stream);
        u32 count = (u32)m_vModeEntries.size();
        ok = ok && stream.SerializeU32(count) == 1;
        if (ok && reading)
        {
            // Each entry is a chunk with three numbers, a name and two lists at the least.
            const u32 left = stream.GetBytesLeft();
            // Checks the count before the loop trusts it: 100 entries need at least 3200 bytes.
            // The product is taken in 64 bits because 0x08000000 entries times 32 would wrap to 0
            // in 32 bits and pass. A result of 0xFFFFFFFF from GetBytesLeft skips the check.
            if (left != 0xFFFFFFFFu && (u64)count * 32u > left)
            {
                OX_ERROR("SIM", "splPsMenuCondition::Serialize: %u mode entries cannot fit in %u bytes", count, left);
                ok = false;
            }
            else
            {
                m_vModeEntries.clear();
                for (u32 i = 0; ok && i < count; ++i)
                {
                    splConditionModeEntry entry;
                    ok = entry.Serialize(stream);
                    if (ok)
                        m_vModeEntries.push_back(entry);
                }
            }
        }
        else if (ok)
        {
            for (splConditionModeEntry& entry : m_vModeEntries)
                ok = ok && entry.Serialize(stream);
        }
    }
    if (!reading)
        return ok;
    // A failed load returns before a mode is chosen or the section registered.
    if (!ok)
    {
        OX_ERROR("SIM", "splPsMenuCondition::Serialize: the CONDITIONS section could not be read");
        tag.Skip();
        return false;
    }
    if (version >= 6)
        scratch = m_CurrentEntry;
    // Chunks before version 6 leave the list untouched, so scratch becomes the only entry just
    // when Create had found none. From version 6 on, a saved count of zero gets the saved current
    // entry instead.
    if (m_vModeEntries.empty())
        m_vModeEntries.push_back(scratch);
    splPlayerManager* players = splPlayerManager::s_FindInstance();
    // Replaces the m_CurrentEntry just read with the list's entry for the mode that is current
    // now, which may differ from the mode at saving.
    SetMode(players ? players->GetCurLockBuildingConditionMode() : DefaultLockMode());
    RegisterWithPlayers();
    return true;
}

u32 splPsMenuCondition::CountPlacedEntities() const
{
    ceEntityPrototype* prototype = GetPrototype();
    return prototype ? prototype->CountEnabledEntities() : 0u;
}

scBudgetAccount* splPsMenuCondition::FindGemAccount() const
{
    if (m_GemName.IsEmpty())
        return nullptr;
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    return budget ? budget->FindBudgetAccount(m_GemName) : nullptr;
}

// False when no cost function is linked, the section has no prototype, or the function itself
// declines; cost is to be used only on true.
bool splPsMenuCondition::GetPlacingZoneCost(f64& cost) const
{
    ceEntityPrototype* prototype = GetPrototype();
    const sbSimLinks::PlacingZoneCostFn zoneCost = sbSimLinks::s_Get().m_pfnPlacingZoneCost;
    return zoneCost && prototype && zoneCost(prototype, cost);
}

// The old flags are taken before the checks overwrite them, since the news flags depend on the
// change from false to true. Only the unlock conditions receive record; visibility is checked
// without it.
void splPsMenuCondition::ApplyRights(bool buyable, bool record)
{
    m_bBuyable = buyable;
    const bool wasVisible = m_bVisible;
    const bool wasUnlocked = m_bUnlocked;
    // The previous value is put back rather than false, so a nested call does not lift the guard
    // of the outer one.
    const bool outer = m_bRefreshing;
    m_bRefreshing = true;
    m_bVisible = m_CurrentEntry.m_VisibleConditions.Check(this, false);
    m_bUnlocked = m_CurrentEntry.m_UnlockConditions.Check(this, record);
    m_bRefreshing = outer;
    m_bPaid = m_CurrentEntry.m_VisibleConditions.IsChecked() && m_CurrentEntry.m_UnlockConditions.IsChecked();
    // News is raised only until the prototype has been built, and an unlock counts only if the
    // section is visible in the same refresh. Once m_bBecameUnlocked is set, m_bJustUnlocked is
    // not raised again, even when ResetRights has cleared m_bUnlocked in between.
    if (m_bNeverBuilt)
    {
        if (!m_bBecameVisible && !wasVisible && m_bVisible)
            m_bBecameVisible = true;
        if (!m_bBecameUnlocked && !wasUnlocked && m_bUnlocked && m_bVisible)
        {
            m_bBecameUnlocked = true;
            m_bJustUnlocked = true;
        }
    }
}

bool splPsMenuCondition::UpdateRights(bool record)
{
    // A prototype that needs itself (through other prototypes) answers what it had.
    if (m_bRefreshing)
        return m_bUnlocked;
    f64 cost = m_CurrentEntry.m_dConstructionCost;
    f64 zoneCost = 0.0;
    // A placing zone cost replaces the entry's construction cost.
    if (GetPlacingZoneCost(zoneCost))
        cost = zoneCost;
    bool buyable = true;
    if (cost > 0.0)
    {
        buyable = cost <= PsMenuConditionCityMoney();
        // A gem account replaces the city's cash instead of adding to it: at cost 500, cash 300
        // and 800 in the account is buyable, while cash 10000 and 400 in the account is not. A
        // cost of zero or less skips both tests.
        if (scBudgetAccount* gem = FindGemAccount())
            buyable = cost <= gem->GetMoney();
    }
    u32 turn = 0, step = 0;
    scTimeManager* clock = scTimeManager::s_FindInstance();
    if (clock && clock->GetTurnAndStep(turn, step))
        SetLastTurnAndStep((s32)turn, (s32)step);
    else
        SetLastTurnAndStep(-1, -1);
    ApplyRights(buyable, record);
    return m_bUnlocked;
}

// Refreshes the rights first, so the answer fits the current money and conditions; called during
// this section's own refresh, it uses the flags as they stand.
bool splPsMenuCondition::IsBuildable(bool buyableToo)
{
    UpdateRights(false);
    return m_bVisible && m_bUnlocked && m_bPaid && (!buyableToo || m_bBuyable);
}

// Drops the latches along with the flags, so conditions have to be met anew. The never-built and
// news flags are left alone.
void splPsMenuCondition::ResetRights()
{
    m_iLastStep = -1;
    m_iLastTurn = -1;
    m_bVisible = false;
    m_bUnlocked = false;
    m_CurrentEntry.m_VisibleConditions.SetLatch(false);
    m_CurrentEntry.m_UnlockConditions.SetLatch(false);
    m_CurrentEntry.m_UnlockConditions.ClearFailure();
}

// Starting from a default entry means an unknown mode does not keep the conditions of the previous
// one. The first entry with the name wins.
void splPsMenuCondition::SetMode(const oxFixedString& mode)
{
    m_CurrentEntry = splConditionModeEntry();
    for (const splConditionModeEntry& entry : m_vModeEntries)
        if (entry.m_ModeName == mode)
        {
            m_CurrentEntry = entry;
            break;
        }
}

s32 splPsMenuCondition::FindModeIndex(const oxFixedString& mode) const
{
    for (u32 i = 0; i < m_vModeEntries.size(); ++i)
        if (m_vModeEntries[i].m_ModeName == mode)
            return (s32)i;
    return -1;
}

// The query also updates state: the first call that finds an enabled entity of the prototype ends
// the never-built phase and clears its news flags. Later calls return false at once, even if that
// entity is gone by then.
bool splPsMenuCondition::IsUnlockedNeverBuilt()
{
    if (!m_bNeverBuilt)
        return false;
    if (CountPlacedEntities() > 0)
    {
        m_bNeverBuilt = false;
        m_bBecameVisible = false;
        m_bBecameUnlocked = false;
        m_bJustUnlocked = false;
        return false;
    }
    return m_bBecameUnlocked;
}

// m_bBecameVisible and m_bBecameUnlocked keep their values, but IsUnlockedNeverBuilt answers false
// from here on because it tests m_bNeverBuilt first.
void splPsMenuCondition::ClearNeverBuilt()
{
    m_bNeverBuilt = false;
    m_bJustUnlocked = false;
}
