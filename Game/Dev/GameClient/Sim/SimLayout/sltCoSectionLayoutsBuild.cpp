// The choice and the builds of the section layouts component.
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sltCoSectionLayouts.h"
#include "sltCollisionBoxFilter.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"
#include "sltPsLayouts.h"
#include "sltSectionTagsFilter.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurfaceOperation.h"
#include "stCoTransportLine.h"
#include "strTrackManager.h"
#include "stTransportSection.h"

namespace
{
// A placement of the definition at that height, upright, with that key.
sltLayoutPlacement SectionPlacementAt(sltLayoutDefinition* definition, f32 height, s32 key)
{
    sltLayoutPlacement placement;
    placement.m_Position = P3f(0.0f, 0.0f, height);
    placement.m_pDefinition = definition;
    // The key tells the placements of one line section apart: ChooseLineSection gives 0 to the
    // section's own layout and 1 to that of its foundation.
    placement.m_iKey = key;
    return placement;
}
} // namespace

stCoTransportLine* sltCoSectionLayouts::GetTransportLine() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(E_TRANSPORT_LINE_TYPE)) : nullptr;
}

ssfCoSurfacePosition* sltCoSectionLayouts::GetSurfacePosition() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(E_SURFACE_POSITION_TYPE)) : nullptr;
}

u32 sltCoSectionLayouts::GetSectionCount() const
{
    // A line settles the count alone; a surface is looked at only when the entity has no line.
    if (const stCoTransportLine* line = GetTransportLine())
        return line->GetSectionCount(false);
    ssfCoSurfacePosition* position = GetSurfacePosition();
    if (!position)
        return 0;
    s64 largest = 0;
    // Operations may leave gaps, so the largest end counts, not the number of operations: one at 0
    // spanning 4 and one at 10 spanning 2 give 12 sections. A negative start or an empty span adds
    // nothing.
    for (const ssfSurfaceOperation* operation : position->GetSurfaces())
        if (operation && operation->GetIndex() >= 0 && operation->GetIndexCount() > 0)
        {
            // Both values are widened before the addition, so that a large start plus a large span
            // cannot overflow 32 bits.
            const s64 end = (s64)operation->GetIndex() + (s64)operation->GetIndexCount();
            largest = end > largest ? end : largest;
        }
    return largest > 0xFFFFFFFFll ? 0xFFFFFFFFu : (u32)largest;
}

bool sltCoSectionLayouts::IsAvailable() const
{
    const stCoTransportLine* line = GetTransportLine();
    // An entity without a line, such as a surface, counts as available.
    return !line || !line->IsFlagged();
}

void sltCoSectionLayouts::SearchSectionCandidates(oxVector<sltLayoutDefinition*>& candidates, u32 index, bool bestOnly)
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    if (!manager)
        return;
    // The search uses the current tags, not the applied ones, so it sees changes that are not
    // built yet. Without a manager the list stays as the caller filled it.
    m_SearchTags.SetTags(GetSectionTags(index, true, false));
    manager->Search(candidates, m_SearchTags, bestOnly);
}

sltLayoutDefinition* sltCoSectionLayouts::GetPatternLayout() const
{
    ceEntity* entity = GetEntity();
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const auto* layouts =
        prototype ? dynamic_cast<const sltPsLayouts*>(prototype->GetSection(E_SECTION_TYPE, false)) : nullptr;
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    if (!layouts || !tracks || layouts->GetLayoutFiles().empty())
        return nullptr;
    return tracks->GetPatternLayout(layouts->GetLayoutFiles()[0].c_str());
}

