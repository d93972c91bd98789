#pragma once
// The planet transport drawing's batch: the frame's trail segments (two points, two colours) or
// vehicle quads (position, direction, colour). Each added shape is kept as a record (Draw hands
// the frame's records over to the drawn copy and empties them) and written as four vertices of
// the batch's buffer: corner, point, second vector and colour. The buffer holds 1000 quads; the
// next shape after a full batch flushes it first. Flush draws the vertices with the batch's
// technique of "Data/Shader/PlanetTransport.fx" and "Data/Engine/Transport.tga" as "DiffTex".
#include <boost/shared_ptr.hpp>

#include "Texture.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

namespace WrapperDx11
{
class Effect;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class ggPlanetQuadBatch
{
public:
    static constexpr u32 kCapacity = 1000;
    static constexpr const char* kEffectPath = "Data/Shader/PlanetTransport.fx";
    static constexpr const char* kTexturePath = "Data/Engine/Transport.tga";
    static constexpr const char* kBufferName = "PlanetTransport";

    struct Segment
    {
        P3f m_From;
        P3f m_To;
        mgColor m_FromColor;
        mgColor m_ToColor;
    };
    struct Quad
    {
        P3f m_Position;
        P3f m_Direction;
        mgColor m_Color;
    };
    // One vertex of the buffer: the corner (0 or 1 on each axis), the point, the second vector
    // and the colour.
    struct Vertex
    {
        P2f m_Corner;
        P3f m_Point;
        P3f m_Vector;
        mgColor m_Color;
    };

    ggPlanetQuadBatch();
    ~ggPlanetQuadBatch();
    ggPlanetQuadBatch(const ggPlanetQuadBatch&) = delete;
    ggPlanetQuadBatch& operator=(const ggPlanetQuadBatch&) = delete;

    // The vertex declaration, the dynamic buffer, the index buffer (quad i: 4i, 4i+1, 4i+2,
    // 4i+2, 4i+3, 4i), the effect and the texture; false without an engine or when one of them
    // cannot be made (the batch then keeps its records and empties its vertices on Flush).
    bool InitResources();

    // Vertices 0 and 1 at from with the first colour, 2 and 3 at to with the second, all with
    // to - from as second vector.
    void AddSegment(const P3f& from, const P3f& to, const mgColor& fromColor, const mgColor& toColor);
    // Four vertices sharing the point, the direction and the colour.
    void AddQuad(const P3f& position, const P3f& direction, const mgColor& color);
    // Draws the held quads (count times 6 indices, a triangle list, per pass of the technique,
    // with "ViewProj" and "DiffTex"), then empties the vertices. Nothing when empty.
    void Flush();
    // The frame's records go to the drawn copy (what the renderer shows) and the batch empties.
    void Draw();

    void SetTechnique(const char* name) { m_strTechnique = name; }
    const oxString& GetTechnique() const { return m_strTechnique; }
    u32 GetQuadCount() const { return m_uQuadCount; }
    const Vertex& GetVertex(u32 i) const { return m_aVertices[i]; }
    // How many quads the last non-empty Flush handed on, and how many flushes there were.
    u32 GetLastFlushedCount() const { return m_uLastFlushed; }
    u32 GetFlushCount() const { return m_uFlushes; }
    // The 16-bit index list of the whole capacity.
    static void s_BuildIndices(oxVector<u16>& out);

    const oxVector<Segment>& GetSegments() const { return m_vSegments; }
    const oxVector<Quad>& GetQuads() const { return m_vQuads; }
    const oxVector<Segment>& GetDrawnSegments() const { return m_vDrawnSegments; }
    const oxVector<Quad>& GetDrawnQuads() const { return m_vDrawnQuads; }

private:
    Vertex* NextQuad();

    oxVector<Segment> m_vSegments;
    oxVector<Quad> m_vQuads;
    oxVector<Segment> m_vDrawnSegments;
    oxVector<Quad> m_vDrawnQuads;
    oxString m_strTechnique = "tQuad";
    oxVector<Vertex> m_aVertices;
    u32 m_uQuadCount = 0;
    u32 m_uLastFlushed = 0;
    u32 m_uFlushes = 0;
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertices;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndices;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    WrapperDx11::TexturePtr m_pTexture;
};
