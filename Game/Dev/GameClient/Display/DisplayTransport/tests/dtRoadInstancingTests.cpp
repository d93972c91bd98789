// The road instancing pieces on the recording stand-in: the 500-record batch, Apply's skip of
// an effect already begun, the chunks of shader instancing (40 a draw from "FrameMatrixArray")
// and of hardware instancing (the shared stream wrapping with a discard), and the geometry each
// instancer makes of a plain or a replicated road model.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport/tfRecordingLog.h"
#include "dtInstancingData.h"
#include "dtRoadInstancer.h"
#include "dtRoadTestSupport.h"
#include "mgShaderTestFixture.h"
#include "tfEffects11.h"

namespace
{
// The tests here drive the shader and hardware instancers through one cycle and check what reaches
// Direct3D. An instancer is initialised with a small strip geometry and the fixture's record
// batch, Apply begins the effect pass from the render context, and Flush turns the batched records
// into draws and empties the batch. Results are read from the recorded device calls, from buffers
// read back and from the message log. The batch and the context are shared by the steps of a test,
// so the context needs its shader and technique before Apply, and the call log is cleared just
// before the step being measured.
class TransportInstancing : public mgShaderTest
{
protected:
    TransportInstancing() : mgShaderTest(u"TransportInstancing") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        m_pShader = dtTestRoadShader();
        ASSERT_TRUE(m_pShader->GetEffect());
        ASSERT_TRUE(m_pShader->GetEffect()->ValidateTechnique("tRoad")) << "Data/Shader/#road.fx compiles";
        // Messages from set-up are dropped, so the counts in a test cover only what that test
        // caused.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The context still refers to the shader and to the technique and variable inside its
        // effect, so it is emptied before the fixture gives up its own reference and the base
        // class tears down.
        m_Context.Reset();
        m_pShader.reset();
        mgShaderTest::TearDown();
    }
    ID3DX11EffectTechnique* Technique(const char* name)
    {
        return m_pShader->GetEffect()->GetFX()->GetTechniqueByName(name);
    }
    // Records 0..count-1, each holding its index in its first float.
    void Fill(u32 count)
    {
        m_Data.Clear();
        for (u32 i = 0; i < count; ++i)
        {
            // The index serves as a marker: reading back one float tells which record landed at a
            // place. Only the first 4 of a record's 64 bytes are written. Advance's result is
            // ignored, so count has to stay within the batch's 500 records.
            const f32 value = (f32)i;
            std::memcpy(m_Data.GetCurrent(), &value, 4);
            m_Data.Advance();
        }
    }
    void Begin(dtRoadInstancer& instancer)
    {
        m_Context.m_spShader = m_pShader;
        m_Context.m_pTechnique = Technique("tRoad");
        // Shader instancing writes its records to this effect variable; hardware instancing takes
        // them from the context's instance stream instead.
        m_Context.m_pMatrixArray = m_pShader->GetEffect()->GetFX()->GetVariableByName("FrameMatrixArray");
        instancer.Apply(m_Context, 0, nullptr);
        // Apply sets shaders and other state of its own; clearing here leaves only the calls of
        // the Flush that follows.
        tfD3D11ClearCallLog();
    }

    tfRecordingLog m_Log;
    ShaderDx11::ShaderPtr m_pShader;
    // Instancers receive a pointer to this batch in Initialise and the batch itself again in
    // Flush.
    dtInstancingData m_Data;
    dtRoadRenderContext m_Context;
};

