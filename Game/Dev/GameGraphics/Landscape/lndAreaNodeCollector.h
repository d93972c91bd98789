#pragma once
// The terrain nodes a terraforming change meets: a walk from the landscape root that lists the
// terrain nodes whose bounds touch one of the change's boxes and goes below those alone (the
// quadtree's children lie inside their parent), or, collecting all, every terrain node. While
// the terraforming debug view is on, the nodes of depth 3 it reaches are listed apart.
#include "lndTerraformingManager.h"
#include "mmAABB.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "sgNodeVisitor.h"

class lndNode;
class sgGraphic;

// The node's world bounds touch the box (faces meeting count).
bool lndIsNodeInBox(const sgGraphic& node, const mmAABB& box);

class lndAreaNodeCollector : public sgNodeVisitor
{
public:
    // Each rectangle (x, y, width, height) becomes the box from (min(x, x + width), min(y, y +
    // height), -10000) to (max(x, x + width), max(y, y + height), 10000), in their order. The
    // debug view's switch is read once, here.
    lndAreaNodeCollector(const oxVector<lndTerraformRect>& rects, bool collectAll);

    // Not a terrain node: true (its children are walked). Collecting all: the node is marked
    // collected and listed, true. Otherwise its collected mark is cleared, it is listed as
    // tagged when the debug view is on and it has depth 3, and at the first box it touches it
    // is marked and listed once; true then, false when it touches none.
    bool Visit(const sgNodePtr& node) override;

    const oxVector<mmAABB>& GetBoxes() const { return m_vBoxes; }
    const oxVector<oxRefPtr<lndNode>>& GetHits() const { return m_vHits; }
    const oxVector<oxRefPtr<lndNode>>& GetTagged() const { return m_vTagged; }
    bool IsTagging() const { return m_bTagging; }

private:
    oxVector<oxRefPtr<lndNode>> m_vHits;
    bool m_bCollectAll = false;
    oxVector<mmAABB> m_vBoxes;
    oxVector<oxRefPtr<lndNode>> m_vTagged;
    bool m_bTagging = false;
};
