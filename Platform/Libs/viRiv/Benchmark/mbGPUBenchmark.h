#pragma once
// The four graphics tests of the hardware benchmark and what they draw: a scene with the
// camera "Camera01", the shader of the effect "Benchmark", a 65,000-triangle sphere, an
// instance buffer of 100 colours and a full-screen quad. Each score is the best of five
// tries of three timed cycles.
#include <boost/shared_ptr.hpp>

#include "mbBenchmark.h"
#include "mmMatrix44.h"
#include "oxRefCounted.h"
#include "oxTypes.h"

class sgCamera;
class sgGraphEngine;
class mgRenderTextureDx;
namespace ShaderDx11
{
class Geometry;
class Shader;
} // namespace ShaderDx11
namespace WrapperDx11
{
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class mbGPUBenchmark
{
public:
    enum : u32
    {
        k_Tries = 5,
        k_Cycles = 3,
        k_Spheres = 16, // the vertex test 2.0's, at (x, 0, z) for x, z in 0..3
        k_Instances = 100,
        k_TargetSize = 512,
    };

    explicit mbGPUBenchmark(const mbTimer& timer);
    ~mbGPUBenchmark();
    mbGPUBenchmark(const mbGPUBenchmark&) = delete;
    mbGPUBenchmark& operator=(const mbGPUBenchmark&) = delete;

    // Scores; the time of the five tries in milliseconds goes to duration when given.
    u32 RunVertexShader20(u32* duration = nullptr);
    u32 RunVertexShader30(u32* duration = nullptr);
    u32 RunPixelShader20(u32* duration = nullptr);
    u32 RunPixelShader30(u32* duration = nullptr);

    u32 GetSphereTriangles() const { return m_uSphereTriangles; }
    // The instance records (COLOR 0 then COLOR 1, four bytes each) of the 10 x 10 grid.
    static void s_FillInstances(u8 out[k_Instances * 8]);
    // The vertex test 2.0's sphere number sphere (x = sphere / 4, z = sphere % 4) placed and seen
    // through the camera's view and projection.
    static mmMatrix44 s_SphereWorldViewProj(const mmMatrix44& viewProj, u32 sphere);
    mgRenderTextureDx* GetTarget() const { return m_pTarget.get(); }
    sgGraphEngine* GetScene() const { return m_pScene; }

private:
    enum eTest : u32
    {
        E_VS20,
        E_VS30,
        E_PS20,
        E_PS30,
    };
    u32 Best(eTest test, u32* duration);
    // Cycle rate of one test (millions per second).
    f64 Cycle(eTest test);
    void ResetCamera();

    mbTimer m_Timer;
    sgGraphEngine* m_pScene = nullptr;
    oxRefPtr<sgCamera> m_pCamera;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pInstancedDeclaration;
    boost::shared_ptr<ShaderDx11::Geometry> m_pSphere;
    boost::shared_ptr<ShaderDx11::Geometry> m_pLitSphere;
    u32 m_uSphereTriangles = 0;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pInstances;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pQuad;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pQuadIndices;
    boost::shared_ptr<mgRenderTextureDx> m_pTarget;
};
