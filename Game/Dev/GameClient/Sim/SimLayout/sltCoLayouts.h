#pragma once
// The layouts component of a building or junction: its candidate layout files
// (from the prototype's LAYOUTS section), the tags its layout must match, and
// the layout built from the definition drawn among the candidates that the tag
// search accepts, reproducibly from the component's saved seed.
#include "ceComponent.h"
#include "ctTagContainer.h"
#include "oxString.h"
#include "oxVector.h"
#include "sltLayoutPlacement.h"

class cbSerializeTag;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class sltLayoutDefinition;
class sltLayoutInstance;
class splPsMenuCondition;

// The ground heights a layout gives: whether it gives any, how far its ground
// lies below the entity's level, and its extent above and below that ground.
struct sltLayoutHeightData
{
    bool m_bPresent = false;
    f32 m_fHeightOffset = 0.0f;
    f32 m_afExtent[2] = {0.0f, 0.0f};
};

class sltCoLayouts : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 18,   // SLTCOLAYOUTS
        E_SECTION_TYPE = 8,      // LAYOUTS
        E_CONDITIONS_TYPE = 29,  // CONDITIONS
        E_CHUNK_VERSION = 2,     // of the save chunk
        E_LAYOUT_CHANGED = 8,    // notification and simulation message type of a new layout
        E_LAST_SILENT_SAVE = 12, // saves up to this version hold nothing of the component
    };

    sltCoLayouts();
    ~sltCoLayouts() override;

    // The class set: "Tag" (the tags text through GetTagsText and SetTagsText)
    // and "MenuCondition" (the set of the prototype's CONDITIONS section).
    static mpPropertySet<sltCoLayouts>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<sltCoLayouts>& set);
    static mpPropertySet<sltCoLayouts>* ms_pPropertySet;
    mpIterator& GetIterator(mpIterator& out) override;
    // The variable at that path, bound to this component; null when none.
    mpProperty* GetProperty(const char* path) override;

    // Candidates, tags, menu condition and seeds from the prototype; false
    // without LAYOUTS section. Nothing is built here.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The instance is cleared and deleted, the candidates dropped.
    bool OnDestroy() override;
    // After a saved city was read: pending as the controller processes, then rebuilt.
    void PostLoad(cbSave* save) override;
    // Seeds, tags and pending state (chunk version 2); nothing for saves of
    // version 12 or lower. Bad chunks are logged and fail.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Chooses again (same seed, same draw) and builds when something changed or when forced.
    virtual void Rebuild(bool force);
    // Builds that definition (null: no layout).
    virtual void SetDefinition(sltLayoutDefinition* definition);
    virtual bool IsDirty() const;
    virtual void MarkApplied();
    // Instantiates the placement's definition, filters it, announces the change
    // (notification 8, then message 8), then deletes the former instance.
    virtual void BuildLayout();
    // The given definition, else one drawn among the searched candidates.
    virtual sltLayoutDefinition* ChooseDefinition(sltLayoutDefinition* definition);
    virtual sltLayoutInstance* GetLayoutInstance() const { return m_pInstance; }
    // Merge: each tag that neither is held nor lies above a held tag replaces
    // the last held tag of its group, or is appended.
    virtual void SetTags(const ctTagContainer& tags, bool rebuild, bool merge);
    virtual const ctTagContainer& GetTags(bool applied) const { return applied ? m_AppliedTags : m_Tags; }
    virtual const oxVector<sltLayoutDefinition*>& GetCandidates() const { return m_vpCandidates; }
    oxVector<sltLayoutDefinition*>& GetCandidates() { return m_vpCandidates; }
    virtual oxString GetTagsText() const;
    // A text that differs (without regard to case) sets the tags and forces a rebuild.
    virtual void SetTagsText(const oxString& text);
    // A change is told to the layout manager that lists the component.
    virtual void SetPending(bool pending);
    virtual bool IsPending() const { return m_bPending; }
    // The zone previews' furniture switch: while set, builds leave out what a
    // pending quick build leaves out (the layout manager's filter types, trees
    // and furniture among them). False at construction; not stored.
    void SetPreviewWithoutFurniture(bool on) { m_bPreviewWithoutFurniture = on; }
    bool IsPreviewWithoutFurniture() const { return m_bPreviewWithoutFurniture; }
    virtual bool IsAvailable() const { return true; }
    // The layout manager's search over the list with the component's tags.
    virtual void SearchCandidates(oxVector<sltLayoutDefinition*>& candidates, bool bestOnly);

    const sltLayoutHeightData& GetHeightData() const { return m_HeightData; }
    void SetHeightData(const sltLayoutHeightData& data) { m_HeightData = data; }

    u32 GetSeed() const { return m_uSeed; }
    u32 GetInitialSeed() const { return m_uInitialSeed; }
    void SetSeed(u32 seed) { m_uSeed = seed; }
    const sltLayoutPlacement& GetPlacement() const { return m_Placement; }
    splPsMenuCondition* GetMenuCondition() const { return m_pMenuCondition; }
    void AddCandidate(sltLayoutDefinition* definition) { GetCandidates().push_back(definition); }
    // Placements compare equal on definition, key, position and the first and third rows.
    static bool s_IsSamePlacement(const sltLayoutPlacement& a, const sltLayoutPlacement& b);

    // The component whose layout change is being broadcast (notification 8 carries the former
    // instance as its data); null outside that broadcast.
    static sltCoLayouts* s_GetAnnouncing() { return ms_pAnnouncing; }

    // The chosen definition.
    sltLayoutDefinition* GetCurrentLayout() const { return m_Placement.m_pDefinition; }
    // Sets the chosen definition without building (the layout manager keeps it).
    void SetCurrentLayout(sltLayoutDefinition* layout) { m_Placement.m_pDefinition = layout; }
    // Before the entity is refreshed from edited layouts.
    void DropLayouts() { m_Placement.m_pDefinition = nullptr; }
    // The tags the layout choice matches.
    const ctTagContainer& GetTagFilter() const { return m_Tags; }
    // A layout update request: Rebuild.
    void Update(bool force);
    // Drops the layout: SetDefinition(null).
    void ResetDefinition();
    // The plot shows its empty-plot layout.
    void SetEmptyPlot(bool empty) { m_bEmptyPlot = empty; }
    bool IsEmptyPlot() const { return m_bEmptyPlot; }
    // The component's place key in the layout manager's list (0: never listed); the keys
    // grow along the list, and each listing takes a new one.
    u64 GetListKey() const { return m_uListKey; }
    void SetListKey(u64 key) { m_uListKey = key; }
    // A new place key, above every one given before.
    static u64 s_NextListKey() { return ++ms_uLastListKey; }
    static u64 s_LastListKey() { return ms_uLastListKey; }
    // Layout update requests and definition resets so far.
    u32 GetUpdateCount() const { return m_uUpdateCount; }
    u32 GetResetCount() const { return m_uResetCount; }

