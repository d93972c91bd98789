#pragma once
// The game's shader parameters: one class per registered effect variable name. Shading-state
// parameters read the shared ggShaderSettings at every apply; per-object parameters read the
// object being drawn from the scene graph's render context and are refreshed for every draw.
// Parameters marked "skips" write nothing in a render context of kind 8.
#include <boost/shared_ptr.hpp>

#include "Param.h"
#include "Texture.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxVector.h"

class ggShaderSettings;
class shdStdmat;
class sgRenderValues;
struct mmAABB;
class ID3DX11Effect;

// The annotation lookup of the game's parameters.
class ggParams
{
public:
    // The value following the key in a list of key and value strings (keys compared without
    // case), or null when the key is absent. An odd list is reported ("The annotation vector
    // should have 2n elements.", module "CORE") and its unpaired last string ignored.
    static const char* FindAnnotation(const oxVString& annotations, const char* key);
};

// What a creator hands to a new parameter.
struct ggParamArgs
{
    const oxString& m_Name;
    const boost::shared_ptr<shdStdmat>& m_pMaterial;
    const oxString& m_TextureFolder;
    const oxVString& m_Annotations;
};

// The render-context kind in which the parameters marked "skips" write nothing.
constexpr u32 ggSkippedContextKind = 8;

// Holds the shading state (not owned) for the parameters that read it.
class ggSettingsParam : public ShaderDx11::Param
{
public:
    ggSettingsParam(ggShaderSettings* settings, bool skipsKind8)
        : Param(false)
        , m_pSettings(settings)
        , m_bSkipsKind8(skipsKind8)
    {}
    void Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader* shader, const mgRenderContext* context) override;
    bool SkipsKind8() const { return m_bSkipsKind8; }

protected:
    virtual void Write(WrapperDx11::Effect& effect, ggShaderSettings& settings) = 0;
    ggShaderSettings* m_pSettings;

private:
    bool m_bSkipsKind8;
};

// Reads the shadow record; without one it writes nothing and reports once.
class ggShadowParam : public ggSettingsParam
{
public:
    explicit ggShadowParam(ggShaderSettings* settings) : ggSettingsParam(settings, false) {}

protected:
    void Write(WrapperDx11::Effect& effect, ggShaderSettings& settings) final;
    virtual void WriteShadow(WrapperDx11::Effect& effect, const class ggShadowState& shadow) = 0;

private:
    bool m_bReported = false;
};

// Per-object parameters: the object's render values and box come from the scene graph's
// render context; both may be absent.
class ggObjectParam : public ShaderDx11::Param
{
public:
    explicit ggObjectParam(bool skipsKind8) : Param(true), m_bSkipsKind8(skipsKind8) {}
    void Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader* shader, const mgRenderContext* context) override;
    bool SkipsKind8() const { return m_bSkipsKind8; }

protected:
    virtual void Write(WrapperDx11::Effect& effect, const sgRenderValues* object, const mmAABB* box) = 0;

private:
    bool m_bSkipsKind8;
};

#define GG_SETTINGS_PARAM(Class, skips)                                                             \
    class Class final : public ggSettingsParam                                                      \
    {                                                                                               \
    public:                                                                                         \
        Class(ggShaderSettings* settings, const ggParamArgs&) : ggSettingsParam(settings, skips) {} \
                                                                                                    \
    protected:                                                                                      \
        void Write(WrapperDx11::Effect& effect, ggShaderSettings& settings) override;               \
    };

#define GG_SHADOW_PARAM(Class)                                                               \
    class Class final : public ggShadowParam                                                 \
    {                                                                                        \
    public:                                                                                  \
        Class(ggShaderSettings* settings, const ggParamArgs&) : ggShadowParam(settings) {}   \
                                                                                             \
    protected:                                                                               \
        void WriteShadow(WrapperDx11::Effect& effect, const ggShadowState& shadow) override; \
    };

#define GG_OBJECT_PARAM(Class, skips)                                                                      \
    class Class final : public ggObjectParam                                                               \
    {                                                                                                      \
    public:                                                                                                \
        explicit Class(const ggParamArgs&) : ggObjectParam(skips) {}                                       \
                                                                                                           \
    protected:                                                                                             \
        void Write(WrapperDx11::Effect& effect, const sgRenderValues* object, const mmAABB* box) override; \
    };

