#pragma once
// What the path renderer draws its ribbons with: the path instance buffer (500 records of 36
// bytes), the ribbon quad "vtx/PathGeom", an instancer of the transport display (hardware
// instancing over the instance stream "vtx/dtrPathHWInstancing" of 5000 records, or shader
// instancing of 40 copies a draw from "InstancingArray"), and the "RoadPath" effect compiled for
// that kind, with its parameters looked up again whenever the effect is rebuilt.
#include <memory>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "dtInstancingData.h"
#include "mpColor.h"
#include "oxTypes.h"

struct dtrPathInstance;
class ID3DX11EffectVariable;

// The instance buffer of the paths: the road batch's storage read as 36-byte records, declared
// as the segment start (TEXCOORD4), end (TEXCOORD5), pair (TEXCOORD6) and colour index
// (BLENDINDICES0, four unsigned normalised bytes) on stream 1.
class dtrPathInstanceData : public dtInstancingData
{
public:
    static constexpr u32 k_PathStride = 36;

    oxRefPtr<WrapperDx11::VertexDeclaration> CreateVertexDeclaration() const override;
    u32 GetStride() const override { return k_PathStride; }
    u8* GetInstance(u32 index) override;
};

class dtrPathDraw
{
public:
    static constexpr const char* s_szEffect = "RoadPath";
    static constexpr const char* s_szTechnique = "tRoadPath";
    static constexpr u32 s_uStreamCapacity = 5000;
    static constexpr f32 s_fBillboardScaleFactor = 0.3f;

    dtrPathDraw();
    ~dtrPathDraw();
    dtrPathDraw(const dtrPathDraw&) = delete;
    dtrPathDraw& operator=(const dtrPathDraw&) = delete;

    // The quad, the instancer of the kind asked, the stream and the effect; false (reported)
    // when the device or the effect cannot give them.
    bool Ignite(bool hardware);
    void Stop();
    bool IsReady() const;

    // One instanced draw per batch of the records, each ribbon pathWidth wide in its colour of
    // the table, seen by the engine's camera.
    void Draw(const dtrPathInstance* instances, u32 count, const mgColor* colors, u32 colorCount, f32 pathWidth);
    // Draw calls issued since Ignite.
    u32 GetDrawCalls() const;
    bool IsHardware() const;

private:
    void LookUpParams();
    void SetParams(const mgColor* colors, u32 colorCount, f32 pathWidth);

    std::unique_ptr<dtrPathInstanceData> m_pInstanceBuffer;
    std::unique_ptr<dtRoadInstancer> m_pInstancer;
    dtRoadRenderContext m_Context;
    boost::shared_ptr<ShaderDx11::Geometry> m_spQuad;
    boost::shared_ptr<ShaderDx11::Shader> m_spShader;
    boost::signals2::scoped_connection m_ShaderReload;
    ID3DX11EffectTechnique* m_hTechnique = nullptr;
    ID3DX11EffectVariable* m_hCameraDir = nullptr;
    ID3DX11EffectVariable* m_hCameraPos = nullptr;
    ID3DX11EffectVariable* m_hCameraNear = nullptr;
    ID3DX11EffectVariable* m_hNearPlanePixelSize = nullptr;
    ID3DX11EffectVariable* m_hBillboardScaleFactor = nullptr;
    ID3DX11EffectVariable* m_hColorArray = nullptr;
    ID3DX11EffectVariable* m_hPathWidth = nullptr;
    ID3DX11EffectVariable* m_hInstancingArray = nullptr;
};
