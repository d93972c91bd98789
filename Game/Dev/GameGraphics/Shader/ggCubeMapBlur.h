#pragma once
// The cube geometry the cube-map passes draw, and the blur of one source cube map into a small
// work cube: a copy pass, then per blur pass three passes of nine samples rotated about X, Y and
// Z by multiples of the blur size. It runs only when the source, the size or the pass count
// changed (the dirty switch); a source that cannot be loaded keeps it dirty for the next update.
#include <functional>

#include <boost/shared_ptr.hpp>

#include "mgCamera.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

namespace WrapperDx11
{
class CubeTexture;
class Effect;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

struct ggCubeMapGeometry
{
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertices;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndices;
    // Binds the buffers once, then per pass of the current technique one indexed draw of the
    // whole cube.
    void Draw(WrapperDx11::Effect& effect) const;
};

class ggCubeMapBlur : public oxRefCounted
{
public:
    enum : u32
    {
        k_FaceSize = 64
    };
    static const char* const s_EffectPath; // "Data/Shader/CubemapBlur.fx"

    ggCubeMapBlur();
    ~ggCubeMapBlur() override;
    ggCubeMapBlur(const ggCubeMapBlur&) = delete;
    ggCubeMapBlur& operator=(const ggCubeMapBlur&) = delete;

    // Keeps the geometry, makes the work cubes that are missing, sets the dirty switch, the
    // camera's projection and the effect (technique "t0"). False when a work cube or the effect
    // cannot be made.
    bool Init(ggCubeMapGeometry* geometry);
    // Frees the work cubes (a lost device); Init makes them again.
    void ReleaseTargets();
    // Returns whether a blur ran.
    bool BlurIfDirty();
    // One pass: each face of target drawn with nine samples of source rotated about the axis
    // (0 X, 1 Y, 2 Z) by -4a to 4a.
    void Pass(const boost::shared_ptr<WrapperDx11::CubeTexture>& source,
              const boost::shared_ptr<WrapperDx11::CubeTexture>& target, f32 angle, u32 axis);

    // Each marks the blur dirty when the value differs.
    void SetSource(const oxString& name);
    void SetSize(f32 degrees);
    void SetPasses(s32 count);
    void SetHighLuminanceFactor(f32 factor) { m_fHighLuminance = factor; }
    const oxString& GetSource() const { return m_strSource; }
    f32 GetSize() const { return m_fSize; }
    s32 GetPasses() const { return m_iPasses; }
    bool IsDirty() const { return m_bDirty; }
    // The faces drawn since creation.
    u32 GetFacesRendered() const { return m_uFacesRendered; }
    // The first work cube: the result.
    const boost::shared_ptr<WrapperDx11::CubeTexture>& GetResult() const { return m_apWork[0]; }

private:
    boost::shared_ptr<WrapperDx11::CubeTexture> m_apWork[2];
    ggCubeMapGeometry* m_pGeometry = nullptr;
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
    mgCamera m_Camera;
    bool m_bDirty = true;
    f32 m_fSize = 6.0f;
    s32 m_iPasses = 2;
    f32 m_fHighLuminance = 0.0f;
    oxString m_strSource = "Data/Engine/rnl_cross.dds";
    u32 m_uFacesRendered = 0;
};
typedef oxRefPtr<ggCubeMapBlur> ggCubeMapBlurPtr;

// Makes a cube of k_FaceSize texels a face, one level, format 28, usable as a render target;
// empty when the device refuses it.
boost::shared_ptr<WrapperDx11::CubeTexture> ggMakeCubeTarget();
// Sets the projection the cube passes use: a quarter turn, square, near 0.01, far 100.
void ggSetCubeProjection(mgCamera& camera);
// Draws every face of target with the effect's technique "t0": the face's camera, its direction
// scale and what set() writes before the draw; saves and restores the matrices, the render
// target and the viewport.
void ggRenderCubeFaces(WrapperDx11::Effect& effect, WrapperDx11::CubeTexture& target, mgCamera& camera,
                       const ggCubeMapGeometry& geometry, const std::function<void(u32 face)>& set);
