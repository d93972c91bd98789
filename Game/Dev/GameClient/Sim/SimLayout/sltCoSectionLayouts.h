#pragma once
// The layouts component of entities made of sections (transport lines and
// surfaces): each section keeps its own tags and its own layout placements,
// and only the sections whose choice or tags changed are built again.
#include "ctTagContainer.h"
#include "mpPropertySet.h"
#include "oxVector.h"
#include "sltCoLayouts.h"
#include "sltLayoutPlacement.h"

class ctTag;
class sltLayoutDefinition;
class ssfCoSurfacePosition;
class stCoTransportLine;

class sltCoSectionLayouts : public sltCoLayouts
{
    MP_DECLARE_PROPERTY_SET(sltCoSectionLayouts)

public:
    enum : s32
    {
        E_SECTION_LAYOUTS_TYPE = 55,  // SLTCOSECTIONLAYOUTS
        E_TRANSPORT_LINE_TYPE = 1,    // STCOTRANSPORTLINE
        E_SURFACE_POSITION_TYPE = 41, // SSFCOSURFACEPOSITION
        E_SECTION_CHUNK_VERSION = 4,
    };

    // A tag of one section as saves before chunk version 2 held it.
    struct LegacySectionTag
    {
        u32 m_uSectionIndex = 0xFFFFFFFFu;
        ctTag* m_pTag = nullptr;
    };

    sltCoSectionLayouts();
    ~sltCoSectionLayouts() override;

    // The class set: the layouts component's, then "SectionsTags".
    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    // Seeds, tags, section tags and pending state (chunk version 4; 0 to 3
    // read); nothing for saves of version 12 or lower.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // The sections are cleared and each given that definition; null empties
    // every section table. Then all sections are built.
    void SetDefinition(sltLayoutDefinition* definition) override;
    bool IsDirty() const override;
    // Drops placements and tags of sections the entity no longer has, then
    // remembers the tags as applied.
    void MarkApplied() override;
    // Without instance all sections are built; else only the changed ones are
    // instantiated again and the others move over.
    void BuildLayout() override;
    // Chooses every section whose choice may have changed; answers the given
    // definition (no choice is made for the entity as a whole).
    sltLayoutDefinition* ChooseDefinition(sltLayoutDefinition* definition) override;
    // False on a preview transport line.
    bool IsAvailable() const override;

    // The section's own tags become the list (sorted); an index at or past
    // the section count is refused.
    virtual void SetSectionTags(const oxVector<ctTag*>& tags, u32 index, bool rebuild);
    virtual void CopySectionTags(u32 index, oxVector<ctTag*>& out, bool withComponentTags);
    // The section's own tags, or the component's followed by those of the
    // section it lacks; empty for an index at or past the section count.
    virtual const oxVector<ctTag*>& GetSectionTags(u32 index, bool withComponentTags, bool applied);
    // The section's placements become the list: existing slots are reused,
    // left-over slots emptied, the rest inserted before the next section.
    virtual void SetSectionPlacements(const oxVector<sltLayoutPlacement>& placements, u32 index, bool rebuild);
    virtual void CollectSectionPlacements(u32 index, oxVector<sltLayoutPlacement>& out) const;
    virtual const oxVector<sltLayoutPlacement>& GetSectionPlacements(u32 index);
    // The line's section count; for a surface the largest start + span of its
    // operations; else 0.
    virtual u32 GetSectionCount() const;
    virtual bool UpdateSection(u32 index, sltLayoutDefinition* definition);
    // The placements of the section; false when neither the line nor the
    // surface gives it any.
    virtual bool ChooseSectionDefinitions(u32 index, sltLayoutDefinition* definition,
                                          oxVector<sltLayoutPlacement>& out);
    // A new instance of every section placement, filtered and announced.
    virtual void RebuildSections();
    // The layout search over the list with the section's merged tags.
    virtual void SearchSectionCandidates(oxVector<sltLayoutDefinition*>& candidates, u32 index, bool bestOnly);

