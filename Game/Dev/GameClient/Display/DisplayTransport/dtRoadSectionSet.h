#pragma once
// What draws one section of a transport line: the road mesh instances laid along it (one per
// linear layout object given), one highlight state shared by them, the flat far quad that stands
// for the section when its level-of-detail cell is far, and that cell.
#include "dtHighlightState.h"
#include "dtRoadMeshInstance.h"
#include "mmAABB.h"
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sgNode.h"

class dtLodTile;
class oxStreamIO;
class sltLayoutEntryBinding;
class stCoTransportLine;
struct dtLodCell;
struct sgPickHit;

// One vertex of a far quad, as the far-road vertex buffer holds it (28 bytes).
struct dtLodVertex
{
    P3f m_Position{0.0f, 0.0f, 0.0f};
    // The normal as a colour: blue, green, red, alpha.
    u8 m_aNormal[4] = {0, 0, 0, 0};
    f32 m_fU = 0.0f;
    f32 m_fV = 0.0f;
    f32 m_fHighlight = 0.0f;
};
static_assert(sizeof(dtLodVertex) == 28, "the far-road vertex is 28 bytes");

// A ray pick of a road: the segment from the origin to origin + direction, the node the hits
// are reported with, where they go and where the hit point is written.
struct dtRoadPickQuery
{
    sgNodePtr m_spNode;
    P3f m_Origin{0.0f, 0.0f, 0.0f};
    P3f m_Direction{0.0f, 0.0f, -1.0f};
    oxVector<sgPickHit>* m_pHits = nullptr;
    P3f* m_pPoint = nullptr;
};

class dtRoadLodQuad
{
public:
    static constexpr u32 k_VertexCount = 4;
    static constexpr u32 k_Size = k_VertexCount * sizeof(dtLodVertex);
    // The quad floats this far above the section.
    static constexpr f32 k_Raise = 0.3f;

    // Forgets the tile, lays the quad over the section, and takes the tile of the section's
    // ground-level pieces (none when it has none).
    void Build(u32 sectionIndex, const oxVector<sltLayoutEntryBinding*>& objects, const stCoTransportLine& line);
    // The four corners across the line type's width at both ends, raised, and their normals.
    void BuildGeometry(u32 sectionIndex, const stCoTransportLine& line);
    // The same from the section's end points, the side vector and slope angle at each end and
    // the width: vertex 0 right of the start, 1 left of it, 2 left of the end, 3 right of it.
    void Lay(const P3f& start, const P3f& end, const P2f& startSide, const P2f& endSide, f32 width, f32 startSlope,
             f32 endSlope);
    // The tile's rectangle, along u the part of the tile the section carries.
    void ComputeTextureCoordinates(u32 sectionIndex, const stCoTransportLine& line);
    // The tile shown, along u from start to end of its rectangle's width (0 to 1 the whole).
    void ShowTile(dtLodTile* tile, f32 start, f32 end);
    void SetHighlightState(const dtHighlightState* state);
    // The highlight coordinate written into the last float of the four vertices.
    void RefreshHighlight();
    void Clear();

    // A tile is set and it found room in the LOD road texture.
    bool HasLodData() const;
    dtLodTile* GetTile() const { return m_pTile; }
    const dtLodVertex* GetVertices() const { return m_aVertices; }
    // The 112 bytes of the four vertices.
    void CopyVertices(void* destination) const;
    // False for an index above 3.
    bool GetCorner(u32 index, P3f& out) const;
    const dtHighlightState* GetHighlightState() const { return m_pHighlightState; }

private:
    dtLodTile* m_pTile = nullptr;
    const dtHighlightState* m_pHighlightState = nullptr;
    dtLodVertex m_aVertices[k_VertexCount];
};

class dtRoadSectionSet
{
public:
    static constexpr u16 k_ChunkVersion = 2;
    // Below this length a section is degenerate: no piece, a quad without a tile.
    static constexpr f32 k_MinimumLength = 0.01f;

    dtRoadSectionSet() = default;
    // A copy's instances and quad point at its own highlight.
    dtRoadSectionSet(const dtRoadSectionSet& other);
    dtRoadSectionSet& operator=(const dtRoadSectionSet& other);

    // Lays one instance per layout object along the section, builds the far quad and finds the
    // cell of the section's start.
    void Build(u32 sectionIndex, const stCoTransportLine& line, const oxVector<sltLayoutEntryBinding*>& objects);
    // No instance, no tile, no cell.
    void Clear();
    // The colour and opacity of the style.
    void CopyHighlight(const dtHighlightState& style);
    // Every instance and the quad point at the set's highlight.
    void AttachHighlight();
    void RefreshHighlight();
    // The model of every instance ready to draw and pick.
    void PrepareModels();

    // The union of the instances' bounds that are not empty; false when none is.
    bool ComputeBounds(mmAABB& box) const;
    // Inside the bounds in x and y (borders included), the height of the first instance whose
    // surface is under the point.
    bool ProbeHeight(P3f& point);
    // The segment meets the bounds and hits an instance or, failing those, the far quad.
    bool RayPick(const dtRoadPickQuery& query);
    // A chunk of version 2, empty: sets are rebuilt from the network. Older chunks (a name, the
    // instance count and the instances) are read and dropped; a count larger than the chunk
    // could hold fails with an Error.
    bool Serialize(oxStreamIO& stream);

    oxVector<dtRoadMeshInstance>& GetInstances() { return m_vInstances; }
    const oxVector<dtRoadMeshInstance>& GetInstances() const { return m_vInstances; }
    dtHighlightState& GetHighlight() { return m_Highlight; }
    dtRoadLodQuad& GetLodQuad() { return m_LodQuad; }
    const dtRoadLodQuad& GetLodQuad() const { return m_LodQuad; }
    dtLodCell* GetLodCell() const { return m_pLodCell; }

private:
    void PlaceItem(dtRoadMeshInstance& instance, u32 sectionIndex, const sltLayoutEntryBinding* object,
                   const stCoTransportLine& line);

    // What the frame's submission reads of a set (its cell, its pieces and its quad's tile) lies
    // in its first bytes.
    dtLodCell* m_pLodCell = nullptr;
    oxVector<dtRoadMeshInstance> m_vInstances;
    dtHighlightState m_Highlight;
    dtRoadLodQuad m_LodQuad;
};
