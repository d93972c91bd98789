#pragma once
// The kerb of a junction's curved join: a ribbon model bent along a cubic Hermite curve from
// the side strip of a connector's line (P0, tangent M0) to the facing strip of the next line
// (P1, tangent M1). The road buffer draws a ribbon 40 model units long along the curve; the
// picks and probes use the same scale.
#include "dtRoadMeshInstance.h"

class stCoTransportJunction;
struct dtJunctionConnectorInput;

class dtJunctionRibbonPiece : public dtRoadPiece
{
public:
    static constexpr u16 k_ChunkVersion = 1;
    static constexpr f32 k_MeshLength = 40.0f;

    dtJunctionRibbonPiece() = default;

    // The piece of side 0 (pavement, border) or 1 (foundation) of connector i; false, no piece,
    // unless the connector is flagged, both lines exist and a ribbon model is found.
    bool Build(const stCoTransportJunction* junction, u32 index, u32 side);
    // The same from the connector's geometry, the curve's tangent lengths (s0, s1, factor) and
    // the two lines' edge instances.
    bool BuildFrom(const dtJunctionConnectorInput& input, u32 index, u32 side, f32 s0, f32 s1, f32 factor,
                   const dtRoadMeshInstance* own, const dtRoadMeshInstance* next);

    // (P0, z, lateral 0), (P1, z, lateral 1), (M0, -, -), (M1, texture, highlight); floats 10
    // and 11 are left as they are.
    void WriteInstanceRecord(u8* destination) const override;
    bool Serialize(oxStreamIO& stream) override;
    bool RayPick(const P3f& origin, const P3f& direction, P3f* hit) override;
    bool ProbeHeight(P3f& point) override;
    void GetBounds(mmAABB& box) const override;
    dtEShaderType GetShaderType() const override { return dtEShaderType_RIBBON; }

    u32 GetConnectorIndex() const { return m_uConnectorIndex; }
    void EvaluateCurve(f32 t, P2f& point, P2f* tangent) const;
    // The squared plan distance from p to the curve (eight chords) and the parameter there.
    f32 FindClosestParameter(const P2f& p, f32& t) const;

    f32 GetZ() const { return m_fZ; }
    const P2f& GetP0() const { return m_P0; }
    const P2f& GetP1() const { return m_P1; }
    const P2f& GetM0() const { return m_M0; }
    const P2f& GetM1() const { return m_M1; }
    const P2f& GetLateralOffsets() const { return m_Lateral; }
    f32 GetTextureTranslation() const { return m_fTextureTranslation; }
    // Sets the curve directly.
    void SetCurve(const P2f& p0, const P2f& m0, const P2f& p1, const P2f& m1, f32 z, dtPsRoadMeshModel* model);

private:
    // Half the model's larger plan size: how far from the curve the piece reaches.
    f32 Reach() const;
    // The curve frame at the point of the curve nearest p; false beyond the reach.
    bool FindFrame(const P2f& p, P2f& frameOrigin, P2f& tangent) const;

    f32 m_fZ = 0.0f;
    P2f m_P0{0.0f, 0.0f};
    P2f m_P1{0.0f, 0.0f};
    P2f m_M0{0.0f, 0.0f};
    P2f m_M1{0.0f, 0.0f};
    P2f m_Lateral{0.0f, 0.0f};
    u32 m_uConnectorIndex = 0;
};
