#pragma once
// One route found through the traffic graph, in travel order, with the mode
// (vehicle type and line) used on each stretch. Paths register their load on
// the metatracks they use, are saved compressed and rebuilt after loading.
#include <memory>

#include "mmPntFwd.h"
#include "oxVector.h"
#include "stCompressedPathNode.h"
#include "stPathNode2.h"
#include "strTrackTypes.h"

class cbSave;
class oxStreamIO;
class smtMetaJunction;
class smtMetaTrack;
class stCoPath;
class stCoTransportRoute;
class stPath;
class stRouteLane;
class stRouteStop;
struct stPFMetaNode;

// A gem-specific context attached to a path by its gem manager.
class stPathAttachment
{
public:
    virtual ~stPathAttachment() = default;
    virtual const char* GetMakerName() const = 0;
    virtual bool Serialize(oxStreamIO& stream, cbSave& save) = 0;
};

// A handle on a path that others may keep; cut loose when the path goes.
class stPathVector
{
public:
    explicit stPathVector(stPath* path) : m_pPath(path) {}
    bool IsValid() const;
    stPath* GetPath() const { return m_pPath; }
    const oxVector<stPathNode2>& GetNodes() const;
    void _RenderPath() const;

private:
    friend class stPath;
    stPath* m_pPath = nullptr;
};

class stPath
{
public:
    static constexpr u16 E_CHUNK_VERSION = 14;
    static constexpr u16 E_NO_MODE = 0xFFFF;
    // Class tag of a path in saves: pointers to paths resolve only to paths.
    static constexpr u32 E_SAVE_TAG = 0x48544150u; // "PATH"

    explicit stPath(stCoPath* owner = nullptr) : m_pOwner(owner) {}
    stPath(const stPath&) = delete;
    stPath& operator=(const stPath&) = delete;
    virtual ~stPath();

    u32 GetId() const { return m_uId; }
    void SetId(u32 id) { m_uId = id; }
    u32 GetKind() const { return m_eKind; }
    void SetKind(u32 kind) { m_eKind = kind; }
    u32 GetData() const { return m_uData; }
    void SetData(u32 data) { m_uData = data; }
    f32 GetCost() const { return m_fCost; }
    u16 GetStartVehicleType() const { return m_uStartVehicleType; }
    u16 GetStartLineId() const { return m_uStartLineId; }
    bool IsBroken() const { return m_bBroken; }
    void SetBroken(bool broken);
    stCoPath* GetOwner() const { return m_pOwner; }
    stRouteLane* GetRouteLane() const { return m_pRouteLane; }
    oxVector<stCompressedPathNode>& GetCompressed() { return m_vCompressed; }
    const oxVector<stCompressedPathNode>& GetCompressed() const { return m_vCompressed; }
    std::shared_ptr<stPathAttachment>& GetAttachment() { return m_spAttachment; }
    void SetAttachment(const std::shared_ptr<stPathAttachment>& attachment) { m_spAttachment = attachment; }
    smtMetaJunction* GetSource() const { return m_pSource; }
    smtMetaJunction* GetDestination() const { return m_pDestination; }
    const oxVector<u16>& GetOtherVehicleTypes() const { return m_vOtherVehicleType; }

    bool IsInvalid() const { return !m_pSource || !m_pDestination || m_bBroken; }
    // The nodes, or the path finder's empty list for a path that has none to
    // give (no source, or broken unless asked).
    const oxVector<stPathNode2>& GetNodes(bool evenIfBroken) const;
    // The nodes whatever the path's state (for the metatracks' bookkeeping).
    const oxVector<stPathNode2>& GetNodeList() const { return m_vNode; }
    oxVector<stPathNode2>& GetNodeList() { return m_vNode; }
    u32 CountNodesOn(const smtMetaTrack* track) const;
    bool GetNodeOn(const smtMetaTrack* track, u32 n, stPathNode2& out) const;
    f32 ComputeLength() const;
    f32 ComputeCost();

