#pragma once
// The axis shot's scene: the gizmo with its arrows, rings and planes at the origin, nothing
// selected, seen from (20, -20, 20) looking at the origin with z up (field of view 0.35 rad, so
// that the rings fill most of the frame) in a frame of 128 x 128 pixels on a black ground.
#include "Surface.h"
#include "mmPnt.h"
#include "oxString.h"

class mgRenderTextureDx;

class vplAxisShotScene
{
public:
    enum : u32
    {
        k_uSize = 128,
    };
    static constexpr f32 k_fFieldOfView = 0.35f;
    static P3f s_Eye() { return P3f(20.f, -20.f, 20.f); }

    // Draws the scene into the target (cleared black, depth cleared); needs a running engine.
    static void Draw(mgRenderTextureDx& target);
    // The scene drawn into a new target of the shot's size: its level 0; empty without an
    // engine or when the target cannot be made.
    static WrapperDx11::SurfacePtr Render();
    // Renders and writes the frame as an image of the name's type under the path type; false,
    // reported, for a name that is not relative and below that folder or when it cannot be
    // written.
    static bool RenderAndSave(const oxString& fileName, u32 pathType);
};
