#pragma once
// The settings a road-map block hands on to the zone plot surface made for it
// and through it to the zone nested in the plot: the block's outline source,
// whether that source is a top-level one, whether the block is a multi-line,
// whether the plot's outline is raised to the water level, and the line helper
// of the multi-lines zone (shared).
#include <memory>

class vplzZoneSurfaceDesc
{
public:
    vplzZoneSurfaceDesc() = default;
    virtual ~vplzZoneSurfaceDesc() = default;
    vplzZoneSurfaceDesc(const vplzZoneSurfaceDesc&) = default;
    vplzZoneSurfaceDesc& operator=(const vplzZoneSurfaceDesc&) = default;

    // Every field back to null, false and empty.
    void Clear() { *this = vplzZoneSurfaceDesc(); }

    void* GetOutlineSource() const { return m_pOutlineSource; }
    void SetOutlineSource(void* source) { m_pOutlineSource = source; }
    bool HasOutlineSource() const { return m_bHasOutlineSource; }
    void SetHasOutlineSource(bool on) { m_bHasOutlineSource = on; }
    bool IsMultiLines() const { return m_bMultiLines; }
    void SetMultiLines(bool on) { m_bMultiLines = on; }
    bool IsCheckWater() const { return m_bCheckWater; }
    void SetCheckWater(bool on) { m_bCheckWater = on; }
    std::shared_ptr<void> GetLineHelper() const { return m_spLineHelper; }
    void SetLineHelper(const std::shared_ptr<void>& helper) { m_spLineHelper = helper; }

    // The road-map interior or line outline source that produced the block; not owned.
    void* m_pOutlineSource = nullptr;
    // Set for the blocks of a top-level interior and for a line road map's band.
    bool m_bHasOutlineSource = false;
    // The block is a multi-line: the plot keeps the surface tool's snapping.
    bool m_bMultiLines = false;
    bool m_bCheckWater = false;
    std::shared_ptr<void> m_spLineHelper;
};