    void SetFromSearchResult(const stPFMetaNode& result, bool keepRouteLane);
    // Puts the result's chain in place of nodes first (inclusive) to last
    // (exclusive); counter grows by the change of the node count.
    void ReplaceSpan(const stPFMetaNode& result, u32 first, u32 last, s32* counter);
    void Clear(smtMetaTrack* removed, bool fullDetach, bool keepRouteLane);
    void UpdateNodesOn(const smtMetaTrack* track);
    void Compress(oxVector<stCompressedPathNode>& out) const;
    // A new lane for this leg of route, from the path's source to its
    // destination between the two stops; nothing for an invalid path.
    void CreateRouteLane(stCoTransportRoute* route, stRouteStop* fromStop, stRouteStop* toStop);
    void DeleteRouteLane();
    // Takes ownership of a lane the path's line vehicles run on.
    void SetRouteLane(stRouteLane* lane);
    // Puts the ride on route from fromStop to toStop onto routePath's lane:
    // the stretch over the route's lanes becomes one step.
    void UseRouteLane(stPath* routePath, stRouteStop* fromStop, stRouteStop* toStop, stCoTransportRoute* route);

    std::shared_ptr<stPathVector> GetPathVector();
    void ReleasePathVector();

    bool Serialize(oxStreamIO& stream, cbSave& save);

    // Nodes used directly by tests and repairs.
    void SetNodes(const oxVector<stPathNode2>& nodes, smtMetaJunction* source, smtMetaJunction* destination);

    // Whether a node, the source or the destination names the junction.
    bool NamesJunction(const smtMetaJunction* junction) const;
    // The same for any junction the test accepts (one look per node).
    template <class Test>
    bool NamesAnyJunction(const Test& test) const
    {
        if ((m_pSource && test(m_pSource)) || (m_pDestination && test(m_pDestination)))
            return true;
        for (const stPathNode2& node : m_vNode)
            if (node.m_pJunction && test(node.m_pJunction))
                return true;
        return false;
    }
    // The junction that takes another's place (its metatracks moved to it): every node, end and
    // the route lane's ends that named the old one name the new one.
    void ReplaceJunction(const smtMetaJunction* old, smtMetaJunction* replacement);
    // Nodes without a metatrack stop naming the junctions of the test (about to be freed); the
    // nodes that keep a metatrack, the source and the destination are the caller's to clear first.
    template <class Test>
    void ForgetJunctions(const Test& doomed)
    {
        for (stPathNode2& node : m_vNode)
            if (!node.m_pMetaTrack && node.m_pJunction && doomed(node.m_pJunction))
                node.m_pJunction = nullptr;
    }
    // The broken paths of the process, in the order they broke: their kept nodes name junctions
    // that no metatrack of theirs leads to any more, which a removal must still find.
    static const oxVector<stPath*>& s_GetBrokenPaths();

private:
    // The nodes of a result's label chain, destination side first, each
    // registered with its metatrack; the last label reached is returned.
    void CollectChain(const stPFMetaNode& result, oxVector<stPathNode2>& out, smtMetaJunction*& source,
                      u16& startVehicle, u16& startLine, bool skipStartType);
    void AddOtherVehicle(u16 vehicle);
    bool SerializeRuns(oxStreamIO& stream, oxVector<stCompressedPathNode>& entries, cbSave& save);

    u32 m_uId = 0;
    u32 m_eKind = 0;
    u32 m_uData = 0;
    u16 m_uStartVehicleType = E_NO_MODE;
    u16 m_uStartLineId = E_NO_MODE;
    f32 m_fCost = 0.0f;
    bool m_bBroken = false;
    stCoPath* m_pOwner = nullptr;
    std::weak_ptr<stPathVector> m_wpPathVector;
    std::shared_ptr<stPathAttachment> m_spAttachment;
    stRouteLane* m_pRouteLane = nullptr;
    oxVector<stCompressedPathNode> m_vCompressed;
    oxVector<stPathNode2> m_vNode;
    smtMetaJunction* m_pSource = nullptr;
    smtMetaJunction* m_pDestination = nullptr;
    oxVector<u16> m_vOtherVehicleType;
};

// Orientation algebra shared by tracks, metatracks and lanes.
strETrackOrientation Inverse(strETrackOrientation orientation);
strETrackOrientation Merge(strETrackOrientation a, strETrackOrientation b);

// Shoelace areas over x and y (the 3D form ignores z); 0 below three points.
f32 PolygonArea2D(const oxVector<P2f>& points);
f32 PolygonArea3D(const oxVector<P3f>& points);