bool sltCoSectionLayouts::ChooseLineSection(u32 index, sltLayoutDefinition* definition,
                                            oxVector<sltLayoutPlacement>& out, bool& tried)
{
    const stCoTransportLine* line = GetTransportLine();
    const stTransportSection* record = line ? line->GetSection(index) : nullptr;
    // An active line section makes the line's answer final. For a missing or inactive one tried
    // stays false, and ChooseSectionDefinitions turns to the surface instead.
    tried = record && record->IsActive();
    if (!tried)
        return false;
    // A section whose layout start is not zero is handled but gets no placement here: true with
    // nothing added to the list.
    if (record->GetLayoutStart() != 0.0f)
        return true;
    if (definition)
    {
        // The layout is lowered by its plug height, so a plug height of 0.5 places it at z = -0.5.
        // A given definition also skips the tag search and the foundation.
        out.push_back(SectionPlacementAt(definition, -definition->GetPlugHeight(), 0));
        return true;
    }
    // Shared with the foundation's placement below, which therefore sits at the same height as the
    // section's layout. It stays 0 when the first choice is null or the pattern layout is used.
    f32 height = 0.0f;
    m_vSearchList = GetCandidates();
    SearchSectionCandidates(m_vSearchList, index, true);
    // A null first choice (an unreadable file) places nothing; no choice at all takes the
    // layout of the configured track pattern the prototype names first, if any.
    if (!m_vSearchList.empty() && m_vSearchList[0])
    {
        height = -m_vSearchList[0]->GetPlugHeight();
        out.push_back(SectionPlacementAt(m_vSearchList[0], height, 0));
    }
    else if (m_vSearchList.empty())
        if (sltLayoutDefinition* named = GetPatternLayout())
            out.push_back(SectionPlacementAt(named, 0.0f, 0));
    ceEntityPrototype* foundation = record->GetFoundation().m_pPrototype;
    const auto* layouts =
        foundation ? dynamic_cast<const sltPsLayouts*>(foundation->GetSection(E_SECTION_TYPE, false)) : nullptr;
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    if (layouts && manager)
    {
        // The scratch list can be used again because the first placement is already in out. An
        // empty path goes in as a null entry, and a null in first place after the search adds no
        // foundation layout.
        m_vSearchList.clear();
        for (const oxString& path : layouts->GetLayoutFiles())
            m_vSearchList.push_back(path.IsEmpty() ? nullptr : manager->GetLayout(path.c_str()));
        SearchSectionCandidates(m_vSearchList, index, true);
        if (!m_vSearchList.empty() && m_vSearchList[0])
            out.push_back(SectionPlacementAt(m_vSearchList[0], height, 1));
    }
    return true;
}

bool sltCoSectionLayouts::ChooseSurfaceSection(u32 index, sltLayoutDefinition* definition,
                                               oxVector<sltLayoutPlacement>& out)
{
    ssfCoSurfacePosition* position = GetSurfacePosition();
    // The lookup takes a signed index, so anything above 0x7FFFFFFF is refused before the cast
    // could make it negative.
    ssfSurfaceOperation* operation =
        position && index <= 0x7FFFFFFFu ? position->FindSurfaceByIndex((s32)index) : nullptr;
    if (!operation)
        return false;
    sltLayoutDefinition* choice = definition;
    if (!choice)
    {
        m_vSearchList = GetCandidates();
        // All matches are asked for, not just the best, so that the operation still has a list to
        // filter by its own rules.
        SearchSectionCandidates(m_vSearchList, index, false);
        operation->FilterCandidates(m_vSearchList, *position);
        choice = m_vSearchList.empty() ? nullptr : m_vSearchList[0];
    }
    // The choice may be null here, and the operation decides on that too. The definition only
    // settles acceptance; the placements themselves come from the operation.
    if (!operation->AcceptsDefinition(choice))
        return false;
    operation->GetPlacements(*position, out);
    return true;
}

bool sltCoSectionLayouts::ChooseSectionDefinitions(u32 index, sltLayoutDefinition* definition,
                                                   oxVector<sltLayoutPlacement>& out)
{
    bool tried = false;
    const bool placed = ChooseLineSection(index, definition, out, tried);
    // Testing placed alone would not do: tried says whose answer counts, so an active line section
    // never falls through to the surface.
    return tried ? placed : ChooseSurfaceSection(index, definition, out);
}

void sltCoSectionLayouts::Refresh(bool force)
{
    (void)force;
    const stCoTransportLine* line = GetTransportLine();
    if (!line)
        return;
    // Looked up once, as the pattern comes from the prototype and is the same for every section.
    sltLayoutDefinition* named = GetPatternLayout();
    const u32 count = line->GetSectionCount(false);
    for (u32 i = 0; i < count; ++i)
    {
        m_vChosenPlacements.clear();
        ChooseSectionDefinitions(i, nullptr, m_vChosenPlacements);
        if (m_vChosenPlacements.empty() && named)
            m_vChosenPlacements.push_back(SectionPlacementAt(named, 0.0f, 0));
        SetSectionPlacements(m_vChosenPlacements, i, false);
    }
}

