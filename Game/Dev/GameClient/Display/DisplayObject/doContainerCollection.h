#pragma once
// The link and unlink rules shared by the display-object collections: a linked object's node
// becomes the last child of its scene's container node (unless the collection only checks the
// index), unlinking detaches it from there. A null object is reported with the collection's condition and
// message; a scene index without a container is reported and the node is left where it is.
#include "doTObjectCollection.h"
#include "oxLog.h"

template <class T>
class doContainerCollection : public doTObjectCollection<T>
{
public:
    // The collection's name in its reports and the condition text of its null-object report.
    doContainerCollection(const char* name, const char* nullCondition, bool attach)
        : m_szName(name)
        , m_szNullCondition(nullCondition)
        , m_bAttach(attach)
    {}

    void Link(doObject* object) override
    {
        OX_ASSERT_TEXT(object != nullptr, "DISPLAY", m_szNullCondition, "[%s] NULL pointer.", m_szName);
        if (!object)
            return;
        const sgNodePtr node = object->GetNodePtr();
        if (!node)
            return;
        const s32 scene = object->GetSceneIndex();
        if (scene < 0 || (u32)scene >= this->GetSceneNodeCount())
        {
            OX_ASSERT_TEXT(false, "DISPLAY", "( m_oCtNodes.size() > iScene )",
                           "[%s] Link : scene index is out of range (%d)", m_szName, scene);
            return;
        }
        if (m_bAttach)
            if (const sgNodePtr container = this->GetSceneNode(scene))
                container->AddChild(node);
    }
    void Unlink(doObject* object) override
    {
        OX_ASSERT_TEXT(object != nullptr, "DISPLAY", m_szNullCondition, "[%s] NULL pointer.", m_szName);
        if (!object)
            return;
        const sgNodePtr node = object->GetNodePtr();
        if (!node)
            return;
        // Out of the container Link hung it under. A node the scene grid has taken since (into
        // its culling tree) stays there: the object's own shutdown takes it out of the grid,
        // which also forgets it in the tree's cells, where a node merely detached was still drawn.
        const s32 scene = object->GetSceneIndex();
        const sgNodePtr container =
            m_bAttach && scene >= 0 && (u32)scene < this->GetSceneNodeCount() ? this->GetSceneNode(scene) : sgNodePtr();
        if (!container || node->GetParent() == container.Get())
            node->DetachFromParent();
    }

private:
    const char* m_szName;
    const char* m_szNullCondition;
    bool m_bAttach;
};