GG_SETTINGS_PARAM(ggParamSunColor, true)
GG_SETTINGS_PARAM(ggParamAmbientMultiplier, true)
GG_SETTINGS_PARAM(ggParamReflSkyBox0, true)
GG_SETTINGS_PARAM(ggParamReflSkyBox1, true)
GG_SETTINGS_PARAM(ggParamReflSkyLerp, true)
GG_SETTINGS_PARAM(ggParamAmbientSkyBox, true)
GG_SETTINGS_PARAM(ggParamAmbientTreesSkyBox, true)
GG_SETTINGS_PARAM(ggParamSelfIllum, true)
GG_SHADOW_PARAM(ggParamShadowMap)
GG_SHADOW_PARAM(ggParamShadowViewProjMatrix)
GG_SHADOW_PARAM(ggParamShadowSplitDist)
GG_SHADOW_PARAM(ggParamShadowSplitOffset)
GG_SHADOW_PARAM(ggParamShadowCasterPos)
GG_SHADOW_PARAM(ggParamShadowBias)
GG_SHADOW_PARAM(ggParamShadowFar)
GG_SHADOW_PARAM(ggParamShadowMapSize)
GG_SHADOW_PARAM(ggParamShadowMapTexelSize)
GG_SHADOW_PARAM(ggParamShadowCameraPos)
GG_SETTINGS_PARAM(ggParamGameLayers, false)
GG_SETTINGS_PARAM(ggParamSimInfos, false)
GG_SETTINGS_PARAM(ggParamGameTime, false)
GG_SETTINGS_PARAM(ggParamWaterRefraction, false)
GG_SETTINGS_PARAM(ggParamWaterReflection, false)
GG_SETTINGS_PARAM(ggParamWaterWorldSize, false)
GG_SETTINGS_PARAM(ggParamWaterHeight, false)
GG_SETTINGS_PARAM(ggParamWaterHeightMap, false)
GG_SETTINGS_PARAM(ggParamWaterSpec, false)
GG_SETTINGS_PARAM(ggParamWaterColor, false)
GG_SETTINGS_PARAM(ggParamWaterUvScale, false)
GG_SETTINGS_PARAM(ggParamWaterUvSpeed, false)
GG_SETTINGS_PARAM(ggParamWaterFresnel, false)
GG_SETTINGS_PARAM(ggParamWaterTransparency, false)
GG_SETTINGS_PARAM(ggParamWaterPerturbation, false)
GG_SETTINGS_PARAM(ggParamWaterNormalMap, false)
GG_SETTINGS_PARAM(ggParamWaterUnderwaterMap, false)
GG_SETTINGS_PARAM(ggParamWaterUnderwaterUV, false)
GG_SETTINGS_PARAM(ggParamWaterFar, false)
GG_SETTINGS_PARAM(ggParamPlanetIconScale, false)
GG_SETTINGS_PARAM(ggParamScattering, true)
GG_SETTINGS_PARAM(ggParamScatteringDistanceMax, false)
GG_SETTINGS_PARAM(ggWorldSize, false)
GG_SETTINGS_PARAM(ggIsNight, false)

GG_OBJECT_PARAM(ggParamDirtIntensity, true)
GG_OBJECT_PARAM(ggParamBuildingConstructionOffset, false)
GG_OBJECT_PARAM(ggParamBillboardingOffsets, false)
GG_OBJECT_PARAM(ggParamBillboardingVerticalOffsets, false)
GG_OBJECT_PARAM(ggParamViewportSize, false)
GG_OBJECT_PARAM(ggParamQuadCornerCoords, false)
GG_OBJECT_PARAM(ggParamObjectZRange, false)

#undef GG_SETTINGS_PARAM
#undef GG_SHADOW_PARAM
#undef GG_OBJECT_PARAM

// "SunDir": written in every render context, kind 8 included.
class ggParamSunDir final : public ShaderDx11::Param
{
public:
    ggParamSunDir(ggShaderSettings* settings, const ggParamArgs&) : Param(false), m_pSettings(settings) {}
    void Set(WrapperDx11::Effect& effect) override;

private:
    ggShaderSettings* m_pSettings;
};

// "OccTex": the texture of the material's slot 9 (or of a "Default" colour) when the shader's
// material gives one, else the settings' default white texture.
class ggParamOccTex final : public ggSettingsParam
{
public:
    ggParamOccTex(ggShaderSettings* settings, const ggParamArgs& args);
    ~ggParamOccTex() override;

protected:
    void Write(WrapperDx11::Effect& effect, ggShaderSettings& settings) override;

private:
    ShaderDx11::Param* m_pMaterialTexture = nullptr;
};

// "NightLightMapTex" and "NightLightMapTexNeighbor" by name: the night light maps, or the
// parameter's own transparent black texture for both while there is no night light map.
class ggNightLightMapTex final : public ggSettingsParam
{
public:
    ggNightLightMapTex(ggShaderSettings* settings, const ggParamArgs& args);
    const WrapperDx11::TexturePtr& GetBlack() const { return m_pBlack; }

protected:
    void Write(WrapperDx11::Effect& effect, ggShaderSettings& settings) override;

private:
    WrapperDx11::TexturePtr m_pBlack;
};

// A variable of the same effect written beside the parameter's own; looked up once per
// effect, so a missing one is reported once per shader, not at every draw.
class ggCompanionVariable
{
public:
    explicit ggCompanionVariable(const char* name) : m_szName(name) {}
    // The valid handle, or null (reported on the first look-up).
    ID3DX11EffectVariable* Get(WrapperDx11::Effect& effect);

private:
    const char* m_szName;
    ID3DX11Effect* m_pLookedUpIn = nullptr;
    ID3DX11EffectVariable* m_pVariable = nullptr;
};

// "AlphaValue": the product of the object's two alpha factors (1 without an object), and
// "AlphaThreshold" at 200 times that.
class ggParamAlphaValue final : public ggObjectParam
{
public:
    explicit ggParamAlphaValue(const ggParamArgs&) : ggObjectParam(false) {}

protected:
    void Write(WrapperDx11::Effect& effect, const sgRenderValues* object, const mmAABB* box) override;

private:
    ggCompanionVariable m_Threshold{"AlphaThreshold"};
};

// "HighlightColor": the object's highlight colour while it is highlighted, else the colour of
// the variable's "Default" annotation ("r,g,b" or "r,g,b,a"; (0, 0, 0, 0) without one).
class ggParamHighlight final : public ggObjectParam
{
public:
    explicit ggParamHighlight(const ggParamArgs& args);
    const mgColor& GetDefault() const { return m_Default; }
    // Three decimal numbers each followed by one separator of any kind, then an optional
    // alpha after a comma (255 when absent); numbers above 255 clamp. Fewer than three
    // numbers give (0, 0, 0, 0).
    static mgColor ParseDefault(const char* text);

protected:
    void Write(WrapperDx11::Effect& effect, const sgRenderValues* object, const mmAABB* box) override;

private:
    mgColor m_Default;
};

// An mgColor as four floats in 0..1, red first.
P4f ggColorToVector(const mgColor& colour);
