/*
 * Draws the gizmo off screen and saves the result as an image. RenderAndSave checks the name,
 * Render makes a target and has Draw fill it, and the finished surface travels back out to be
 * written. Nothing is kept between calls, but an engine instance has to exist before Render gets
 * anywhere.
 */
#include "vplAxisShotScene.h"

#include <boost/shared_ptr.hpp>

#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mgShape3D.h"
#include "mgTextureUtils.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "vplAxis.h"

namespace
{
// A ray from the eye away from the gizmo: the frame selects nothing.
const vplPlacementRay k_AwayRay{P3f(20.f, -20.f, 20.f), P3f(0.f, 0.f, 1.f)};
} // namespace

void vplAxisShotScene::Draw(mgRenderTextureDx& target)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    mmMatrix44 view, projection;
    view.SetLookAtRH(s_Eye(), P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 1.f));
    projection.SetPerspectiveFovRH(k_fFieldOfView, 1.f, 1.f, 200.f);
    target.SetClearColor(mgColor(0, 0, 0, 255));
    target.BeginScene(nullptr, true, true, false);
    engine->SetWorldMatrix(mmMatrix44(true));
    engine->SetViewMatrix(view);
    engine->SetProjMatrix(projection);
    if (mgShape3D* shapes = engine->GetShape3D())
        shapes->UpdateCameraPosition();
    vplAxis axis;
    axis.Init(true, true, true);
    axis.SetPosition(0.f, 0.f, 0.f);
    // Camera and ray are passed in, so neither the cursor display nor the active camera sets the
    // scale. The eye is sqrt(1200), about 34.64, from the origin, which gives a scale of about
    // 0.346.
    axis.Update(s_Eye(), k_AwayRay);
    axis.Release();
    target.EndScene();
}

WrapperDx11::SurfacePtr vplAxisShotScene::Render()
{
    // Draw returns nothing, so the engine is checked here too; otherwise a target that was never
    // drawn would be extracted as the frame.
    if (!mgEngineDx::s_GetInstance())
        return WrapperDx11::SurfacePtr();
    // The target comes from OX_NEW, so the pointer carries OX_DELETE as its deleter; the default
    // would be a plain delete.
    boost::shared_ptr<mgRenderTextureDx> target(OX_NEW(24) mgRenderTextureDx(),
                                                [](mgRenderTextureDx* p) { OX_DELETE(p); });
    if (!target->Create(k_uSize, k_uSize, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_D24_UNORM_S8_UINT))
        return WrapperDx11::SurfacePtr();
    Draw(*target);
    return target->ExtractMipLevel(0);
}

bool vplAxisShotScene::RenderAndSave(const oxString& fileName, u32 pathType)
{
    // The name stays below the folder of the path type.
    if (!oxIsConfinedPath(fileName.c_str()))
    {
        OX_ERROR("VIEWPLACEMENT", "vplAxisShot: %s is not a relative name below the pictures folder", fileName.c_str());
        return false;
    }
    const WrapperDx11::SurfacePtr frame = Render();
    if (!frame || !mgTextureUtils::SaveAs(fileName, mgTextureUtils::GetImageFileType(fileName), frame, pathType))
    {
        OX_ERROR("VIEWPLACEMENT", "vplAxisShot: the frame could not be written to %s", fileName.c_str());
        return false;
    }
    return true;
}