TEST_F(TransportInstancing, BatchIsFullAtItsFiveHundredthRecord)
{
    dtInstancingData data;
    EXPECT_EQ(64u, data.GetStride());
    EXPECT_EQ(500u, data.GetCapacity());
    data.Clear();
    // Adds 499 records. Before record i is added, the write position is instance i - 1, so the two
    // addresses must agree at each step.
    for (u32 i = 1; i < 500; ++i)
    {
        EXPECT_EQ(data.GetInstance(i - 1), data.GetCurrent());
        ASSERT_FALSE(data.Advance()) << "record " << i;
    }
    // True comes with the record that fills the batch, not with the one after it, so a caller can
    // flush before writing past the end.
    EXPECT_TRUE(data.Advance()) << "the 500th";
    data.Clear();
    EXPECT_EQ(0u, data.GetCount());
    EXPECT_EQ(data.GetInstance(0), data.GetCurrent());
    // The instance stream's four per-instance float4 elements on stream 1.
    oxRefPtr<WrapperDx11::VertexDeclaration> declaration = data.CreateVertexDeclaration();
    ASSERT_EQ(4u, declaration->GetElementCount());
    for (u32 i = 0; i < 4; ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = declaration->GetElement(i);
        EXPECT_STREQ("TEXCOORD", e.SemanticName);
        // Semantic indices run from 4 to 7; four elements of 16 bytes make up the 64-byte record.
        EXPECT_EQ(4 + i, e.SemanticIndex);
        EXPECT_EQ(1u, e.InputSlot);
        EXPECT_EQ(DXGI_FORMAT_R32G32B32A32_FLOAT, e.Format);
        EXPECT_EQ(D3D11_INPUT_PER_INSTANCE_DATA, e.InputSlotClass);
    }
    EXPECT_EQ(64u, declaration->GetStride(1));
}

TEST_F(TransportInstancing, SecondApplyOfTheSameTechniqueBeginsNoPass)
{
    dtShaderInstancing instancer;
    ASSERT_TRUE(instancer.Initialise(dtTestStrip(1, 40.0f, 5.0f, false), &m_Data));
    m_Context.m_spShader = m_pShader;
    m_Context.m_pTechnique = Technique("tRoad");
    tfD3D11ClearCallLog();
    instancer.Apply(m_Context, 0, nullptr);
    // The number of VSSetShader calls stands for passes begun. The log is not cleared again in
    // this test, so an equal count later means that no shader was set in between.
    const uint64_t shaders = tfD3D11CountCalls("VSSetShader");
    EXPECT_GT(shaders, 0u) << "the first Apply begins the pass";
    EXPECT_EQ(0, m_pShader->PeekEffect()->GetCurrentPass());
    instancer.Apply(m_Context, 0, nullptr);
    EXPECT_EQ(shaders, tfD3D11CountCalls("VSSetShader")) << "the second Apply begins no pass";
    // Another technique begins again.
    m_Context.m_pTechnique = Technique("tShadowRoad");
    instancer.Apply(m_Context, 0, nullptr);
    EXPECT_GT(tfD3D11CountCalls("VSSetShader"), shaders);
    EXPECT_STREQ("tShadowRoad", m_pShader->PeekEffect()->GetTechniqueDesc().Name);
    instancer.End(m_Context);
    EXPECT_EQ(-1, m_pShader->PeekEffect()->GetCurrentPass());
}

TEST_F(TransportInstancing, ShaderInstancingDrawsFortyACall)
{
    dtShaderInstancing instancer;
    ASSERT_TRUE(instancer.Initialise(dtTestStrip(2, 40.0f, 5.0f, false), &m_Data));
    EXPECT_EQ(12u, instancer.GetIndicesPerCopy());
    Begin(instancer);
    // One record more than a chunk holds, which forces a second draw with a single copy.
    Fill(41);
    instancer.Flush(m_Data, m_Context);
    const auto draws = dtTestCalls("DrawIndexed");
    ASSERT_EQ(2u, draws.size());
    // The first argument of DrawIndexed is the index count: two quads of 6 indices make 12 a copy,
    // so 480 and then 12.
    EXPECT_EQ(40 * 12, draws[0][0]);
    EXPECT_EQ(1 * 12, draws[1][0]);
    EXPECT_EQ(0u, m_Data.GetCount());
    // Two draws were made, yet this counts one: it goes up by the flush, not by the chunk.
    EXPECT_EQ(1u, instancer.GetFlushCount());
    // The last chunk's record went into the matrix array.
    f32 first = -1.0f;
    // The second chunk starts at record 40 and overwrites the array from its beginning, so the
    // first float is 40 and no longer the 0 of the first chunk.
    m_Context.m_pMatrixArray->GetRawValue(&first, 0, 4);
    EXPECT_EQ(40.0f, first);
    // The geometry is bound on the first flush only.
    Fill(3);
    tfD3D11ClearCallLog();
    instancer.Flush(m_Data, m_Context);
    EXPECT_EQ(0u, tfD3D11CountCalls("IASetIndexBuffer"));
    EXPECT_EQ(1u, tfD3D11CountCalls("DrawIndexed"));
    // No record, no draw.
    tfD3D11ClearCallLog();
    instancer.Flush(m_Data, m_Context);
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed"));
}

