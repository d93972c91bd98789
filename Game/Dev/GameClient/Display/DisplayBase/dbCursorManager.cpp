/*
 * Runs a ray through the graphics engine against one scene's root and converts the engine's hits
 * into dbPickHit records. A missing scene manager, scene, root or engine gives false with an empty
 * list.
 */
#include "dbCursorManager.h"

#include "dsSceneManager.h"
#include "mgCamera.h"
#include "sgGraphEngine.h"

dbCursorManager::dbCursorManager(dsSceneManager* scenes) : m_pScenes(scenes) { m_sName = "dbCursorManager"; }

dbCursorManager::~dbCursorManager() = default;

bool dbCursorManager::Pick(const mgRay& ray, std::vector<dbPickHit>& hits, const gsScenePtr& scene)
{
    hits.clear();
    if (!m_pScenes || !scene || !scene->GetRoot())
        return false;
    sgGraphEnginePtr engine = m_pScenes->GetGraphEngine();
    if (!engine)
        return false;
    sgPickRequest request;
    request.m_Origin = ray.m_Origin;
    request.m_Direction = ray.m_Direction;
    request.m_uRayOptionA = 1;
    request.m_uSortedHits = 1;
    oxVector<sgPickHit> found;
    sgNodePtr first;
    engine->Pick(first, found, request, scene->GetRoot());
    // The engine's order is kept; it was asked for sorted hits, so no sorting happens here.
    for (const sgPickHit& hit : found)
        hits.push_back(dbPickHit{hit.m_pNode, hit.m_Point, hit.m_Normal, hit.m_fDistance});
    return !hits.empty();
}
