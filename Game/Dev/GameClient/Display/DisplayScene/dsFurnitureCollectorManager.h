#pragma once
// A nameless manager owned by the scene manager (made at its Init, freed at its Exit) that holds
// counted references to scene-graph nodes: they stay alive while listed, Stop empties the list,
// and the destructor releases whatever is still listed.
#include "cmBaseManager.h"
#include "oxVector.h"
#include "sgNode.h"

class dsFurnitureCollectorManager : public cmBaseManager
{
public:
    dsFurnitureCollectorManager();
    ~dsFurnitureCollectorManager() override;
    dsFurnitureCollectorManager(const dsFurnitureCollectorManager&) = delete;
    dsFurnitureCollectorManager& operator=(const dsFurnitureCollectorManager&) = delete;

    // Empties the list (each node's reference given back); true.
    bool Stop() override;

    // Lists the node (a null one is not listed). No game code calls it; the tests fill the list
    // through it.
    void AddNode(const sgNodePtr& node);
    const oxVector<sgNodePtr>& GetNodes() const { return m_vNodes; }

private:
    oxVector<sgNodePtr> m_vNodes;
};