TEST_F(TransportInstancing, HardwareStreamWrapsWithADiscard)
{
    dtHWInstancing instancer;
    ASSERT_TRUE(instancer.Initialise(dtTestStrip(1, 40.0f, 5.0f, false), &m_Data));
    EXPECT_EQ(500u, instancer.GetInstancesPerCall());
    m_Context.m_spInstanceStream = WrapperDx11::VertexBuffer::s_Create(dtRoadRenderContext::k_StreamCapacity, 64,
                                                                       "vtx/dtHWInstancing", nullptr, true, false);
    ASSERT_TRUE(m_Context.m_spInstanceStream);
    Begin(instancer);
    struct Case
    {
        u32 m_uPosition, m_uRecords;
        // Direct3D's own values: 4 is D3D11_MAP_WRITE_DISCARD, 5 is D3D11_MAP_WRITE_NO_OVERWRITE.
        // The latter promises to leave alone data the GPU may still be reading, so it suits only
        // the part of the stream after the records already written.
        int64_t m_iMapType;
        u32 m_uOffset, m_uAfter;
    };
    // Positions count records, offsets count bytes. 4990 + 10 is exactly 5000 and still fits; 4995
    // + 10 would be 5005, so the whole chunk goes to the start and the last five places stay
    // unused instead of the chunk being split.
    const Case cases[] = {
        {0, 10, 4, 0, 10},              // the stream's start: discard
        {10, 10, 5, 10 * 64, 20},       // after it: no overwrite
        {4990, 10, 5, 4990 * 64, 5000}, // the last ten records fit
        {4995, 10, 4, 0, 10},           // passing the 5000th record: back to 0 with a discard
    };
    for (const Case& c : cases)
    {
        // The position is set by hand, which reaches the end of the stream without thousands of
        // records being drawn first.
        m_Context.m_uCount = c.m_uPosition;
        Fill(c.m_uRecords);
        tfD3D11ClearCallLog();
        instancer.Flush(m_Data, m_Context);
        const auto maps = dtTestCalls("Map");
        ASSERT_EQ(1u, maps.size()) << c.m_uPosition;
        EXPECT_EQ(c.m_iMapType, maps[0][1]) << c.m_uPosition;
        // The geometry's own buffer may be bound by the same kind of call, so the calls are
        // searched for slot 1 with the expected byte offset.
        bool bound = false;
        for (const auto& b : dtTestCalls("IASetVertexBuffers"))
            bound = bound || (b[0] == 1 && b[3] == c.m_uOffset);
        EXPECT_TRUE(bound) << "stream 1 at the chunk's offset, " << c.m_uPosition;
        const auto draws = dtTestCalls("DrawIndexedInstanced");
        ASSERT_EQ(1u, draws.size());
        EXPECT_EQ(6, draws[0][0]);
        EXPECT_EQ(c.m_uRecords, draws[0][1]);
        EXPECT_EQ(c.m_uAfter, m_Context.m_uCount);
    }
    // The records reached the stream where they were copied.
    std::vector<u8> bytes(dtRoadRenderContext::k_StreamCapacity * 64);
    ASSERT_TRUE(m_Context.m_spInstanceStream->ReadBack(bytes.data()));
    f32 value = -1.0f;
    // The last case wrapped and wrote records 0 to 9 from the start of the stream, so record 3
    // lies at byte 192.
    std::memcpy(&value, bytes.data() + 3 * 64, 4);
    EXPECT_EQ(3.0f, value);
    // Shader-instancing mode carries no stream: nothing is drawn.
    m_Context.m_spInstanceStream.reset();
    Fill(5);
    tfD3D11ClearCallLog();
    instancer.Flush(m_Data, m_Context);
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexedInstanced"));
}

