#pragma once
// The sky: a large sphere around the camera drawn with the analytic daylight-scattering shader
// ("SkyScattering") or with four cube maps blended over the day ("SkyCubemap") when a cube-map
// environment is chosen. Its effect is the material "Skydome".
#include <boost/shared_ptr.hpp>

#include "ggScatteringSettings.h"
#include "mmMatrix44.h"
#include "oxRefCounted.h"
#include "oxString.h"

class ggShaderSettings;
class ggSkyEnvironment;
class mgRenderContext;
class ndTrack;
namespace ShaderDx11
{
class Geometry;
class Shader;
} // namespace ShaderDx11
namespace WrapperDx11
{
class CubeTexture;
class VertexDeclaration;
} // namespace WrapperDx11

enum ggESkyCube : s32
{
    ggESkyCube_NONE = -1,
    ggESkyCube_DAY = 0,
    ggESkyCube_SUNRISE,
    ggESkyCube_SUNSET,
    ggESkyCube_NIGHT,
    ggESkyCube_COUNT
};

// Which two cube maps show at a time of day and how far the second one is blended in.
struct ggSkyCubeBlend
{
    f32 m_fFactor = 0.0f;
    ggESkyCube m_eFirst = ggESkyCube_NONE;
    ggESkyCube m_eSecond = ggESkyCube_NONE; // none: "CubeMap02" is left as it is
};

class ggSkyDome : public oxRefCounted
{
public:
    enum : u32
    {
        k_MaxSegments = 127,
        k_MinKeys = 9,
    };
    static constexpr f32 k_DefaultRadius = 32000.0f;

    ggSkyDome();
    ~ggSkyDome() override;
    ggSkyDome(const ggSkyDome&) = delete;
    ggSkyDome& operator=(const ggSkyDome&) = delete;

    // The shader "Skydome", the sphere, and the shading state's scattering record, whose sky
    // distance becomes half the radius. Without an engine only the record is taken.
    void Init(ggShaderSettings& settings);
    // Each stores min(n, 127) and builds the sphere again.
    void SetSlices(u32 n);
    void SetStacks(u32 n);
    u32 GetSlices() const { return m_uSlices; }
    u32 GetStacks() const { return m_uStacks; }
    // The environment's day, sunrise, sunset and night cube maps, or none of them.
    void SetCubeMaps(const ggSkyEnvironment* environment);
    const boost::shared_ptr<WrapperDx11::CubeTexture>& GetCubeMap(ggESkyCube which) const;
    void DrawScattering(const mgRenderContext& context);
    // The cube maps of the time of day t (seconds) in a day of length seconds with that track.
    void DrawCubeMaps(const mgRenderContext& context, f32 t, f32 length, const ndTrack& track);
    void Release();

    // The sphere's world matrix for a scattering sun direction and an eye: turned toward the
    // sun, scaled to twice the radius, centred on the eye.
    static mmMatrix44 s_WorldMatrix(const P3f& sun, f32 radius, const P3f& eye);
    // The blend of the track's keys K1 to K8 at t; false, with an Error and out left alone, for
    // a track of fewer than nine keys.
    static bool s_CubeBlend(f32 t, f32 length, const ndTrack& track, ggSkyCubeBlend& out);

    void SetEnabled(bool on) { m_bEnabled = on; }
    bool HasGeometry() const { return m_pGeometry != nullptr; }
    f32 GetRadius() const { return m_fRadius; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    const ggScatteringSettingsPtr& GetScattering() const { return m_pScattering; }

private:
    void BuildGeometry();
    bool Begin(const char* technique);
    void DrawPasses();

    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    ggScatteringSettingsPtr m_pScattering;
    oxString m_strStatsName = "Sky.Dome";
    boost::shared_ptr<WrapperDx11::CubeTexture> m_apCubeMaps[ggESkyCube_COUNT];
    bool m_bEnabled = true;
    f32 m_fRadius = k_DefaultRadius;
    u32 m_uSlices = 100;
    u32 m_uStacks = 100;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    boost::shared_ptr<ShaderDx11::Geometry> m_pGeometry;
};
typedef oxRefPtr<ggSkyDome> ggSkyDomePtr;