    // "SectionsTags": each section's tags quoted and followed by a space.
    oxString GetSectionsTagsText() const;
    void SetSectionsTagsText(const oxString& text);

    // The first placed definition of the section; null when none.
    sltLayoutDefinition* GetFirstDefinition(u32 index) const;
    bool HasLayoutData() const { return !m_vSectionTags.empty() || !m_vSectionPlacements.empty(); }
    const oxVector<sltSectionPlacement>& GetAllSectionPlacements() const { return m_vSectionPlacements; }
    const oxVector<sltSectionPlacement>& GetChangedSectionPlacements() const { return m_vChangedSectionPlacements; }
    const oxVector<LegacySectionTag>& GetLegacySectionTags() const { return m_vLegacySectionTags; }
    u32 GetSectionTagsSize() const { return (u32)m_vSectionTags.size(); }
    bool HasSurface() const { return m_bHasSurface; }
    // Two section placements are the same when their placements are, unless
    // both name a section and the sections differ.
    static bool s_IsSameSectionPlacement(const sltSectionPlacement& a, const sltSectionPlacement& b);

    // A line's sections are chosen again: each takes the placements the section
    // choice gives it, or, when that gives none, the layout named after the track
    // pattern its class lists first. Surfaces are left to their own rebuild.
    virtual void Refresh(bool force);
    // Frozen layouts are rebuilt for a surface only when the rebuild is forced.
    virtual bool IsFrozen() const { return m_bFrozen; }
    void SetFrozen(bool frozen) { m_bFrozen = frozen; }

protected:
    stCoTransportLine* GetTransportLine() const;
    ssfCoSurfacePosition* GetSurfacePosition() const;

private:
    // The layout of the configured track pattern the prototype's first layout name gives
    // (its sections' road meshes), null for a name that is no configured pattern.
    sltLayoutDefinition* GetPatternLayout() const;
    bool ChooseLineSection(u32 index, sltLayoutDefinition* definition, oxVector<sltLayoutPlacement>& out, bool& tried);
    bool ChooseSurfaceSection(u32 index, sltLayoutDefinition* definition, oxVector<sltLayoutPlacement>& out);
    bool NeedsNewChoice(u32 index, sltLayoutDefinition* definition, oxVector<sltLayoutPlacement>& out);
    // The filters of both builds, in order: entry types, collision boxes on a
    // surface, section tags.
    void ApplySectionFilters(sltLayoutInstance& instance);
    bool SerializeSectionTags(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk);
    bool SerializeLegacySectionTags(oxStreamIO& stream, cbSerializeTag& chunk);
    // Placements of sections the entity no longer has (an unset index
    // included) are removed, from the last to the first.
    void DropLostSections();
    bool HasLostSections() const;
    // The first slot of the section in the ordered table (or where it would go).
    size_t FirstSlotOf(u32 index) const;

    oxVector<LegacySectionTag> m_vLegacySectionTags;
    oxVector<sltSectionPlacement> m_vSectionPlacements;
    oxVector<sltSectionPlacement> m_vChangedSectionPlacements;
    oxVector<ctTagContainer> m_vSectionTags;
    oxVector<ctTagContainer> m_vAppliedSectionTags;
    oxVector<ctTag*> m_vMergedTags;
    oxVector<sltLayoutPlacement> m_vPlacementBuffer;
    // Scratch of the searches and choices, kept to spare allocations.
    ctTagContainer m_SearchTags;
    oxVector<sltLayoutPlacement> m_vOldPlacements;
    oxVector<sltLayoutPlacement> m_vChosenPlacements;
    oxVector<ctTag*> m_vCompareTags;
    oxVector<sltLayoutDefinition*> m_vSearchList;
    bool m_bHasSurface = false;
    bool m_bFrozen = false;
};
