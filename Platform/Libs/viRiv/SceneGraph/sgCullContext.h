#pragma once
// What the cull handlers read and write: the camera and its frustum, the action and
// traversal in use, the culling pass, and the two results of each handler call.
#include "mmFrustum.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxVector.h"

class mgCamera;
class sgAction;
class sgNode;
class sgTraversal;
template <class T>
class oxRefPtr;

OX_ENUM(sgECullingPass, sgECullingPass_MAIN = 0, sgECullingPass_SHADOW, sgECullingPass_REFLECTION)

class sgCullContext
{
public:
    sgCullContext() = default;
    // Brings the camera's matrices up to date and takes them.
    explicit sgCullContext(mgCamera& camera);
    void SetCamera(mgCamera& camera);
    // The view and projection taken as they are (the camera stays null).
    void SetMatrices(const mmMatrix44& view, const mmMatrix44& projection);

    P3f GetCameraPosition() const { return m_CameraWorld.GetTranslation(); }

    mgCamera* m_pCamera = nullptr;
    sgAction* m_pAction = nullptr;
    sgTraversal* m_pTraversal = nullptr;
    // The list the display points the frame's cull to: nodes drawn through instances rather
    // than by themselves are appended there. Null: none kept.
    oxVector<oxRefPtr<sgNode>>* m_pObjectList = nullptr;
    mmMatrix44 m_ViewProj = mmMatrix44(true);
    mmMatrix44 m_CameraWorld = mmMatrix44(true); // inverse of the view
    P3f m_ViewDirection = P3f(-1.f, 0.f, 0.f);
    mmFrustum m_Frustum;
    bool m_bFrustumCulling = true;
    // The highest furniture group the furniture zones may show (0 to 3); negative shows none.
    s8 m_iFurnitureGroupLimit = 3;
    sgECullingPass m_ePass = sgECullingPass_MAIN;
    // Construction sites are drawn (and the terraforming boxes drawn over everything too).
    bool m_bConstructionSites = false;
    // A pass drawn without distance effects: nothing fades or is left out for its distance
    // (street furniture is drawn fully opaque at every distance).
    bool m_bNoDistanceEffects = false;
    // A pass that leaves street furniture out sets the top bit (furniture that never fades is
    // still drawn); the main pass leaves it clear.
    u8 m_uFurnitureSkip = 0;
    bool m_bAccepted = false;
    bool m_bTransparent = false;
};
