#pragma once
// Two cube maps blended by a factor into one small cube ("LerpCoef" from the first source to
// the second), face by face; nothing is drawn without both sources, and the last result stays.
// The faces are drawn again only when something they show changed: the factor, a source, a
// source's content (MarkDirty) or the result cube itself.
#include <boost/shared_ptr.hpp>

#include "mgCamera.h"
#include "oxTypes.h"

struct ggCubeMapGeometry;
namespace WrapperDx11
{
class CubeTexture;
class Effect;
} // namespace WrapperDx11

class ggCubeMapBlend
{
public:
    static const char* const s_EffectPath; // "Data/Shader/CubemapBlend.fx"

    ggCubeMapBlend();
    ~ggCubeMapBlend();
    ggCubeMapBlend(const ggCubeMapBlend&) = delete;
    ggCubeMapBlend& operator=(const ggCubeMapBlend&) = delete;

    // Reported ("_pCubeMapGeometry != 0") and false without a geometry; else keeps it, loads the
    // effect and makes the result cube.
    bool Init(ggCubeMapGeometry* _pCubeMapGeometry);
    void ReleaseTarget();
    // True when the faces were drawn.
    bool Render();
    void MarkDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }

    void SetFactor(f32 factor)
    {
        m_bDirty = m_bDirty || factor != m_fFactor;
        m_fFactor = factor;
    }
    f32 GetFactor() const { return m_fFactor; }
    void SetSources(const boost::shared_ptr<WrapperDx11::CubeTexture>& first,
                    const boost::shared_ptr<WrapperDx11::CubeTexture>& second);
    const boost::shared_ptr<WrapperDx11::CubeTexture>& GetResult() const { return m_pResult; }

private:
    mgCamera m_Camera;
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
    f32 m_fFactor = 0.0f;
    boost::shared_ptr<WrapperDx11::CubeTexture> m_pFirst;
    boost::shared_ptr<WrapperDx11::CubeTexture> m_pSecond;
    boost::shared_ptr<WrapperDx11::CubeTexture> m_pResult;
    ggCubeMapGeometry* m_pGeometry = nullptr;
    bool m_bDirty = true;
};
