#pragma once
// The terraforming update of the terrain: each mesh of a terrain node rebuilt from the working
// height map (lndUpdateNodeItem), a node at a time, and a walk that updates every terrain node
// under the landscape root. The parameter is the terraforming manager's update number, which
// each rebuilt mesh keeps.
#include <cfloat>

#include "oxRefCounted.h"
#include "oxTypes.h"
#include "sgNodeVisitor.h"

class lndBufferManager;
class lndGeometry;
class lndHeightMap;

// What an update rebuilds from: the height map and the buffer manager, and the raw height range
// of the meshes rebuilt since the range was last reset.
class lndNodeUpdate : public oxRefCounted
{
public:
    lndNodeUpdate(const lndHeightMap& map, lndBufferManager& buffers) : m_pMap(&map), m_pBuffers(&buffers) {}

    const lndHeightMap& GetMap() const { return *m_pMap; }
    lndBufferManager& GetBuffers() const { return *m_pBuffers; }
    void ResetRange()
    {
        m_fMin = FLT_MAX;
        m_fMax = -FLT_MAX;
    }
    f32 m_fMin = FLT_MAX;
    f32 m_fMax = -FLT_MAX;

private:
    const lndHeightMap* m_pMap;
    lndBufferManager* m_pBuffers;
};

// One mesh of a terrain node rebuilt from the update's map; it keeps the parameter as the
// number of its last update and widens the update's range by its heights. False when the
// mesh could not be rebuilt (it then keeps its former vertices and number).
bool lndUpdateNodeItem(lndGeometry& item, u32 parameter, const oxRefPtr<lndNodeUpdate>& update);

class lndAreaNodeUpdater : public sgNodeVisitor
{
public:
    lndAreaNodeUpdater(u32 parameter, const oxRefPtr<lndNodeUpdate>& update)
        : m_uParameter(parameter)
        , m_pUpdate(update)
    {}

    // A terrain node has each of its meshes updated (lndUpdateNodeItem), then its bounds taken
    // from them; true for every node, so that the walk reaches them all.
    bool Visit(const sgNodePtr& node) override;

    // The terrain nodes updated so far.
    u32 GetUpdatedCount() const { return m_uUpdated; }

private:
    u32 m_uParameter;
    oxRefPtr<lndNodeUpdate> m_pUpdate;
    u32 m_uUpdated = 0;
};
