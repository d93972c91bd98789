#pragma once
// The cursor display manager: the cursor displays and the world pick of the current scene. Built with the scene manager it picks in.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "gsScene.h"
#include "mmPnt.h"
#include "sgNode.h"

class dsSceneManager;
struct mgRay;

// One hit of a world pick: the node, the point and the normal.
struct dbPickHit
{
    sgNodePtr m_pNode;
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    P3f m_Normal = P3f(0.f, 0.f, 1.f);
    f32 m_fDistance = 0.f;
};

class dbCursorManager : public cmBaseManager, public cmManagerInstance<dbCursorManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbCursorManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    explicit dbCursorManager(dsSceneManager* scenes = nullptr);
    ~dbCursorManager() override;

    // The hits of the ray in the scene, nearest first; false when nothing is hit.
    bool Pick(const mgRay& ray, std::vector<dbPickHit>& hits, const gsScenePtr& scene);

private:
    dsSceneManager* m_pScenes = nullptr;
};
