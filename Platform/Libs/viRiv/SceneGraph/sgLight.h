#pragma once
// The light node: places an engine light in the world and tells how strongly it reaches a
// bounding sphere. The light's stored fields live in the light model (type, on flag,
// intensity, colours, range, cone angles, attenuation flag, target name).
#include "mgLight.h"
#include "mmPnt.h"
#include "sgNamedTarget.h"
#include "sgNode.h"

class mmSphere;
class sgActionCtrl;
class sgRenderContext;

class sgLight : public sgNode
{
public:
    enum : u32
    {
        TYPE_OMNI = 0,
        TYPE_SPOT = 1,
        TYPE_DIRECTIONAL = 2,
        TYPE_TARGET_SPOT = 3,
    };

    sgLight();
    ~sgLight() override;

    static oxRefPtr<sgLight> s_Create();

    u32 GetClassID() const override { return sgEObjectClassID_LIGHT; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override { return id == sgEObjectClassID_LIGHT || id == GetClassID(); }
    // The light payload (a version 1 chunk: the node payload, the light model, the direction,
    // the influence bias and the target name).
    bool Serialize(oxStreamIO& stream) override;
    bool KeepStoredForm(sgGraphImage& image, u32& form) const override;
    void TakeStoredForm(const sgGraphImage& image, u32 entry) override;
    // Binds the target node named by the target name under the graph; no match keeps the name.
    void ResolveReferences(sgGraphEngine& engine, const sgNodePtr& graph) override;
    // Kind 1 sets the roll; kind 3 the range, hotspot, falloff, colour and intensity its mask
    // names; other kinds go to the node's.
    void ApplyChannel(const boost::shared_ptr<motMotion>& channel, f32 factor) override;

    // 0 when the light does not reach the sphere, else cone x distance x luminance plus the
    // influence bias.
    f32 GetInfluence(const mmSphere& sphere);
    // The largest 0.5 red + 0.3 green + 0.2 blue of the three colours scaled by intensity.
    f32 GetLuminance() const;
    // Old entry point: reported, the model becomes a default one.
    void LoadFromFile(const char* key);
    // The debug shapes, in the "Opac" pass of a traversal whose debug switch is on: a marker at
    // the light; with a target, a marker there and a line between them; without a target and
    // with a finite range, a sphere of that radius.
    void DrawDebug(sgRenderContext& context);
    // Cull and render handlers of class 6: lights enter a traversal whose debug switch is on, and
    // draw their debug shapes from it.
    static void s_RegisterHandlers(sgActionCtrl& controller);

    const oxRefPtr<mgLight>& GetModel() const { return m_pModel; }
    u32 GetType() const { return m_pModel->m_uKind; }
    void SetType(u32 type) { m_pModel->m_uKind = type; }
    void On() { m_pModel->m_bEnabled = true; }
    void Off() { m_pModel->m_bEnabled = false; }
    bool IsOn() const { return m_pModel->m_bEnabled; }
    f32 GetIntensity() const { return m_pModel->m_fIntensity; }
    void SetIntensity(f32 intensity) { m_pModel->m_fIntensity = intensity; }
    // Colours 0 to 2; an index above 2 reads and writes the third.
    const mgColor& GetColor(u32 index) const;
    void SetColor(u32 index, const mgColor& color);
    // The colour as floats (0 to 1) times the intensity.
    P3f GetScaledColor(u32 index) const;
    f32 GetRange() const { return m_pModel->m_fAttenuationEnd; }
    void SetRange(f32 range) { m_pModel->m_fAttenuationEnd = range; }
    // Full cone angles in radians.
    f32 GetHotspot() const { return m_pModel->m_fValueA; }
    void SetHotspot(f32 angle) { m_pModel->m_fValueA = angle; }
    f32 GetFalloff() const { return m_pModel->m_fValueB; }
    void SetFalloff(f32 angle) { m_pModel->m_fValueB = angle; }
    bool IsAttenuated() const { return m_pModel->m_bAttenuationEnabled; }
    void SetAttenuated(bool on) { m_pModel->m_bAttenuationEnabled = on; }
    const P3f& GetDirection() const { return m_Direction; }
    void SetDirection(const P3f& direction) { m_Direction = direction; }
    f32 GetInfluenceBias() const { return m_fInfluenceBias; }
    void SetInfluenceBias(f32 bias) { m_fInfluenceBias = bias; }
    const sgNodePtr& GetTarget() const { return m_Target.m_pNode; }
    // Also copies the node's name into the target name; a null node keeps the name.
    void SetTarget(const sgNodePtr& target);
    const oxString& GetTargetName() const { return m_Target.m_Name; }
    void SetTargetName(const oxString& name) { m_Target.m_Name = name; }

private:
    oxRefPtr<mgLight> m_pModel;
    sgNamedTarget m_Target;
    P3f m_Direction = P3f(0.f, 0.f, 1.f);
    f32 m_fInfluenceBias = 0.f;
};
typedef oxRefPtr<sgLight> sgLightPtr;
