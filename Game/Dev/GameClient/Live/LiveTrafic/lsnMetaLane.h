#pragma once
// A vehicle lane of the live traffic: its lane id on its metatrack, the weight the metatrack
// gives it, the actor class it spawns, and its transport passages: the bus lines running along
// it, each with its named parameters ("vehicle" names the bus prototypes' type) and the shared
// path of its line. A lane registers with the bus spawn controller when its passages are set up
// and unregisters when it goes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsnEActorClass.h"
#include "oxTypes.h"

class stCoTransportRoute;
class stPathVector;

// One bus line's passage on a lane.
struct lsnTransportBinding
{
    std::map<std::string, std::string> m_Parameters;
    std::shared_ptr<stPathVector> m_spPath;

    // The parameter of that name; empty when it is not set.
    const std::string& GetParameter(const std::string& name) const;
    // Whether the line still has a path (a line that no longer exists has none).
    bool HasPath() const;
    // The simulation route of the line the path belongs to; null without one.
    stCoTransportRoute* GetRoute() const;
    // The same for any path.
    static stCoTransportRoute* s_RouteOf(const stPathVector* path);
};

class lsnMetaLane
{
public:
    lsnMetaLane(u32 laneId, f32 laneWeight);
    // Unregistered from the bus spawn controller when there is one.
    virtual ~lsnMetaLane();
    lsnMetaLane(const lsnMetaLane&) = delete;
    lsnMetaLane& operator=(const lsnMetaLane&) = delete;

    // The class of the actors the lane spawns: vehicles.
    virtual lsnEActorClass GetSpawnClass() const;

    // The passages replaced, then the lane registered with the bus spawn controller (when there
    // is one), which rebuilds its entries from them.
    void SetTransportBindings(const std::vector<std::shared_ptr<lsnTransportBinding>>& bindings);
    const std::vector<std::shared_ptr<lsnTransportBinding>>& GetTransportBindings() const { return m_vBindings; }

    u32 GetLaneId() const { return m_uLaneId; }
    // The weight the lane's metatrack keeps for it.
    f32 GetLaneWeight() const { return m_fLaneWeight; }
    void SetLaneWeight(f32 weight) { m_fLaneWeight = weight; }

private:
    u32 m_uLaneId;
    f32 m_fLaneWeight;
    std::vector<std::shared_ptr<lsnTransportBinding>> m_vBindings;
};
