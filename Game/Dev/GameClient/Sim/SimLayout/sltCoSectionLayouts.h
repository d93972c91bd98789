#pragma once
// The layouts component of a transport line: for each cut section, the tags the
// layouts placed there and the layouts placed on it.
#include "oxVector.h"
#include "sltCoLayouts.h"

class ctTag;
class sltLayoutDefinition;

class sltCoSectionLayouts : public sltCoLayouts
{
public:
    enum : s32
    {
        E_SECTION_LAYOUTS_TYPE = 55, // SLTCOSECTIONLAYOUTS
    };

    struct Placement
    {
        sltLayoutDefinition* m_pDefinition = nullptr; // kept by the layout manager
    };
    struct Section
    {
        oxVector<ctTag*> m_aTags;
        oxVector<Placement> m_aPlacements;
    };

    sltCoSectionLayouts();
    ~sltCoSectionLayouts() override;

    // Brings the placements up to date with the line; nothing to do until the
    // candidate search places layouts by itself.
    virtual void Refresh(bool force) { (void)force; }
    // The tags the line gives a cut section (its run's kind, markers and
    // foundation); the section list grows to hold the index.
    virtual void SetSectionTags(const oxVector<ctTag*>& tags, u32 index, u32 flags);

    u32 GetSectionCount() const { return (u32)m_aSections.size(); }
    void SetSectionCount(u32 count) { m_aSections.resize(count); }
    Section* GetSection(u32 index) { return index < m_aSections.size() ? &m_aSections[index] : nullptr; }
    const Section* GetSection(u32 index) const { return index < m_aSections.size() ? &m_aSections[index] : nullptr; }
    bool HasLayoutData() const { return !m_aSections.empty(); }
    // The definition of the first layout placed on the section; null when none.
    sltLayoutDefinition* GetFirstDefinition(u32 index) const;
    // Frozen layouts are rebuilt for a surface only when the rebuild is forced.
    virtual bool IsFrozen() const { return m_bFrozen; }
    void SetFrozen(bool frozen) { m_bFrozen = frozen; }

private:
    oxVector<Section> m_aSections;
    bool m_bFrozen = false;
};
