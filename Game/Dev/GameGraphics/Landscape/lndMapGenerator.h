#pragma once
// Turns the landscape's height samples into a texture: one full-screen triangle drawn with the
// terrain effect into an off-screen target of one texel per sample, read back as a single
// 8-bit channel. The one mode in use, 2, draws the underwater map the water reads (technique
// "tRenderUnderwaterHeight": how deep the ground lies below the water height). A generator is
// short-lived, made for one request.
#include <boost/shared_ptr.hpp>

#include "oxRefCounted.h"
#include "oxTypes.h"

class lndEditableMaterial;
class lndFloatMap;
class lndMaterial;
class lndShader;
namespace WrapperDx11
{
class Texture;
}

class lndMapGenerator : public oxRefCounted
{
public:
    enum : s32
    {
        E_MODE_UNDERWATER_HEIGHT = 2
    };

    lndMapGenerator() = default;
    ~lndMapGenerator() override;

    // Each argument is asserted in order ("_pShader", "_pMaterial", "_pEditableMaterial",
    // "_pFloatMap") and the four are kept.
    void Init(lndShader* _pShader, lndEditableMaterial* _pEditableMaterial, lndMaterial* _pMaterial,
              const lndFloatMap* _pFloatMap);
    // The underwater map of the float map at that water height (metres): an N x N texture of
    // format 61 for a map of N x N samples. Any other render mode set before is replaced by 2.
    // A map that is not square (the side is taken from its width) is refused with an Error and
    // out stays empty, as it does without a device, a shader or a target. False when out is
    // empty.
    bool Generate(boost::shared_ptr<WrapperDx11::Texture>& out, f32 waterHeight);
    // Draws the rectangle (x0, y0, width, height, normalised to the map) of side x side samples
    // into the current render target with the technique of the render mode; nothing for a mode
    // that has none.
    void RenderRect(const f32 rect[4], u32 side, f32 waterHeight);

    s32 GetRenderMode() const { return m_iRenderMode; }
    void SetRenderMode(s32 mode) { m_iRenderMode = mode; }
    lndShader* GetShader() const { return m_pShader; }
    const lndFloatMap* GetFloatMap() const { return m_pFloatMap; }

private:
    lndShader* m_pShader = nullptr;
    lndMaterial* m_pMaterial = nullptr;
    lndEditableMaterial* m_pEditableMaterial = nullptr;
    const lndFloatMap* m_pFloatMap = nullptr;
    s32 m_iRenderMode = E_MODE_UNDERWATER_HEIGHT;
};
typedef oxRefPtr<lndMapGenerator> lndMapGeneratorPtr;
