#pragma once
// The paved centre of a junction: a plan outline drawn at one height with a deck mesh model,
// as an instance of the corner fan of its point count. Its record is one float4 (x, y, 0, 0)
// per outline point, then the centre (x, y), then (height, highlight coordinate, 0, 0).
#include "dtRoadMeshInstance.h"
#include "mmPnt.h"
#include "oxVector.h"

class dtPsDeckMeshModel;
class dtRoadMeshInstance;
class stCoTransportJunction;

// What the deck's outline and model choice read of one connector of the junction.
struct dtJunctionDeckConnector
{
    // The corner points A to F of the connector (dtJunctionPoint_* order).
    P2f m_aPoints[6];
    // The plan direction of its line into the junction.
    P2f m_Dir{1.0f, 0.0f};
    // Its line is paved across its whole width, and so is the previous connector's.
    bool m_bPavement = false;
    // Its line fell under the minimum length.
    bool m_bInvalid = false;
    // The join from this connector to the next one is curved, and its opening angle.
    bool m_bCurved = false;
    f32 m_fAngle = 1.5707964f;
    // The road (way) piece of its line nearest to the junction; null without one.
    const dtRoadMeshInstance* m_pWay = nullptr;
};

class dtJunctionDeckPiece : public dtRoadPiece
{
public:
    dtJunctionDeckPiece() = default;

    // The outline and the deck model from the simulated junction: false, with no outline, for
    // a junction without connectors, a simple one, one whose entity has no junction display or
    // whose connector list and records differ in count; false, with the outline kept, when no
    // deck model fits.
    bool Build(const stCoTransportJunction* junction);
    // The same from connectors read already (centre: the junction's plan position, z its road
    // height).
    bool BuildFrom(const oxVector<dtJunctionDeckConnector>& connectors, const P2f& centre, f32 z, bool preview);
    // The outline running through the mouths of the connectors, from the last one down to the
    // first: each start, its join to the previous connector, that connector's end.
    static void BuildOutline(const oxVector<dtJunctionDeckConnector>& connectors, oxVector<P2f>& outline);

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
    f32 GetTextureTranslation() const { return m_fTextureTranslation; }

private:
    P2f m_Centre{0.0f, 0.0f};
    f32 m_fZ = 0.0f;
    dtPsDeckMeshModel* m_pDeckModel = nullptr;
    oxVector<P2f> m_vOutline;
};
