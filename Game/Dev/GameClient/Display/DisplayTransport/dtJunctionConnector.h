#pragma once
// What the connector pieces of a junction read of the simulated junction at one connector i
// and its next one: both connectors' corner points, the plan directions of the two lines
// pointing into the junction, their pavement widths, the height, the preview mark, and the
// display lines and sections whose edge pieces give the models. The model choice shared by the
// corner and ribbon pieces lives here too.
#include "mmPnt.h"
#include "oxTypes.h"

class dtCoTransportLine;
class dtPsRoadMeshModel;
class dtRoadMeshInstance;
class dtTransportManager;
class stCoTransportJunction;

struct dtJunctionConnectorInput
{
    // The corner points A to F of connector i and of the next connector, in that order (A, E on
    // one side of the mouth; B, F on the other).
    P2f m_aOwn[6];
    P2f m_aNext[6];
    P2f m_DirOwn{1.0f, 0.0f};
    P2f m_DirNext{0.0f, 1.0f};
    // The pavement width of each line on the side facing the other.
    f32 m_fPavementOwn = 0.0f;
    f32 m_fPavementNext = 0.0f;
    // The junction's height raised by the road height offset.
    f32 m_fZ = 0.0f;
    bool m_bPreview = false;
    bool m_bFlagged = false;
    u32 m_uConnectorCount = 0;
    const dtCoTransportLine* m_pDisplayOwn = nullptr;
    const dtCoTransportLine* m_pDisplayNext = nullptr;
    s32 m_iSectionOwn = 0;
    s32 m_iSectionNext = 0;
};

// Indices of the corner points in dtJunctionConnectorInput's arrays.
enum : u32
{
    dtJunctionPoint_A = 0,
    dtJunctionPoint_B,
    dtJunctionPoint_C,
    dtJunctionPoint_D,
    dtJunctionPoint_E,
    dtJunctionPoint_F,
};

// Connector i of the junction and its next one; false when either has no line or the
// connector list and the records differ in count.
bool dtReadJunctionConnector(const stCoTransportJunction& junction, u32 index, dtJunctionConnectorInput& out);

// Where the lines (p + d s) and (q + e u) cross; false, s and u left 0, when they are parallel.
bool dtIntersectPlanLines(const P2f& p, const P2f& d, const P2f& q, const P2f& e, f32& s, f32& u);

// The edge instances of both lines for a side (1: foundations; 0: pavements, then borders),
// each the nearest to its probe point; null when the line has no display or no such piece.
void dtFindEdgeInstances(const dtJunctionConnectorInput& input, u32 side, const P3f& probeOwn, const P3f& probeNext,
                         const dtRoadMeshInstance*& own, const dtRoadMeshInstance*& next);

// The piece model of that function chosen from the two lines' edge models: each side's
// candidate is the manager's model of the function named after its edge model, the sizes are
// the two widths (the edge model's, else the pavement), swapped when asked (the corner's order),
// and a side wider by more than 5.1 wins. textureTranslation takes the chosen side's entry
// value (the smaller of both when both sides chose one model). Null when neither side yields one.
dtPsRoadMeshModel* dtChooseJunctionModel(const dtTransportManager& manager, u32 function, const dtRoadMeshInstance* own,
                                         const dtRoadMeshInstance* next, f32 pavementOwn, f32 pavementNext,
                                         bool swapSizes, f32& textureTranslation);
