#pragma once
// Draws every surface material's buffers with the "Surface" effect in the main pass (mask 1):
// one draw call a material record, the records sorted so that equal states follow each other and
// only the parameters that change are set again.
#include <boost/shared_ptr.hpp>

#include "oxFixedString.h"
#include "oxRefCounted.h"

class sgRenderContext;
namespace ShaderDx11
{
class Shader;
}

class suRenderManager : public oxRefCounted
{
public:
    // The pass the surfaces are drawn in.
    static constexpr u32 k_uPassMask = 1;

    suRenderManager();
    ~suRenderManager() override;
    suRenderManager(const suRenderManager&) = delete;
    suRenderManager& operator=(const suRenderManager&) = delete;
    static suRenderManager* s_GetInstance();

    // The effect "Surface" with its technique "DefaultSurface".
    void Init();
    // Nothing unless the render flag ShowSurface is on and the pass mask is 1.
    void Render(sgRenderContext& context);
    // The effect's technique name for a technique kind.
    static const char* s_GetTechniqueName(u32 techniqueKind);

    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    f32 GetSurfaceBias() const { return m_fSurfaceBias; }
    const oxFixedString& GetStatsName() const { return m_StatsName; }
    // Draw calls of the last Render.
    u32 GetLastDrawCount() const { return m_uLastDraws; }

private:
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    oxFixedString m_StatsName;
    f32 m_fSurfaceBias = 0.1f; // "SurfaceBias"
    u32 m_uLastDraws = 0;
};
typedef oxRefPtr<suRenderManager> suRenderManagerPtr;
