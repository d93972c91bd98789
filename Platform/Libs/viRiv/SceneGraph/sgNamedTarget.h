#pragma once
// The node a camera or a light looks at, with its name: the name is kept when the node is
// cleared or not found, so a later resolve after loading can still bind it.
#include "oxString.h"
#include "sgNode.h"

class sgGraphEngine;

struct sgNamedTarget
{
    // A null node keeps the name.
    void Set(const sgNodePtr& node);
    // Binds the node of the name under the graph (letter case ignored); no match keeps both.
    void Resolve(sgGraphEngine& engine, const sgNodePtr& graph);
    // The name of the bound node, else the kept name.
    const oxString& RefreshName();

    sgNodePtr m_pNode;
    oxString m_Name;
};