bool sltCoSectionLayouts::UpdateSection(u32 index, sltLayoutDefinition* definition)
{
    oxVector<sltLayoutPlacement> list;
    // A section for which nothing could be chosen keeps the placements it has.
    if (!ChooseSectionDefinitions(index, definition, list))
        return false;
    // The present placements are collected after the new choice has succeeded. SetDefinition
    // empties the section before it calls this, so no old placement is carried over there.
    CollectSectionPlacements(index, list);
    SetSectionPlacements(list, index, false);
    return true;
}

bool sltCoSectionLayouts::NeedsNewChoice(u32 index, sltLayoutDefinition* definition, oxVector<sltLayoutPlacement>& out)
{
    // The choice is made before any comparison, so out already holds the new placements whichever
    // test below answers true. Off an available entity out stays empty, and a section that still
    // has placements then counts as changed.
    m_vOldPlacements.clear();
    CollectSectionPlacements(index, m_vOldPlacements);
    out.clear();
    // A preview line gets no section layouts.
    if (IsAvailable())
        ChooseSectionDefinitions(index, definition, out);
    // A switch of the pending state makes every section count as changed, even with equal tags and
    // placements.
    if (IsPending() != IsAppliedPending())
        return true;
    // Copied, because GetSectionTags returns a reference and the second call may refill the list
    // behind it.
    m_vCompareTags = GetSectionTags(index, true, false);
    if (m_vCompareTags != GetSectionTags(index, true, true))
        return true;
    if (m_vOldPlacements.size() != out.size())
        return true;
    // The placements are compared without regard to order, each new one matching one old one at
    // most. Old A, A against new A, B: the first A takes slot 0, the second finds no free match,
    // and the section has changed.
    std::vector<bool> matched(out.size(), false);
    for (const sltLayoutPlacement& old : m_vOldPlacements)
    {
        bool found = false;
        for (size_t j = 0; j < out.size() && !found; ++j)
            if (!matched[j] && s_IsSamePlacement(old, out[j]))
                matched[j] = found = true;
        if (!found)
            return true;
    }
    return false;
}

sltLayoutDefinition* sltCoSectionLayouts::ChooseDefinition(sltLayoutDefinition* definition)
{
    // The changed list describes one round of choices; BuildLayout reads it later to know which
    // placements to instantiate again.
    m_vChangedSectionPlacements.clear();
    ssfCoSurfacePosition* position = GetSurfacePosition();
    m_bHasSurface = position != nullptr;
    // Done before the loop, since every section's choice asks this same position component for its
    // operation.
    if (position)
        position->Invalidate();
    const u32 count = GetSectionCount();
    for (u32 i = 0; i < count; ++i)
        if (NeedsNewChoice(i, definition, m_vChosenPlacements))
        {
            for (const sltLayoutPlacement& placement : m_vChosenPlacements)
            {
                // Each placement is stored with its section index, because the list mixes the
                // placements of all changed sections.
                sltSectionPlacement changed;
                changed.m_iSectionIndex = (s32)i;
                changed.m_Placement = placement;
                m_vChangedSectionPlacements.push_back(changed);
            }
            SetSectionPlacements(m_vChosenPlacements, i, false);
        }
    return definition;
}

void sltCoSectionLayouts::SetDefinition(sltLayoutDefinition* definition)
{
    // Without a manager nothing is touched, neither the tables nor the present instance.
    if (!sltLayoutManager::s_FindInstance())
        return;
    m_bHasSurface = GetSurfacePosition() != nullptr;
    if (definition)
    {
        const oxVector<sltLayoutPlacement> none;
        const u32 count = GetSectionCount();
        for (u32 i = 0; i < count; ++i)
        {
            // Emptied first, so that a section for which UpdateSection finds no placement ends up
            // empty instead of keeping its old layout.
            SetSectionPlacements(none, i, false);
            UpdateSection(i, definition);
        }
    }
    else
    {
        // The tags go as well as the placements. MarkApplied, at the end of RebuildSections, grows
        // the tag table back to the section count with empty containers.
        m_vSectionTags.clear();
        m_vSectionPlacements.clear();
        m_vChangedSectionPlacements.clear();
        m_vLegacySectionTags.clear();
    }
    RebuildSections();
}

