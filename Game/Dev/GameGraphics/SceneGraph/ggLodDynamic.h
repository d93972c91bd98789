#pragma once
// The level-of-detail part of the LOD kinds, their second base: a listener (the level-of-detail
// manager's registration of the node) told when the node enters or leaves the graph, is shown
// or hidden, or moves.
#include "mshMesh.h"

class ggLodDynamic;

class ggLodListener
{
public:
    virtual ~ggLodListener() = default;
    virtual void OnLodAttached(ggLodDynamic& node) = 0;
    virtual void OnLodDetached(ggLodDynamic& node) = 0;
    virtual void OnLodHidden(ggLodDynamic& node, bool hidden) = 0;
    virtual void OnLodMoved(ggLodDynamic& node) = 0;
};

class ggLodDynamic
{
public:
    ggLodDynamic() = default;
    virtual ~ggLodDynamic() = default;
    ggLodDynamic(const ggLodDynamic&) = delete;
    ggLodDynamic& operator=(const ggLodDynamic&) = delete;

    // Not owned; null stops the notices.
    void SetListener(ggLodListener* listener) { m_pListener = listener; }
    ggLodListener* GetListener() const { return m_pListener; }

    // Prepares the downsampled textures of a loaded level for the node. A missing mesh is
    // reported as an error and answers false; callers go on either way.
    virtual bool DownsampleLODTextures(const mshMeshPtr& mesh, const void* observer);

protected:
    void NotifyAttached();
    void NotifyDetached();
    void NotifyHidden(bool hidden);
    void NotifyMoved();

private:
    ggLodListener* m_pListener = nullptr;
};
