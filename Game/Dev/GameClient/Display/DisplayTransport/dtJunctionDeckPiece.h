#pragma once
// The paved centre of a junction: a plan outline drawn at one height with a deck mesh model,
// as an instance of the corner fan of its point count. Its record is one float4 (x, y, 0, 0)
// per outline point, then the centre (x, y), then (height, highlight coordinate, 0, 0).
#include "dtRoadMeshInstance.h"
#include "mmPnt.h"
#include "oxVector.h"

class dtPsDeckMeshModel;

class dtJunctionDeckPiece : public dtRoadPiece
{
public:
    dtJunctionDeckPiece() = default;

    // The outline, its height and the deck model; the centre is the mean of the points.
    void SetOutline(const oxVector<P2f>& outline, f32 z, dtPsDeckMeshModel* deckModel);
    // Writes (point count + 2) float4 values at destination.
    void WriteInstanceRecord(u8* destination) const override;
    // Chunk version 2: the base part, centre, z, the outline (its count checked against the
    // chunk's bytes, above 256 refused). Older chunks hold the model by name after the
    // outline; a version-0 chunk is read 0.4 higher.
    bool Serialize(oxStreamIO& stream) override;
    // The plane at z met by the ray's line, inside the outline (even-odd; fewer than 3 points
    // hold nothing).
    bool RayPick(const P3f& origin, const P3f& direction, P3f* hit) override;
    // Inside the outline in plan: the point takes the deck's height.
    bool ProbeHeight(P3f& point) override;
    bool Contains(const P2f& point) const;
    static constexpr u16 k_ChunkVersion = 2;
    static constexpr u32 k_MaxSavedPoints = 256;
    dtEShaderType GetShaderType() const override { return dtEShaderType_DECK; }

    u32 GetPointCount() const { return (u32)m_vOutline.size(); }
    const oxVector<P2f>& GetOutline() const { return m_vOutline; }
    const P2f& GetCentre() const { return m_Centre; }
    f32 GetZ() const { return m_fZ; }
    dtPsDeckMeshModel* GetDeckModel() const { return m_pDeckModel; }

private:
    P2f m_Centre{0.0f, 0.0f};
    f32 m_fZ = 0.0f;
    dtPsDeckMeshModel* m_pDeckModel = nullptr;
    oxVector<P2f> m_vOutline;
};
