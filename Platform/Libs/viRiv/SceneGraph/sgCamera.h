#pragma once
// The camera node: a scene-graph node embedding one engine camera. The node's world position
// is the camera position; an optional target node gives the point the camera looks at.
#include <boost/shared_ptr.hpp>

#include "mgCamera.h"
#include "mmPnt.h"
#include "sgNamedTarget.h"
#include "sgNode.h"

class mmFrustum;

class sgCamera : public sgNode
{
    MP_DECLARE_PROPERTY_SET(sgCamera)

public:
    sgCamera();
    ~sgCamera() override;

    static oxRefPtr<sgCamera> s_Create();

    mpIterator& GetIterator(mpIterator& out) override;
    mpBaseVariable* GetProperty(const char* path) override;
    u32 GetClassID() const override { return sgEObjectClassID_CAMERA; }
    oxString& GetTypeName(oxString& out) const override
    {
        out = "sgCamera";
        return out;
    }
    bool IsClassCompatible(u32 id) const override { return id == sgEObjectClassID_CAMERA || id == GetClassID(); }
    // The camera payload (a version 1 chunk: the node payload, the camera model at version
    // 102, the target name).
    bool Serialize(oxStreamIO& stream) override;
    // Binds the target node named by the target name under the graph; no match keeps the name.
    void ResolveReferences(sgGraphEngine& engine, const sgNodePtr& graph) override;
    // Kinds 1, 2, 7 and 8 set roll, field of view, near and far; other kinds go to the node's.
    void ApplyChannel(const boost::shared_ptr<motMotion>& channel, f32 factor) override;

    // Stores field of view (radians), aspect, near and far in the engine camera, and its up
    // vector.
    void SetProjection(f32 fov, f32 aspect, f32 nearClip, f32 farClip, const P3f& up);

    // The model's position becomes the node's world position, its target the target node's.
    void SyncModel();
    void Activate();
    // The unit vector from the position to the target (zero when they meet).
    void GetViewDirection(P3f& out);
    void ComputeFrustum(mmFrustum& out);
    // The frustum between the two distances; the camera keeps its own.
    void ComputeFrustumRange(mmFrustum& out, f32 nearClip, f32 farClip);
    // The world ray through a screen point of the viewport.
    void Unproject(mgRay& out, const P2f& point, const mgViewport& viewport);
    // A null node keeps the target name.
    void SetTarget(const sgNodePtr& target);
    sgNodePtr GetTarget() const { return m_Target.m_pNode; }
    const oxString& GetTargetName() const { return m_Target.m_Name; }
    void SetTargetName(const oxString& name) { m_Target.m_Name = name; }
    // Reads the camera model from a camera file (packs first, then disk); false when it does
    // not open or its record is refused.
    bool LoadCameraFile(const char* path);

    mgCamera& GetCamera() { return m_Camera; }
    const mgCamera& GetCamera() const { return m_Camera; }

private:
    mgCamera m_Camera;
    sgNamedTarget m_Target;
    boost::shared_ptr<void> m_pSharedA;
    boost::shared_ptr<void> m_pSharedB;
};
typedef oxRefPtr<sgCamera> sgCameraPtr;
