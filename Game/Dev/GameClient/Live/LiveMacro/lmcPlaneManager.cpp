#include "lmcPlaneManager.h"

#include "dbDisplayManager.h"
#include "lmcPlane.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgTraversal.h"
#include "sgTypes.h"

lmcPlaneManager::lmcPlaneManager()
{
    m_sName = "lmcPlaneManager";
    ms_pInstance = this;
}

lmcPlaneManager::~lmcPlaneManager()
{
    Clear();
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void lmcPlaneManager::SpawnAll()
{
    m_oDisplayConnection.disconnect();
    if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
        m_oDisplayConnection = display->ConnectVisibility([this]() { OnScene(); });
    std::vector<std::unique_ptr<lmcPlane>> made;
    for (u32 i = 0; i < s_uPlaneCount; ++i)
    {
        auto plane = std::make_unique<lmcPlane>();
        if (plane->Spawn())
            made.push_back(std::move(plane));
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    for (std::unique_ptr<lmcPlane>& plane : made)
        m_vpPlanes.push_back(std::move(plane));
}

void lmcPlaneManager::Clear()
{
    m_oDisplayConnection.disconnect();
    // The planes' nodes leave the traversals before the planes go; the cull job that may be
    // filling one of them ends first.
    if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
        display->ClearSceneTraversals();
    std::vector<std::unique_ptr<lmcPlane>> gone;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        gone.swap(m_vpPlanes);
    }
    gone.clear();
}

void lmcPlaneManager::Update(const cglTimeDesc& time)
{
    for (std::unique_ptr<lmcPlane>& plane : m_vpPlanes)
        plane->Update(time);
}

void lmcPlaneManager::OnScene()
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    const sgGraphEnginePtr engine = display ? display->GetSceneObject() : sgGraphEnginePtr();
    sgTraversal* chosen = engine ? engine->GetTraversal1() : nullptr;
    if (!chosen)
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const std::unique_ptr<lmcPlane>& plane : m_vpPlanes)
    {
        const sgNodePtr& mesh = plane->GetMeshNode();
        if (!mesh)
            continue;
        // High above the city the plane lies outside the culled zones: the mesh is drawn this
        // frame as the traversal's own, whatever the cull made of it.
        if (mesh->IsClassCompatible(sgEObjectClassID_MESH))
            static_cast<sgGraphic*>(mesh.Get())->SetVisible(true);
        chosen->Insert(0.0f, mesh);
    }
}
