#pragma once
// A corner of a junction where a connector's line meets the next one at a sharp join: a corner
// model stretched over the parallelogram between the inner edges of the two lines. Its model
// X axis (axis A) runs along the own line, its Y axis (axis B) along the next line, from the
// origin where the two inner edges cross; s and u are how far that origin lies past the
// connectors' corner points along each line, and the shader cuts the model there.
#include "dtRoadMeshInstance.h"

class stCoTransportJunction;
struct dtJunctionConnectorInput;

class dtJunctionCornerPiece : public dtRoadPiece
{
public:
    static constexpr u16 k_ChunkVersion = 2;

    dtJunctionCornerPiece() = default;

    // The piece of side 0 (pavement, border) or 1 (foundation) of connector i; false, no piece,
    // when the connector is flagged, has no line, or no corner model is found.
    bool Build(const stCoTransportJunction* junction, u32 index, u32 side);
    // The same from the connector's geometry and the two lines' edge instances.
    bool BuildFrom(const dtJunctionConnectorInput& input, const dtRoadMeshInstance* own,
                   const dtRoadMeshInstance* next);

    // (axis A x, y, 0, 0), (axis B x, y, 0, 0), (s, u, 1, highlight), (origin x, y, z, texture).
    void WriteInstanceRecord(u8* destination) const override;
    bool Serialize(oxStreamIO& stream) override;
    bool RayPick(const P3f& origin, const P3f& direction, P3f* hit) override;
    bool ProbeHeight(P3f& point) override;
    void GetBounds(mmAABB& box) const override;
    dtEShaderType GetShaderType() const override { return dtEShaderType_CORNER; }

    P3f ModelToWorld(const P3f& model) const;
    // False when the axes are parallel (no inverse).
    bool WorldToModel(const P3f& world, P3f& model) const;

    const P2f& GetOrigin() const { return m_Origin; }
    f32 GetZ() const { return m_fZ; }
    const P2f& GetAxisA() const { return m_AxisA; }
    const P2f& GetAxisB() const { return m_AxisB; }
    f32 GetS() const { return m_fS; }
    f32 GetU() const { return m_fU; }
    f32 GetTextureTranslation() const { return m_fTextureTranslation; }
    // Sets the shape directly (the geometry the builder computes).
    void SetShape(const P2f& origin, f32 z, const P2f& axisA, const P2f& axisB, f32 s, f32 u, dtPsRoadMeshModel* model);
    // The cut half-planes of a model-space hit at that world point, which picks and probes keep
    // to: a hit whose model y is above -1 must lie on axis A's side of the cut s, one whose
    // model x is above -1 on axis B's side of the cut u.
    bool PassesCuts(const P3f& modelHit, const P3f& world) const;

private:
    P2f m_Origin{0.0f, 0.0f};
    f32 m_fZ = 0.0f;
    P2f m_AxisA{0.0f, 0.0f};
    P2f m_AxisB{0.0f, 0.0f};
    f32 m_fS = 0.0f;
    f32 m_fU = 0.0f;
};
