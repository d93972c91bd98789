#pragma once
// The component of every point where transport lines meet. It owns the
// junction connector the line ends plug into and computes, from the lines
// that meet there, the ground geometry: per plugged line end the corners where
// edges and kerbs meet the neighbours, whether each corner is curved, and how
// far back the line is cut. It also owns the junction's outline polygon.
#include "mmPnt.h"
#include "oxVector.h"
#include "sbCoBasePosition.h"
#include "slaTransportValues.h"
#include "stJunctionLimit.h"

class ceEntityPrototype;
class stConnectorJunction;
class stConnectorPlug;
class stCoTransportLine;
class stJunctionOutline;

// A plug's line end seen from the junction: the frame of the section being
// cut, its width and the pavements on each side.
struct stJunctionPlugFrame
{
    P2f m_vFar{0, 0};       // F: end of the section away from the junction
    P2f m_vNear{0, 0};      // N: end on the junction side
    P2f m_vDirection{0, 0}; // d: toward the junction
    P2f m_vFarStep{0, 0};   // sF: border step at F, offset 1 to the left of d
    P2f m_vNearStep{0, 0};  // sN
    f32 m_fWidth = 0.0f;
    f32 m_fLeftPavement = 0.0f;
    f32 m_fRightPavement = 0.0f;
};

class stCoTransportJunction : public sbCoBasePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 2,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 6,
        E_OUTLINE_CHUNK_VERSION = 0,
    };
    // Corners sharper than this make the junction invalid; corners at least
    // as open as the curve threshold are drawn curved.
    static constexpr f32 s_fMinCornerAngle = 0.76794487f;   // 44 degrees
    static constexpr f32 s_fCurvedCornerAngle = 2.3736477f; // 136 degrees

    stCoTransportJunction();
    ~stCoTransportJunction() override;

    // Component slots.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    void OnEnable(bool enable) override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // Section indices read from the save are checked once the lines are known.
    void PostLoad(cbSave* save) override;
    void OnPositionHook(void* arg) override;
    stConnectorBase* GetConnector() override;
    sclCollisionShape* GetCollisionShape() override;

    void GetCenter(P3f& out) const;
    using sbCoBasePosition::GetHeightAt;
    void GetHeightAt(f32& height, s32& section) const;

    // Geometry (stCoTransportJunctionGeometry.cpp).
    void UpdateGeometry();
    void UpdateHeight();
    // Tangent lengths t0, t1 of a corner curve from p0 (direction d0) to p1
    // (direction d1); returns the curve's tangent factor k.
    static f32 ComputeCornerTangents(const P2f& p0, const P2f& d0, const P2f& p1, const P2f& d1, f32& t0, f32& t1,
                                     u32 plugCount);
    // The cubic Hermite corner curve at s in [0, 1].
    static P2f EvaluateCorner(const P2f& p0, const P2f& t0, const P2f& p1, const P2f& t1, f32 s);
    // The greatest signed distance left of a->b reached by an outline edge
    // overlapping the segment's span; false when no edge counts.
    bool ComputeReach(const P2f& a, const P2f& b, f32& out) const;
    // The outline polygon points, plugs from last to first.
    void BuildOutlinePoints(oxVector<P2f>& out) const;
    // The kerb outline: per plug its start index in points, then its points.
    void BuildKerbOutline(oxVector<P2f>& points, oxVector<u32>& starts, f32 kerbOffset) const;
    // The frame of plug i's line end; false when the plug has no line.
    bool ComputePlugFrame(u32 index, stJunctionPlugFrame& out) const;

    // Limits and bounds, in the connector's plug order.
    stJunctionLimit* GetLimitFor(const stConnectorPlug* plug);
    const stJunctionLimit* GetLimitFor(const stConnectorPlug* plug) const;
    stJunctionPlugBounds* GetPlugBoundsFor(const stConnectorPlug* plug);
    s32 IndexOfPlug(const stConnectorPlug* plug) const;
    bool IsComponentPlugged(ceComponent* component) const;
    // The line that owns attached plug i; null when it is not a line.
    stCoTransportLine* GetPluggedLine(u32 index) const;
    oxVector<stJunctionLimit>& GetLimits() { return m_aLimits; }
    const oxVector<stJunctionLimit>& GetLimits() const { return m_aLimits; }
    oxVector<stJunctionPlugBounds>& GetPlugBounds() { return m_aPlugBounds; }
    const oxVector<stJunctionPlugBounds>& GetPlugBounds() const { return m_aPlugBounds; }
    void ClearLimits();
    void SetLimitCount(u32 count);
    void CopyLayerValues(const stCoTransportJunction& source) { m_oLayerValues = source.m_oLayerValues; }
    const slaTransportValues& GetLayerValues() const { return m_oLayerValues; }
    slaTransportValues& GetLayerValues() { return m_oLayerValues; }
    void NotifyMoved();
    // Every limit whose plugged line lacks its section goes back to its
    // defaults; the junction is then queued on the save (when given) for a
    // rebuild. Returns the number of limits reset.
    u32 CheckLimitSections(cbSave* save);

    stConnectorJunction* GetJunctionConnector() const { return m_pConnector; }
    stJunctionOutline* GetOutline() const { return m_pOutline; }
    u32 GetPreviewStamp() const { return m_uPreviewStamp; }
    void SetPreviewStamp(u32 stamp) { m_uPreviewStamp = stamp; }
    bool IsPreview() const { return m_uPreviewStamp != 0; }
    bool IsInvalid() const { return m_bInvalid; }
    // Marked by the network update (a road that may not meet others here); the
    // mark outlives geometry rebuilds until it is set again.
    void SetInvalid(bool invalid)
    {
        m_bInvalid = invalid;
        m_bMarkedInvalid = invalid;
    }
    bool IsMarkedInvalid() const { return m_bMarkedInvalid; }

private:
    // Geometry passes (stCoTransportJunctionGeometry.cpp).
    void ResetLimits();
    bool BuildPass();
    void ComputeCorners();
    void ComputeCurvedCorners();
    void ComputeKerbTangents();
    bool ComputeCuts();
    void DropRetiredConnector();

    // A non-zero value replaces the computed pass cap (tests reach the cap
    // through it; the passes end well before it otherwise).
    static u32 s_uPassCapOverride;
    friend struct stJunctionGeometryProbe;

    u32 m_uPreviewStamp = 0;
    bool m_bInvalid = false;
    bool m_bMarkedInvalid = false;
    stConnectorJunction* m_pConnector = nullptr;
    oxVector<stJunctionLimit> m_aLimits;
    oxVector<stJunctionPlugBounds> m_aPlugBounds;
    stJunctionOutline* m_pOutline = nullptr;
    slaTransportValues m_oLayerValues;
    // A connector that failed to load: kept until the junction goes, as the
    // save may already have handed out pointers into it.
    stConnectorJunction* m_pRetiredConnector = nullptr;
};
