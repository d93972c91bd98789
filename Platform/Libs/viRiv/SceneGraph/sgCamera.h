#pragma once
// The camera node: a scene-graph node embedding one engine camera.
#include "mgCamera.h"
#include "mmPnt.h"
#include "sgNode.h"

class sgCamera : public sgNode
{
public:
    sgCamera();
    ~sgCamera() override;

    static oxRefPtr<sgCamera> s_Create();

    u32 GetClassID() const override { return sgEObjectClassID_CAMERA; }
    oxString& GetTypeName(oxString& out) const override
    {
        out = "sgCamera";
        return out;
    }

    // Stores field of view (radians), aspect, near and far in the engine camera, and its up
    // vector.
    void SetProjection(f32 fov, f32 aspect, f32 nearClip, f32 farClip, const P3f& up);

    mgCamera& GetCamera() { return m_Camera; }
    const mgCamera& GetCamera() const { return m_Camera; }

private:
    mgCamera m_Camera;
};
typedef oxRefPtr<sgCamera> sgCameraPtr;