TEST_F(TransportInstancing, EachInstancerMakesTheGeometryItNeeds)
{
    // Replicated under hardware instancing: one copy without its number.
    dtHWInstancing hardware;
    ASSERT_TRUE(hardware.Initialise(dtTestStrip(3, 40.0f, 5.0f, true), &m_Data));
    ASSERT_TRUE(hardware.GetVertexBuffer());
    // Three quads of 4 vertices, and 18 indices below: the size of a single copy, although the
    // source is replicated.
    EXPECT_EQ(12u, hardware.GetVertexBuffer()->GetCount());
    EXPECT_EQ(28u, hardware.GetVertexBuffer()->GetStride()) << "the packed road vertex";
    EXPECT_STREQ("vtx/RoadCompatibility", hardware.GetVertexBuffer()->GetName().c_str());
    EXPECT_EQ(18u, hardware.GetIndexBuffer()->GetCount());
    WrapperDx11::VertexDeclaration* combined = hardware.GetDeclaration();
    ASSERT_TRUE(combined);
    // Stream 1 advances by instance, so a vertex needs no copy number to find its record.
    EXPECT_EQ(nullptr, combined->FindElement(WrapperDx11::VertexUsage_BLENDINDICES, 0));
    EXPECT_EQ(8u, combined->GetElementCount()) << "position, normal, tangent, uv and the four instance elements";
    EXPECT_EQ(28u, combined->GetStride(0));
    EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, combined->FindElement(WrapperDx11::VertexUsage_NORMAL, 0)->Format);
    EXPECT_EQ(20u, combined->GetElementOffset(WrapperDx11::VertexUsage_TEXCOORD, 0));
    EXPECT_EQ(64u, combined->GetStride(1));
    std::vector<u8> first(12 * 28);
    ASSERT_TRUE(hardware.GetVertexBuffer()->ReadBack(first.data()));
    f32 farX = 0.0f;
    // Vertex 9 is the second of the third quad; x is its first float, at byte 9 * 28 = 252.
    std::memcpy(&farX, first.data() + (2 * 4 + 1) * 28, 4);
    EXPECT_EQ(40.0f, farX) << "the third quad's far corner";
    const u8 up[4] = {255, 127, 127, 0};
    EXPECT_EQ(0, std::memcmp(first.data() + 11 * 28 + 12, up, 4)) << "the last vertex keeps its packed normal";

    // Plain under shader instancing: 40 copies numbered 0 to 39.
    dtShaderInstancing shader;
    ASSERT_TRUE(shader.Initialise(dtTestStrip(1, 40.0f, 5.0f, false), &m_Data));
    ASSERT_TRUE(shader.GetVertexBuffer());
    EXPECT_EQ(160u, shader.GetVertexBuffer()->GetCount());
    EXPECT_EQ(32u, shader.GetVertexBuffer()->GetStride()) << "the packed road vertex and its copy number";
    const D3D11_INPUT_ELEMENT_DESC* blend =
        shader.GetDeclaration()->FindElement(WrapperDx11::VertexUsage_BLENDINDICES, 0);
    ASSERT_TRUE(blend);
    EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, blend->Format);
    EXPECT_EQ(28u, shader.GetDeclaration()->GetElementOffset(WrapperDx11::VertexUsage_BLENDINDICES, 0));
    std::vector<u8> bytes(160 * 32);
    ASSERT_TRUE(shader.GetVertexBuffer()->ReadBack(bytes.data()));
    // The copy number follows the 28 bytes of the packed vertex. With 4 vertices a copy, vertex 7
    // carries 1 and vertex 159 carries 39.
    for (u32 v = 0; v < 160; ++v)
        ASSERT_EQ(v / 4, bytes[v * 32 + 28]) << "vertex " << v;
    std::vector<u16> indices(240);
    ASSERT_TRUE(shader.GetIndexBuffer()->ReadBack(indices.data()));
    // Each copy's indices are shifted by its number times 4. The last of the 40 * 6 indices is
    // therefore 159, the last vertex.
    EXPECT_EQ(39 * 4 + 3, indices[239]);
    EXPECT_EQ(4u, shader.GetVerticesPerCopy());

    // A replicated geometry is drawn as it is by shader instancing.
    dtShaderInstancing replicated;
    const boost::shared_ptr<ShaderDx11::Geometry> geometry = dtTestStrip(2, 40.0f, 5.0f, true);
    ASSERT_TRUE(replicated.Initialise(geometry, &m_Data));
    // The same buffer object is expected, not a rebuilt one; the counts below are for one copy and
    // not for the whole buffer.
    EXPECT_EQ(geometry->GetVertexBuffers()[0], replicated.GetVertexBuffer());
    EXPECT_EQ(8u, replicated.GetVerticesPerCopy());
    EXPECT_EQ(12u, replicated.GetIndicesPerCopy());
}

