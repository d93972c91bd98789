#pragma once
// The mesh loader's worker jobs: reading one mesh file into its indirection, and telling a
// listener once an indirection already being loaded holds its mesh.
// Named as the jobs of the SceneGraph library are, it stands with the engine's mesh loader that
// queues it: the scene graph lies above the engine.
#include "mshMeshIndirect.h"
#include "oxString.h"
#include "oxThreadPool.h"

// Cancelled (the bank entry removed, the file never opened) when only the bank and the job
// still hold the indirection.
class sgJobLoadMesh : public oxJob
{
public:
    sgJobLoadMesh(const oxString& fileName, const mshMeshIndirectPtr& indirection,
                  const mshMeshLoadListenerPtr& listener);
    bool Run() override;

    oxString m_FileName;
    mshMeshIndirectPtr m_pIndirection;
    mshMeshLoadListenerPtr m_pListener;
};

// Waits (1 ms polls, at most 60,000) until the indirection holds a mesh of its own key.
class sgJobLoadMeshCompleted : public oxJob
{
public:
    enum : u32
    {
        k_MaxPolls = 60000
    };
    sgJobLoadMeshCompleted(const mshMeshIndirectPtr& indirection, const mshMeshLoadListenerPtr& listener)
        : m_pIndirection(indirection)
        , m_pListener(listener)
    {}
    bool Run() override;
    // The whole keys compared without case.
    static bool IsReady(const mshMeshIndirect& indirection);

    mshMeshIndirectPtr m_pIndirection;
    mshMeshLoadListenerPtr m_pListener;
};
