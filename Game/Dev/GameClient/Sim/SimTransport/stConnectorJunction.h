#pragma once
// The connector of a road junction: a central plug, and the end plugs of the
// lines that end in it, kept in the order of their directions.
#include "stConnectorBase.h"

class smtMetaLane;
class smtMetaLaneConnection;
class smtMetaLaneEnd;
class stPath;
class strPsJunction;

class stConnectorJunction : public stConnectorBase
{
public:
    static constexpr u16 E_JUNCTION_CHUNK_VERSION = 1;

    stConnectorJunction() : stConnectorBase(stEConnectorKind_JUNCTION) {}
    ~stConnectorJunction() override;

    bool Init(ceComponent* owner) override;
    bool Exit() override;
    bool IsKindOf(stEConnectorKind kind) const override
    {
        return kind == stEConnectorKind_JUNCTION || stConnectorBase::IsKindOf(kind);
    }
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    u32 GetPlugCount() const override { return (u32)m_vpAttachedPlugs.size() + 1; }
    stConnectorPlug* GetPlug(u32 index) const override;
    // A line end plugs in at the central plug.
    void AttachPlugTo(stConnectorPlug* plug, stConnectorPlug* target) override;
    void AttachPlug(stConnectorPlug* plug) override;
    void UnlinkPlug(stConnectorPlug* plug) override;
    void DetachPlug(stConnectorPlug* plug) override;
    f32 GetMaxOccupancy(f32& jamRatio, u16 vehicleType) override;
    f32 GetOccupancy(f32& jamRatio, u16 vehicleType) override;
    // Links the lane ends of every pair of attached lines across the
    // junction, vehicle lanes first and pedestrian crossings after, then
    // merges each line's end metajunction into the central one.
    void BuildMetaObjects(void* nearbyShapes) override;
    // Releases the traffic, drops the links and splits the lines again.
    void ResetMetaObjects() override;
    // Frees every link; the metajunctions stay.
    void DeleteMetaObjects() override;
    // The first link joining the two lane ends, in either order.
    smtMetaLaneConnection* FindLaneConnection(const smtMetaLaneEnd* a, const smtMetaLaneEnd* b) const;
    const oxVector<smtMetaLaneConnection*>& GetLinks() const { return m_vpLinks; }
    void DeleteLink(smtMetaLaneConnection* link, bool removeFromList);

    // Curve of a link between the lane ends, fitted to stay clear of the
    // obstacle polylines; false (empty curve) when none can be built.
    bool BuildCurve(const smtMetaLaneEnd& a, const smtMetaLaneEnd& b, const stConnectorPlug& plugA,
                    const stConnectorPlug& plugB, oxVector<P3f>& curve) const;
    // The largest free control weight's middle of [0, min(a, b)] for a curve
    // from start through control to end.
    f32 FitControlWeight(const P2f& start, f32 rangeA, const P2f& end, f32 rangeB, const P2f& control) const;
    // A new link's curve cuts no existing link that does not carry vehicleType.
    bool IsFreeOfCrossing(const smtMetaLaneEnd& a, const smtMetaLaneEnd& b, const oxVector<P3f>& curve,
                          u32 vehicleType) const;
    // The pattern point and orientation of a lane at its end e, seen from the
    // junction; false when the lane has no such end on a line.
    static bool GetLaneEndData(const smtMetaLane& lane, u32 e, strPsJunction*& point,
                               strETrackOrientation& orientation);
    // Obstacle polylines the curves keep clear of (tests may set them).
    void SetObstacles(const oxVector<P2f>& points, const oxVector<u32>& starts)
    {
        m_aObstaclePoints = points;
        m_aObstacleStarts = starts;
    }

    // Appends, once each, the paths that cross the junction: those of the
    // metatracks meeting at its central metajunction that have a node there.
    void CollectCrossingPaths(oxVector<stPath*>& paths) const;
    // Before the junction leaves the network: every crossing path is cut on
    // the metatracks meeting here (its nodes stay for a repair, or it is
    // emptied when its kind keeps none) and appended to the list.
    void BreakCrossingPaths(oxVector<stPath*>& paths);

    stConnectorPlug* GetCentralPlug() const { return m_pCentralPlug; }
    const oxVector<stConnectorPlug*>& GetAttachedPlugs() const { return m_vpAttachedPlugs; }
    void SetAttachedPlugs(const oxVector<stConnectorPlug*>& plugs)
    {
        m_vpAttachedPlugs = plugs;
        stConnectorGeneration::Touch();
    }
    s32 FindPlugIndex(const stConnectorPlug* plug) const;
    bool HasPlug(const stConnectorPlug* plug) const { return FindPlugIndex(plug) >= 0; }
    void SetHeight(f32 z);
    void SortPlugsByAngle();

private:
    stConnectorPlug* m_pCentralPlug = nullptr;
    oxVector<stConnectorPlug*> m_vpAttachedPlugs;
    void GatherObstacles();

    oxVector<smtMetaLaneConnection*> m_vpLinks;
    oxVector<P2f> m_aObstaclePoints;
    oxVector<u32> m_aObstacleStarts;
};