bool sltCoSectionLayouts::HasLostSections() const
{
    const u32 count = GetSectionCount();
    // The unsigned cast catches unset indices with the same test: with 8 sections, -1 becomes
    // 4294967295 and is lost, as is 8, while 7 stays.
    for (const sltSectionPlacement& placement : m_vSectionPlacements)
        if ((u32)placement.m_iSectionIndex >= count)
            return true;
    return false;
}

bool sltCoSectionLayouts::IsDirty() const
{
    // A line that got shorter may leave nothing in the changed list, so lost sections are tested
    // separately.
    return sltCoLayouts::IsDirty() || !m_vChangedSectionPlacements.empty() || HasLostSections();
}

void sltCoSectionLayouts::DropLostSections()
{
    const u32 count = GetSectionCount();
    // Running backwards keeps the indices still to be visited right after an erase; the loop also
    // ends cleanly on an empty table.
    for (size_t i = m_vSectionPlacements.size(); i-- > 0;)
        if ((u32)m_vSectionPlacements[i].m_iSectionIndex >= count)
            m_vSectionPlacements.erase(m_vSectionPlacements.begin() + (std::ptrdiff_t)i);
}

void sltCoSectionLayouts::MarkApplied()
{
    sltCoLayouts::MarkApplied();
    DropLostSections();
    // The resize comes before the copy, so that both tables hold one container per section.
    // NeedsNewChoice later compares the current tags with this applied state.
    m_vSectionTags.resize(GetSectionCount());
    m_vAppliedSectionTags = m_vSectionTags;
}

void sltCoSectionLayouts::ApplySectionFilters(sltLayoutInstance& instance)
{
    ApplyTypeFilter(instance);
    // The flag is the one ChooseDefinition or SetDefinition stored last, so one of them has to run
    // before the build for the box test to follow the entity's present state.
    if (m_bHasSurface)
    {
        sltCollisionBoxFilter boxes;
        boxes.SetEntityFromComponent(this);
        boxes.AddType(sltELayoutEntryType_SUBLAYOUT);
        boxes.AddType(sltELayoutEntryType_FURNITURE);
        boxes.AddType(sltELayoutEntryType_TREE);
        instance.FilterBindings(boxes);
    }
    sltSectionTagsFilter sections;
    sections.SetComponent(this);
    instance.FilterBindings(sections);
}

void sltCoSectionLayouts::RebuildSections()
{
    // The old instance is only detached here. AnnounceLayout still receives it, so it is deleted
    // after that call.
    sltLayoutInstance* old = GetLayoutInstance();
    SetLayoutInstance(nullptr);
    // Placements of lost sections are never instantiated.
    DropLostSections();
    // With no placements left the component stays without an instance, and the announcement tells
    // only of the old one.
    if (!m_vSectionPlacements.empty())
    {
        auto* instance = new sltLayoutInstance();
        SetLayoutInstance(instance);
        if (instance->InstantiateSections(GetEntity(), m_vSectionPlacements))
            ApplySectionFilters(*instance);
    }
    AnnounceLayout(old);
    DeleteInstance(old);
    MarkApplied();
}

void sltCoSectionLayouts::BuildLayout()
{
    sltLayoutInstance* old = GetLayoutInstance();
    if (!old)
    {
        RebuildSections();
        return;
    }
    // Sections the entity lost leave the instance with the transfer.
    const bool lost = HasLostSections();
    // With nothing changed and nothing lost the present instance stays in use.
    if (m_vChangedSectionPlacements.empty() && !lost)
    {
        AnnounceLayout(nullptr);
        return;
    }
    DropLostSections();
    auto* instance = new sltLayoutInstance();
    // The new instance takes over the unchanged sections and instantiates the changed ones; the
    // section count tells it which sections still exist.
    if (old->TransferSections(GetEntity(), m_vChangedSectionPlacements, *instance, GetSectionCount()))
    {
        ApplySectionFilters(*instance);
        SetLayoutInstance(instance);
        AnnounceLayout(old);
    }
    else
    {
        // After a failed transfer the component holds no instance, so the next BuildLayout takes
        // the full path through RebuildSections.
        DeleteInstance(instance);
        SetLayoutInstance(nullptr);
    }
    DeleteInstance(old);
}