protected:
    // Makes that component the one being announced; the former one is returned.
    static sltCoLayouts* s_SetAnnouncing(sltCoLayouts* layouts)
    {
        sltCoLayouts* const outer = ms_pAnnouncing;
        ms_pAnnouncing = layouts;
        return outer;
    }
    // For components that choose, build and save in their own way.
    void SetLayoutInstance(sltLayoutInstance* instance) { m_pInstance = instance; }
    bool IsAppliedPending() const { return m_bAppliedPending; }
    // Clears and deletes the instance (nothing for null).
    void DeleteInstance(sltLayoutInstance* instance) const;
    // The entry-type filter of the builds (EXCLUDE the manager's FilterTypes
    // while pending, else its ExcludeTypes).
    void ApplyTypeFilter(sltLayoutInstance& instance) const;
    // Notification 8 with old as data, then message 8 with the entity.
    void AnnounceLayout(sltLayoutInstance* old);
    // The two seeds, then the tags: as save references (count checked against
    // the chunk) with pointerTags, else in property form.
    bool SerializeSeedsAndTags(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk, bool pointerTags);
    // One tag container in either form; a reference count that the chunk cannot
    // hold is logged and fails before anything is sized.
    static bool s_SerializeTagContainer(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk, ctTagContainer& tags,
                                        bool pointerTags, const char* owner);
    // Pending and applied pending, one byte each, when present; else both false.
    bool SerializePendingFlags(oxStreamIO& stream, bool present);

private:
    static inline sltCoLayouts* ms_pAnnouncing = nullptr;
    static inline u64 ms_uLastListKey = 0;

    // The first draw of a generator seeded with the saved seed, kept while the seed stays.
    u32 GetSeedDraw();

    sltLayoutPlacement m_Placement;
    sltLayoutPlacement m_AppliedPlacement;
    u32 m_uSeed = 0;
    u32 m_uInitialSeed = 0;
    u32 m_uDrawSeed = 0;
    u32 m_uSeedDraw = 0;
    bool m_bSeedDrawKnown = false;
    bool m_bPending = false;
    bool m_bAppliedPending = false;
    u64 m_uListKey = 0;
    bool m_bPreviewWithoutFurniture = false;
    oxVector<sltLayoutDefinition*> m_vpCandidates;
    sltLayoutInstance* m_pInstance = nullptr;
    ctTagContainer m_Tags;
    ctTagContainer m_AppliedTags;
    splPsMenuCondition* m_pMenuCondition = nullptr;
    bool m_bEmptyPlot = false;
    u32 m_uUpdateCount = 0;
    u32 m_uResetCount = 0;
    sltLayoutHeightData m_HeightData;
};
