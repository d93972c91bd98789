/*
 * Keeps a scene's name and root node in step whichever is set first, while the culling-tree calls
 * just record an extent, a presence flag and counters under one lock.
 */
#include "gsScene.h"

gsScene::~gsScene() { RemoveRoot(); }

void gsScene::SetName(const char* name)
{
    m_sName = name ? name : "";
    if (m_pRoot)
        m_pRoot->SetName(m_sName);
}

bool gsScene::CreateRoot()
{
    if (m_pRoot)
        return false;
    m_pRoot = sgNode::s_Create();
    if (!m_pRoot)
        return false;
    m_pRoot->SetName(m_sName);
    return true;
}

void gsScene::RemoveRoot()
{
    if (!m_pRoot)
        return;
    // Detached explicitly, since another reference could keep the node alive and still attached to
    // its parent.
    m_pRoot->DetachFromParent();
    m_pRoot = nullptr;
}

bool gsScene::CreateCullingTree(const sbSceneDimension& dimension)
{
    std::lock_guard<std::mutex> lock(m_TreeLock);
    m_TreeDimension = dimension;
    m_bHasTree = true;
    ++m_uTreeBuilds;
    return true;
}

void gsScene::RemoveCullingTree()
{
    // The extent and build count outlive the removal.
    std::lock_guard<std::mutex> lock(m_TreeLock);
    m_bHasTree = false;
}

void gsScene::ResetCullingTree()
{
    std::lock_guard<std::mutex> lock(m_TreeLock);
    ++m_uTreeResets;
}

void gsScene::UpdateCullingTree()
{
    std::lock_guard<std::mutex> lock(m_TreeLock);
    ++m_uTreeUpdates;
}
