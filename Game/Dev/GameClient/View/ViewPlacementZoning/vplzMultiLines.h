#pragma once
// The tool of a multi-line zone: every clicked point becomes a stop (a snap point) that
// finds its place on the network; the stops get directions so that the line passes
// smoothly through them, the whole path is handed to the transport foundation manager
// at once, and each stop lays the road piece from the previous one. With station
// buildings on offer the first and the last stop carry a building.
#include "mmPnt.h"
#include "oxVector.h"
#include "vplzZoneTool.h"

class ceEntityPrototype;
class stConnectorPlug;
class vplzCoMultiLines;
class vplzPsMultiLines;
class vplzSnapPoint;

class vplzMultiLines : public vplzZoneTool
{
public:
    // Both arms of a piece are this share of its chord.
    static constexpr f32 s_fTangentArm = 0.9f;
    // The foundation width when no line prototype gives one.
    static constexpr f32 s_fDefaultWidth = 40.0f;
    // A reflected direction this far against the segment counts as reversed.
    static constexpr f32 s_fReversal = -0.99f;

    explicit vplzMultiLines(vplzCoMultiLines* component) : m_pComponent(component) {}
    // The stops go back with Clear or Finish.
    ~vplzMultiLines() override;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_MULTILINES; }
    bool IsKind(s32 type) const override { return type == ssfESurfaceType_MULTILINES || vplzZoneTool::IsKind(type); }
    // Lays the line on the points (the stops of a previous pass go back first). A last
    // point closer than the snap line distance to the one before is dropped, which sets
    // the outcome flag. False without an entity selector.
    bool Update(const oxVector<P3f>& points) override;
    // The stops go back, then the base's Clear; the transport manager leaves multi-line mode
    // and the foundation mode is as before the first pass.
    bool Clear() override;
    // The base's Finish; then the stops go back and multi-line mode ends.
    bool Finish() override;
    vplzCoZone* GetComponent() const override;
    bool IsPointSnapped(u32 index) const override;
    // A zone road from `from` to `to` along the tangents (arms of 0.9 of the chord), of the
    // prototype or else the first line prototype; null (and given back) when it cannot be
    // built or is refused.
    vplzPlacementSurface* CreateRoadSegment(const P3f& from, const P3f& to, const P3f& fromTangent,
                                            const P3f& toTangent, ceEntityPrototype* prototype);

    void SetPreviewContext(void* context) { m_pPreviewContext = context; }
    const oxVector<vplzSnapPoint*>& GetStops() const { return m_vpPoint; }
    const oxVector<stConnectorPlug*>& GetConnectors() const { return m_vpConnectors; }

    // The direction a stop takes from the previous one's direction a and the unit segment
    // s: a reflected about s, then (without snap-to-angle) averaged with s unless it
    // points back along s, which sets reversed. Normalised.
    static P2f s_TurnDirection(const P2f& a, const P2f& s, bool snapToAngle, bool& reversed);

private:
    void ReleaseStops();
    // The transport manager leaves multi-line mode and the foundation mode a pass changed
    // goes back to what it was before the first pass.
    void EndLine();
    vplzPsMultiLines* GetParams() const;

    oxVector<stConnectorPlug*> m_vpConnectors;
    vplzCoMultiLines* m_pComponent = nullptr;
    oxVector<vplzSnapPoint*> m_vpPoint;
    void* m_pPreviewContext = nullptr;
    // The foundation manager's altitude mode before a pass prepared the line's foundations.
    s32 m_iFoundationModeBefore = 0;
    bool m_bFoundationModeSaved = false;
};
