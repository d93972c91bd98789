#pragma once
// The planet transport drawing's batch: the frame's trail segments (two points, two colours) or
// vehicle quads (position, direction, colour), with the name of its texture parameter. The
// planet renderer draws what it holds; Draw hands the frame's geometry over and empties it.
#include "mmPnt.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ggPlanetQuadBatch
{
public:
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

    void AddSegment(const P3f& from, const P3f& to, const mgColor& fromColor, const mgColor& toColor)
    {
        m_vSegments.push_back(Segment{from, to, fromColor, toColor});
    }
    void AddQuad(const P3f& position, const P3f& direction, const mgColor& color)
    {
        m_vQuads.push_back(Quad{position, direction, color});
    }
    // The frame's geometry goes to the drawn copy (what the renderer shows) and the batch empties.
    void Draw();

    void SetTextureParameter(const char* name) { m_strTextureParameter = name; }
    const oxString& GetTextureParameter() const { return m_strTextureParameter; }
    const oxVector<Segment>& GetSegments() const { return m_vSegments; }
    const oxVector<Quad>& GetQuads() const { return m_vQuads; }
    const oxVector<Segment>& GetDrawnSegments() const { return m_vDrawnSegments; }
    const oxVector<Quad>& GetDrawnQuads() const { return m_vDrawnQuads; }

private:
    oxVector<Segment> m_vSegments;
    oxVector<Quad> m_vQuads;
    oxVector<Segment> m_vDrawnSegments;
    oxVector<Quad> m_vDrawnQuads;
    oxString m_strTextureParameter;
};
