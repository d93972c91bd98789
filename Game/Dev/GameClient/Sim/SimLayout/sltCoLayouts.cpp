/*
 * Picks one layout definition for an entity and keeps the instance built from it. OnCreate gathers
 * candidate definitions, tags and a seed from the prototype; Rebuild then draws a definition with
 * that seed, compares the wanted state with the applied one and, on a difference or by force,
 * calls BuildLayout and MarkApplied. BuildLayout swaps the instance, announces the change and
 * deletes the former instance last, since listeners are handed its pointer. SetPending and SetSeed
 * only change the wanted state, so a Rebuild has to follow. Serialize restores seeds, tags and
 * flags but builds nothing; PostLoad does that afterwards.
 */
#include "sltCoLayouts.h"

#include <strings.h>

#include <cstring>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmMessenger.h"
#include "cmNotification.h"
#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxRandom.h"
#include "oxStreamIO.h"
#include "sbSimMessenger.h"
#include "sltLayoutController.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"
#include "sltLayoutTagFilter.h"
#include "sltLayoutTypeFilter.h"
#include "sltPsLayouts.h"
#include "splPsMenuCondition.h"
#include "strTrackManager.h"

namespace
{
constexpr const char* kComponentModule = "SIMLAYOUT";

// The component's CONDITIONS section, seen through the section class's set.
class sltMenuConditionAccess : public mpAggregationAccessMethod<sltCoLayouts, cePrototypeSection>
{
public:
    cePrototypeSection* GetMember(sltCoLayouts* owner) const override
    {
        // The cast keeps a null pointer null, so the result is null both without an owner and for
        // a component that has no menu condition.
        return owner ? static_cast<cePrototypeSection*>(owner->GetMenuCondition()) : nullptr;
    }
};
// A name without folder or extension that the track manager holds as a pattern.
bool IsConfiguredTrackPatternName(const oxString& name)
{
    // Without a track manager no name counts as a pattern, and OnCreate then looks up each
    // non-empty entry as a layout file. A name such as "a/b" is ruled out by its slash before the
    // manager is asked.
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    const char* text = name.c_str();
    return tracks && std::strchr(text, '/') == nullptr && std::strchr(text, '\\') == nullptr &&
           std::strchr(text, '.') == nullptr && tracks->FindPattern(text) != nullptr;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(sltCoLayouts)

void sltCoLayouts::s_FillPropertySet(mpPropertySet<sltCoLayouts>& set)
{
    set.AddVariable("Tag", &sltCoLayouts::GetTagsText, &sltCoLayouts::SetTagsText, mpEFlag_NONE, "");
    set.Aggregate(cePrototypeSection::s_GetPropertySet(), mpMakeAccessMethod<sltMenuConditionAccess>(),
                  "MenuCondition");
}

mpIterator& sltCoLayouts::GetIterator(mpIterator& out)
{
    // Without a property set, out goes back just as the caller passed it.
    if (mpPropertySet<sltCoLayouts>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* sltCoLayouts::GetProperty(const char* path)
{
    mpPropertySet<sltCoLayouts>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    if (node)
        node->GetVariable(this); // binds the node's variable to this component
    return node;
}

sltCoLayouts::sltCoLayouts() { BindPool("SLTCOLAYOUTS"); }

sltCoLayouts::~sltCoLayouts() = default;

// Only the prototype and its LAYOUTS section are required. Tags and menu condition are taken
// before that section is looked up, so they are set even when its absence makes the result false.
// A path that gives no definition is logged and skipped, and the result stays true even if no
// candidate was found.
bool sltCoLayouts::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    if (!prototype)
        return false;
    m_pMenuCondition = dynamic_cast<splPsMenuCondition*>(prototype->GetSection(E_CONDITIONS_TYPE, false));
    if (const ctTagContainer* tags = prototype->GetTagContainer())
        m_Tags.SetTags(tags->GetTags());
    const auto* section = dynamic_cast<const sltPsLayouts*>(prototype->GetSection(E_SECTION_TYPE, false));
    if (!section)
        return false;
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    for (const oxString& path : section->GetLayoutFiles())
    {
        if (path.IsEmpty())
            continue;
        // A configured track pattern's name is the layout of a line's sections.
        if (IsConfiguredTrackPatternName(path))
            continue;
        if (sltLayoutDefinition* definition = manager ? manager->GetLayout(path.c_str()) : nullptr)
            m_vpCandidates.push_back(definition);
        else
            OX_ERROR(kComponentModule, "[sltCoLayouts] : can't get layout : \"%s\" in prototype : \"%s\"", path.c_str(),
                     prototype->GetFilename().c_str());
    }
    // Both seeds start equal. SetSeed later changes only m_uSeed, so m_uInitialSeed keeps the
    // value drawn here until a load replaces both.
    m_uSeed = m_uInitialSeed = manager ? manager->GetRandom() : 0u;
    return true;
}

bool sltCoLayouts::OnDestroy()
{
    // The member is cleared before the broadcast, so a listener finds no current instance here
    // while the former one is still alive as the notification's data. Deleting it first would hand
    // listeners a dangling pointer. Unlike in AnnounceLayout, no simulation message follows.
    sltLayoutInstance* old = m_pInstance;
    m_pInstance = nullptr;
    // The layout's displays (its decorations) go with it: notification 8 with no current layout.
    if (old)
    {
        sltCoLayouts* const outer = s_SetAnnouncing(this);
        cmNotification::SendAll(255, E_LAYOUT_CHANGED, 0, old);
        s_SetAnnouncing(outer);
    }
    DeleteInstance(old);
    m_vpCandidates.clear();
    return true;
}

void sltCoLayouts::SetPending(bool pending)
{
    if (m_bPending == pending)
        return;
    // The flag is stored before the manager is told, so OnPendingChanged already finds the new
    // value. A component with key 0 was never listed and reports to nobody. Nothing is rebuilt
    // here; IsDirty sees the difference from m_bAppliedPending at the next Rebuild.
    m_bPending = pending;
    if (m_uListKey != 0)
        if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
            manager->OnPendingChanged(*this);
}

// Does not touch m_pInstance. A caller passing the current instance has to clear or replace the
// member first, as OnDestroy and BuildLayout do, or it would keep pointing at freed memory.
void sltCoLayouts::DeleteInstance(sltLayoutInstance* instance) const
{
    if (!instance)
        return;
    instance->Clear();
    delete instance;
}

void sltCoLayouts::PostLoad(cbSave*)
{
    const sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    const sltLayoutController* controller = manager ? manager->GetController() : nullptr;
    // The controller completes only the layouts of entities in service; any other (a
    // plot, a building under construction) is built in full now, as it stood before
    // the save, rather than keep a quick build for as long as it is not in service.
    SetPending(controller && controller->IsProcessingEnabled() && sltLayoutController::s_IsInService(GetEntity()));
    // The pending flag has to be set before this call, because ApplyTypeFilter reads it to choose
    // the types left out. While no instance exists IsDirty is true, so the first build needs no
    // force.
    Rebuild(false);
}

u32 sltCoLayouts::GetSeedDraw()
{
    // The known flag is needed because seed 0 is valid: in a new component m_uDrawSeed and m_uSeed
    // are both 0, and comparing them alone would return the undrawn 0. Comparing the seeds notices
    // changes made by SetSeed or by loading.
    if (!m_bSeedDrawKnown || m_uDrawSeed != m_uSeed)
    {
        m_uSeedDraw = oxRandom::s_FirstDraw(m_uSeed);
        m_uDrawSeed = m_uSeed;
        m_bSeedDrawKnown = true;
    }
    return m_uSeedDraw;
}

void sltCoLayouts::SearchCandidates(oxVector<sltLayoutDefinition*>& candidates, bool bestOnly)
{
    // The caller's list is handed over by reference and narrowed in place; without a manager it
    // stays unfiltered.
    if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
        manager->Search(candidates, GetTags(false), bestOnly);
}

// A given definition is taken as it is, even if it is no candidate. Otherwise the candidates are
// narrowed by the tag search and the seed's draw picks one: a draw of 17 with 5 definitions left
// gives 17 % 5 = index 2. The same seed can therefore lead to another layout once tags or
// candidates change the list. With nothing left the choice is null, and BuildLayout then builds no
// layout.
sltLayoutDefinition* sltCoLayouts::ChooseDefinition(sltLayoutDefinition* definition)
{
    sltLayoutDefinition* choice = definition;
    if (!choice)
    {
        sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
        sltLayoutController* controller = manager ? manager->GetController() : nullptr;
        oxVector<sltLayoutDefinition*> own;
        oxVector<sltLayoutDefinition*>& list = controller ? controller->TakeScratchCandidates() : own;
        // This copies the candidates over whatever the scratch list held. Searching m_vpCandidates
        // itself would lose the rejected definitions for later rebuilds with other tags.
        list = m_vpCandidates;
        SearchCandidates(list, false);
        if (!list.empty() && manager)
            choice = list[GetSeedDraw() % (u32)list.size()];
        else if (!m_vpCandidates.empty())
            OX_ERROR(kComponentModule, "[sltCoLayouts] : Definition Filter failed.");
    }
    m_Placement.m_pDefinition = choice;
    return choice;
}

void sltCoLayouts::Rebuild(bool force)
{
    // Without the layout subsystem nothing can be chosen or built.
    if (!sltLayoutManager::s_FindInstance())
        return;
    // The choice comes first because IsDirty compares the chosen definition with the applied one.
    // After a failed instantiation there is no instance, so IsDirty stays true and the next
    // unforced call tries again.
    ChooseDefinition(nullptr);
    if (IsDirty() || force)
    {
        BuildLayout();
        MarkApplied();
    }
}

void sltCoLayouts::SetDefinition(sltLayoutDefinition* definition)
{
    if (!sltLayoutManager::s_FindInstance())
        return;
    // Null cannot go through ChooseDefinition, which takes it as a request to draw a candidate. A
    // definition set here lasts until the next Rebuild, which draws again.
    if (definition)
        ChooseDefinition(definition);
    else
        m_Placement.m_pDefinition = nullptr;
    BuildLayout();
    MarkApplied();
}

bool sltCoLayouts::s_IsSamePlacement(const sltLayoutPlacement& a, const sltLayoutPlacement& b)
{
    auto same = [](const P3f& p, const P3f& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    // Floats are compared exactly, so the smallest move counts as a change. Row 1 of the
    // orientation is left out, and a difference there alone does not make the component dirty.
    return a.m_pDefinition == b.m_pDefinition && a.m_iKey == b.m_iKey && same(a.m_Position, b.m_Position) &&
           same(a.m_aOrientation[0], b.m_aOrientation[0]) && same(a.m_aOrientation[2], b.m_aOrientation[2]);
}

bool sltCoLayouts::IsDirty() const
{
    // The preview furniture switch is not among these terms, so a change of that switch alone
    // needs a forced Rebuild to show.
    return !m_pInstance || m_bPending != m_bAppliedPending || !s_IsSamePlacement(m_Placement, m_AppliedPlacement) ||
           m_Tags.GetTags() != m_AppliedTags.GetTags();
}

void sltCoLayouts::MarkApplied()
{
    // These copies cover each value that IsDirty compares; a new term there needs its copy here,
    // or the component would stay dirty after a build.
    m_bAppliedPending = m_bPending;
    m_AppliedPlacement.m_Position = m_Placement.m_Position;
    for (u32 i = 0; i < 3; ++i)
        m_AppliedPlacement.m_aOrientation[i] = m_Placement.m_aOrientation[i];
    m_AppliedPlacement.m_pDefinition = m_Placement.m_pDefinition;
    m_AppliedPlacement.m_iKey = m_Placement.m_iKey;
    m_AppliedTags.SetTags(m_Tags.GetTags());
}

void sltCoLayouts::ApplyTypeFilter(sltLayoutInstance& instance) const
{
    const sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    if (!manager)
        return;
    sltLayoutTypeFilter types(sltELayoutTypeFilterMode_EXCLUDE, m_bPending || m_bPreviewWithoutFurniture
                                                                    ? manager->GetFilterTypes()
                                                                    : manager->GetExcludeTypes());
    instance.FilterBindings(types);
}

void sltCoLayouts::AnnounceLayout(sltLayoutInstance* old)
{
    // A nested announcement (a listener rebuilding another layout) restores the outer one.
    sltCoLayouts* const outer = s_SetAnnouncing(this);
    // By now m_pInstance holds the new instance or null, and old is still alive. The simulation
    // message goes out after the broadcast, once the former announcer has been put back.
    cmNotification::SendAll(255, E_LAYOUT_CHANGED, 0, old);
    s_SetAnnouncing(outer);
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(E_LAYOUT_CHANGED, GetEntity()));
}

void sltCoLayouts::BuildLayout()
{
    sltLayoutInstance* old = m_pInstance;
    // Until the new instance is complete the member is null, so code called meanwhile cannot reach
    // a half-filtered layout through it. If Instantiate fails it stays null, and the change is
    // announced all the same.
    m_pInstance = nullptr;
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    if (m_Placement.m_pDefinition && manager)
    {
        auto* instance = new sltLayoutInstance();
        if (instance->Instantiate(GetEntity(), m_Placement.m_pDefinition))
        {
            ApplyTypeFilter(*instance);
            sltLayoutController* controller = manager->GetController();
            sltLayoutTagFilter own;
            sltLayoutTagFilter& tags = controller ? controller->TakeScratchTagFilter() : own;
            tags.GetRequest().reserve(m_Tags.GetTags().size());
            for (ctTag* tag : m_Tags.GetTags())
                tags.GetRequest().push_back(ctTagRequest(tag, ctTagRequest::ctETagMode_OPTIONAL, false));
            instance->FilterBindings(tags);
            // The instance is stored only after the type filter and the tag filter have both run
            // on its bindings.
            m_pInstance = instance;
        }
        else
            DeleteInstance(instance);
    }
    AnnounceLayout(old);
    DeleteInstance(old);
}

void sltCoLayouts::SetTags(const ctTagContainer& tags, bool rebuild, bool merge)
{
    if (!merge)
        m_Tags.SetTags(tags.GetTags());
    else
    {
        oxVector<ctTag*> work = m_Tags.GetTags();
        for (ctTag* tag : tags.GetTags())
        {
            if (!tag)
                continue;
            bool settled = false;
            // The search runs from the last held tag down and stops at the first match. With A and
            // B1 held and a new tag B2 under B1's parent, i = 1 finds the sibling and the list
            // becomes A, B2. The list changes as the outer loop goes on, so a further sibling B3
            // in the same call replaces B2. Tags without a parent never count as siblings, so two
            // of them can stay side by side.
            for (size_t i = work.size(); i-- > 0 && !settled;)
            {
                ctTag* held = work[i];
                if (held == tag || ctTag::IsDescendantOf(tag, held))
                    settled = true;
                else if (held && held->GetParent() && held->GetParent() == tag->GetParent())
                {
                    work[i] = tag;
                    settled = true;
                }
            }
            if (!settled)
                work.push_back(tag);
        }
        m_Tags.SetTags(work);
    }
    // Without rebuild the new tags wait for the next Rebuild, where IsDirty notices them.
    if (rebuild)
        Rebuild(true);
}

oxString sltCoLayouts::GetTagsText() const { return oxString(m_Tags.GetTagsText().c_str()); }

void sltCoLayouts::SetTagsText(const oxString& text)
{
    // The texts are compared, not the tags: the held tags written in another order count as a
    // change and force a build.
    const oxString current = GetTagsText();
    if (strcasecmp(text.c_str(), current.c_str()) == 0)
        return;
    m_Tags.SetTagsFromText(text.c_str());
    Rebuild(true);
}

void sltCoLayouts::Update(bool force)
{
    // Requests are counted, including those that end up building nothing.
    ++m_uUpdateCount;
    Rebuild(force);
}

void sltCoLayouts::ResetDefinition()
{
    ++m_uResetCount;
    // SetDefinition returns at once without a manager and would leave the chosen definition in
    // place. DropLayouts clears that pointer but leaves the instance alone.
    if (sltLayoutManager::s_FindInstance())
        SetDefinition(nullptr);
    else
        DropLayouts();
}

bool sltCoLayouts::s_SerializeTagContainer(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk,
                                           ctTagContainer& tags, bool pointerTags, const char* owner)
{
    if (!pointerTags)
        return tags.Serialize(stream);
    // The count is checked against the chunk's end as it is read: a save streamed out
    // of a pack can neither tell its length nor step back over bytes it has read.
    return tags.SerializeTags(
        stream, save, [](void* context) { return static_cast<cbSerializeTag*>(context)->GetBytesLeft(); }, &chunk,
        owner);
}

bool sltCoLayouts::SerializeSeedsAndTags(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk, bool pointerTags)
{
    // Seeds first, then tags, is the stored order in both directions. The second seed is streamed
    // even if the first failed, the tags only if both succeeded.
    bool ok = stream.SerializeU32(m_uSeed) == 1;
    ok = stream.SerializeU32(m_uInitialSeed) == 1 && ok;
    return ok && s_SerializeTagContainer(stream, save, chunk, m_Tags, pointerTags, "sltCoLayouts");
}

bool sltCoLayouts::SerializePendingFlags(oxStreamIO& stream, bool present)
{
    u8 pending = m_bPending ? 1 : 0;
    u8 appliedPending = m_bAppliedPending ? 1 : 0;
    bool ok = true;
    if (present)
    {
        ok = stream.SerializeU8(pending) == 1;
        ok = ok && stream.SerializeU8(appliedPending) == 1;
    }
    else
        pending = appliedPending = 0;
    if (stream.IsLoading())
    {
        // SetPending lets the manager of a listed component hear of a loaded change, while the
        // applied flag goes straight into its member.
        SetPending(pending != 0);
        m_bAppliedPending = appliedPending != 0;
    }
    return ok;
}

bool sltCoLayouts::Serialize(oxStreamIO& stream, cbSave* save)
{
    // A save of version 12 succeeds here without a byte being read, and the component keeps the
    // seeds and tags it already has; from version 13 on a chunk is expected.
    if (!save || save->GetVersion() <= E_LAST_SILENT_SAVE)
        return true;
    cbSerializeTag chunk(stream, E_CHUNK_VERSION);
    if (!chunk.IsValid())
        return false;
    // A version 1 chunk holds the tags in property form and both flags. Version 0 has no flags, so
    // both become false on loading.
    bool ok = SerializeSeedsAndTags(stream, *save, chunk, chunk.GetVersion() >= 2);
    ok = ok && SerializePendingFlags(stream, chunk.GetVersion() >= 1);
    if (stream.IsLoading() && !ok)
        OX_ERROR(kComponentModule, "sltCoLayouts: the layouts chunk ends early");
    return ok;
}
