/*
 * Mixes two source cubes into a third by running one effect over the faces of the target. Init
 * must come first, since it supplies the geometry, effect and target that Render needs; the
 * geometry is held as a raw pointer, so its owner must keep it alive. The face loop itself is
 * ggRenderCubeFaces, shared with the blur.
 */
#include "ggCubeMapBlend.h"

#include "CubeTexture.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "ggCubeMapBlur.h"
#include "mgEngineDx.h"
#include "oxLog.h"

using namespace WrapperDx11;

const char* const ggCubeMapBlend::s_EffectPath = "Data/Shader/CubemapBlend.fx";

ggCubeMapBlend::ggCubeMapBlend() { ggSetCubeProjection(m_Camera); }

ggCubeMapBlend::~ggCubeMapBlend() = default;

bool ggCubeMapBlend::Init(ggCubeMapGeometry* _pCubeMapGeometry)
{
    OX_ASSERT_TEXT(_pCubeMapGeometry, "CORE", "_pCubeMapGeometry != 0", "_pCubeMapGeometry != 0");
    if (!_pCubeMapGeometry)
        return false;
    m_pGeometry = _pCubeMapGeometry;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    EffectFactory* factory = engine ? engine->GetEffectFactory() : nullptr;
    m_pEffect = factory ? factory->Create(oxString(s_EffectPath), ShaderDx11::shdFXMacroPtr()) : EffectPtr();
    if (!m_pResult)
    {
        m_pResult = ggMakeCubeTarget();
        // A new cube holds no blend yet, so it has to be drawn even when the factor has not moved.
        m_bDirty = true;
    }
    ggSetCubeProjection(m_Camera);
    return m_pEffect && m_pResult;
}

void ggCubeMapBlend::ReleaseTarget() { m_pResult.reset(); }

void ggCubeMapBlend::SetSources(const boost::shared_ptr<CubeTexture>& first,
                                const boost::shared_ptr<CubeTexture>& second)
{
    m_pFirst = first;
    m_pSecond = second;
}

bool ggCubeMapBlend::Render()
{
    // The flag is cleared only past this test, so a request made before the sources or the target
    // exist waits for a later call.
    if (!m_bDirty || !m_pFirst || !m_pSecond || !m_pEffect || !m_pResult || !m_pGeometry)
        return false;
    m_bDirty = false;
    Effect& effect = *m_pEffect;
    ggRenderCubeFaces(effect, *m_pResult, m_Camera, *m_pGeometry, [&](u32) {
        effect.SetTexture("CubeTex0", m_pFirst);
        effect.SetTexture("CubeTex1", m_pSecond);
        effect.SetFloat("LerpCoef", m_fFactor);
    });
    return true;
}
