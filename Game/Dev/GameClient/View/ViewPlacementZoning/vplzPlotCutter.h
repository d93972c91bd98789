#pragma once
// What cuts a plot: a collision object or another plot, with the sections of
// a road line that must not cut (the strip's own road along its front) and a
// depth under which crossings do not count.
#include "oxTypes.h"

class sclCollisionShape;
class vplzBuildingPlot;

class vplzPlotCutter
{
public:
    static constexpr f32 s_fNoThreshold = -3.4028235e38f;

    vplzPlotCutter() = default;
    vplzPlotCutter(sclCollisionShape* shape, vplzBuildingPlot* plot) : m_pShape(shape), m_pPlot(plot) {}
    virtual ~vplzPlotCutter() = default;

    // A road line limited to a section range, or a positive depth threshold,
    // cuts only where it crosses; a plot is never soft.
    bool IsSoft() const;
    bool HasSectionRange() const { return m_iFirstSection >= 0 || m_iLastSection >= 0; }

    sclCollisionShape* m_pShape = nullptr;
    vplzBuildingPlot* m_pPlot = nullptr;
    s32 m_iFirstSection = -1;
    s32 m_iLastSection = -1;
    f32 m_fDepthThreshold = s_fNoThreshold;
    // The pieces beyond the outermost crossings stay even where they touch the
    // cutter: they are what lies outside a surface that limits a strip.
    bool m_bKeepPieces = false;
};
