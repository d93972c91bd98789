#pragma once
// The layouts component of a building or junction: the layout it shows now,
// whose name names the piece's track pattern.
#include "ceComponent.h"
#include "ctTagContainer.h"

class sltLayoutDefinition;

class sltCoLayouts : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 18, // SLTCOLAYOUTS
        E_SECTION_TYPE = 8,    // LAYOUTS
    };

    sltCoLayouts();
    ~sltCoLayouts() override;

    sltLayoutDefinition* GetCurrentLayout() const { return m_pCurrentLayout; }
    // The layout manager keeps the definition.
    void SetCurrentLayout(sltLayoutDefinition* layout) { m_pCurrentLayout = layout; }
    // Before the entity is refreshed from edited layouts.
    void DropLayouts() { m_pCurrentLayout = nullptr; }

    bool OnDestroy() override;

    // The tag filter the layout choice passes definitions through.
    const ctTagContainer& GetTagFilter() const { return m_oTagFilter; }
    // Merge: each tag replaces a related one of the filter (same parent, or one
    // under the other) or is appended; otherwise the filter becomes the tags. With
    // update, a forced layout update follows.
    void SetTags(const ctTagContainer& tags, bool update, bool merge);
    // A layout update request (forced or not); the layout choice picks among the
    // definitions that pass the filter.
    void Update(bool force);
    // Drops the current definition and rebuilds, which builds no layout.
    void ResetDefinition();
    // The plot shows its empty-plot layout.
    void SetEmptyPlot(bool empty) { m_bEmptyPlot = empty; }
    bool IsEmptyPlot() const { return m_bEmptyPlot; }
    // Layout update requests and definition resets so far.
    u32 GetUpdateCount() const { return m_uUpdateCount; }
    u32 GetResetCount() const { return m_uResetCount; }

private:
    sltLayoutDefinition* m_pCurrentLayout = nullptr;
    ctTagContainer m_oTagFilter;
    bool m_bEmptyPlot = false;
    u32 m_uUpdateCount = 0;
    u32 m_uResetCount = 0;
};
