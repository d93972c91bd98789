#pragma once
// The separable Gaussian blur of a render texture: a horizontal pass from the texture into a
// scratch texture of the same size, then a vertical pass back, each a full-screen quad drawn
// with the effect "GaussianBlur" compiled for the kernel size (the macro "KERNELSIZE").
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "oxTypes.h"

class mgRenderTextureDx;
class ppBlurParam;
namespace ShaderDx11
{
class Shader;
}

constexpr u32 ppCMaxKernelSize = 15;

class ppBlur
{
public:
    ppBlur();
    ~ppBlur();
    ppBlur(const ppBlur&) = delete;
    ppBlur& operator=(const ppBlur&) = delete;

    // An even size is reported and made the next odd one, a size above the maximum reported and
    // clamped; the same size again changes nothing. A new size recompiles a compiled shader.
    void SetKernelSize(u32 size);
    void SetSigma(f32 sigma);
    void SetStep(f32 step);
    // Blurs target in place through scratch (same size), which keeps the horizontal pass.
    void Render(const boost::shared_ptr<mgRenderTextureDx>& target,
                const boost::shared_ptr<mgRenderTextureDx>& scratch);
    // Compiles the shader when there is none and recomputes the taps when a setting changed.
    void Update();

    // Tap offsets: 0, +step .. +(h-1) step, then -step .. -(h-1) step with h = (count + 1) / 2.
    static void s_ComputeDeltaUVs(f32* deltaUVs, u32 count, f32 step);
    // The Gaussian of each tap's distance in steps, in the same order, not normalised.
    static void s_ComputeWeights(f32* weights, u32 count, f32 sigma);

    u32 GetKernelSize() const { return m_uKernelSize; }
    const char* GetKernelSizeText() const { return m_szKernelSize; }
    f32 GetSigma() const { return m_fSigma; }
    f32 GetStep() const { return m_fStep; }
    bool IsDirty() const { return m_bDirty; }
    const f32* GetWeights() const { return m_afWeights; }
    const f32* GetDeltaUVs() const { return m_afDeltaUVs; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    ppBlurParam* GetParam() const { return m_pParam; }
    u32 GetCompileCount() const { return m_uCompiles; }

private:
    void CreateShader();
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader);
    void OnShaderReloaded();
    void BindArrays();
    void DrawPass(const boost::shared_ptr<mgRenderTextureDx>& into);

    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    ppBlurParam* m_pParam = nullptr;
    char m_szKernelSize[4] = {};
    f32 m_fSigma = 1.f;
    f32 m_fStep = 1.f;
    u32 m_uKernelSize = 0;
    bool m_bDirty = true;
    f32 m_afWeights[ppCMaxKernelSize] = {};
    f32 m_afDeltaUVs[ppCMaxKernelSize] = {};
    boost::signals2::connection m_ReloadConnection;
    u32 m_uCompiles = 0;
};