TEST_F(TransportInstancing, LargeGeometriesStayWithinSixteenBitIndices)
{
    // 65535 / 2000: at most 32 instances per hardware draw.
    dtHWInstancing hardware;
    ASSERT_TRUE(hardware.Initialise(dtTestVertices(2000, false), &m_Data));
    EXPECT_EQ(32u, hardware.GetInstancesPerCall());
    m_Context.m_spInstanceStream = WrapperDx11::VertexBuffer::s_Create(dtRoadRenderContext::k_StreamCapacity, 64,
                                                                       "vtx/dtHWInstancing", nullptr, true, false);
    Begin(hardware);
    // 100 records split into 32 + 32 + 32 + 4, hence four draws.
    Fill(100);
    hardware.Flush(m_Data, m_Context);
    const auto draws = dtTestCalls("DrawIndexedInstanced");
    ASSERT_EQ(4u, draws.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(32, draws[i][1]);
    EXPECT_EQ(4, draws[3][1]);

    // 40 copies of 1638 vertices fit 16-bit indices, of 1639 they do not: refused, reported.
    EXPECT_TRUE(dtShaderInstancing::s_Fits(1638));
    EXPECT_FALSE(dtShaderInstancing::s_Fits(1639));
    EXPECT_FALSE(dtShaderInstancing::s_Fits(0));
    dtShaderInstancing shader;
    m_Log.Clear();
    EXPECT_FALSE(shader.Initialise(dtTestVertices(1640, false), &m_Data));
    EXPECT_FALSE(shader.GetVertexBuffer());
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR,
                          "[dtShaderInstancing] : a road geometry of 1640 vertices cannot be drawn 40 times a call"));

    // An empty geometry is refused by both, reported, and nothing is drawn.
    dtHWInstancing empty;
    m_Log.Clear();
    EXPECT_FALSE(empty.Initialise(dtTestVertices(0, false), &m_Data));
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "DisplayTransport"));
    // The batch holds records and the context still has its stream, so the lack of a draw comes
    // from the refused geometry and not from an empty batch.
    Fill(3);
    tfD3D11ClearCallLog();
    empty.Flush(m_Data, m_Context);
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexedInstanced"));
    // Missing geometry or data.
    EXPECT_FALSE(empty.Initialise(boost::shared_ptr<ShaderDx11::Geometry>(), &m_Data));
    EXPECT_FALSE(shader.Initialise(dtTestStrip(1, 40.0f, 5.0f, false), nullptr));
}
} // namespace
