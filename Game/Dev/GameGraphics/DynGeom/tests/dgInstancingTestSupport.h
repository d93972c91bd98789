#pragma once
// What the instancing tests share: the instancing effect of tests/data written as a shader, unit
// quad meshes drawn with it (and one without index buffer), a controller made from a settings
// file of the test's own, and the stand-in's draw calls.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "dgHWInstancingRenderer.h"
#include "dgInstancing.h"
#include "dgInstancingCtrl.h"
#include "dgInstancingSettings.h"
#include "mgMeshTestFixture.h"
#include "mgRenderContext.h"
#include "mpPropertyManager.h"
#include "tfD3D11Control.h"

inline std::string dgInstancingSettingsXml(const char* mode)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Instancing>\n";
    if (mode)
        xml += std::string("  <Mode>") + mode + "</Mode>\n";
    xml += "  <ShaderInstancing>\n    <MaxInstanceCount>24</MaxInstanceCount>\n"
           "    <MaxVertexCount>900</MaxVertexCount>\n  </ShaderInstancing>\n</Instancing>\n";
    return xml;
}

// Settings choosing shader instancing with the two limits.
inline std::string dgShaderInstancingSettingsXml(u32 maxInstances, u32 maxVertices)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Instancing>\n  <Mode>SHADER</Mode>\n"
           "  <ShaderInstancing>\n    <MaxInstanceCount>" +
           std::to_string(maxInstances) + "</MaxInstanceCount>\n    <MaxVertexCount>" + std::to_string(maxVertices) +
           "</MaxVertexCount>\n  </ShaderInstancing>\n</Instancing>\n";
}

template <class TBase>
class dgTInstancingTestOn : public TBase
{
protected:
    using TBase::TBase;

    void SetUp() override
    {
        TBase::SetUp();
        if (this->IsSkipped())
            return;
        // The settings are a property set: they need the manager the game makes.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(true);
            m_bOwnManager = true;
        }
        m_Log.Clear();
        m_Context.m_uPassNumber = 1;
        dgHWInstancingRenderer::ResetShaderCache();
    }
    void TearDown() override
    {
        if (dgInstancingCtrl::s_GetInstance())
            dgInstancingCtrl::s_Destroy();
        m_vMeshes.clear();
        if (m_bOwnManager)
            mpPropertyManager::Destroy();
        TBase::TearDown();
    }

    // The effect file of tests/data written as a shader of that name (the process id appended);
    // the shader name.
    std::string WriteEffect(const char* name, const char* file = "dgInstancing.fx")
    {
        std::ifstream in(std::string(TF_TEST_DATA_DIR) + "/../../../DynGeom/tests/data/" + file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty());
        return this->WriteShader(name, text.str());
    }
    // The effect's shader name, written once per test.
    const std::string& EffectName()
    {
        if (m_EffectName.empty())
            m_EffectName =
                WriteEffect(m_szEffectFile == std::string("dgInstancing.fx") ? "dgInstancing" : "dgShaderInstancing",
                            m_szEffectFile);
        return m_EffectName;
    }
    // A unit quad from (0, 0) to (1, 1) drawn with the instancing effect (or another shader).
    mshMesh* Quad(const char* key, const std::string& shader = std::string())
    {
        mgTriMeshData quad;
        quad.m_vPositions = {P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0), P3f(1, 0, 0)};
        quad.m_vIndices = {0, 1, 2, 0, 2, 3};
        mshLoadContext context;
        context.m_pTriMesh = mgTriMeshData::s_Create();
        *context.m_pTriMesh = quad;
        context.m_vMaterials.push_back(this->Material(shader.empty() ? EffectName().c_str() : shader.c_str()));
        context.m_vIndexRanges.push_back(this->Range(0, 6));
        mshMeshPtr mesh = this->NewMesh();
        EXPECT_TRUE(mesh->InitFromLoadContext(oxString(key), context));
        m_vMeshes.push_back(mesh);
        return mesh.get();
    }
    // A mesh that has no sub-mesh at all: nothing a renderer could draw.
    mshMesh* Empty()
    {
        m_vMeshes.push_back(this->NewMesh());
        return m_vMeshes.back().get();
    }
    // A controller initialised from a settings file holding the mode (no file for null text).
    void MakeController(const char* xml, bool skip = false)
    {
        dgInstancingCtrl::s_Create();
        const std::string path = (this->m_Dir / "InstancingSettings.xml").string();
        if (xml)
            std::ofstream(path, std::ios::binary) << xml;
        dgInstancingCtrl::s_GetInstance()->Init(skip, path.c_str());
    }
    dgInstancingCtrl& Ctrl() { return *dgInstancingCtrl::s_GetInstance(); }
    static mmMatrix44 Placed(f32 x, f32 y, f32 size)
    {
        mmMatrix44 m(true);
        m.m[0] = size;
        m.m[5] = size;
        m.SetTranslation(P3f(x, y, 0));
        return m;
    }
    // The calls of that name logged since the last clear, each with its arguments.
    static std::vector<std::vector<int64_t>> Calls(const char* name)
    {
        std::vector<std::vector<int64_t>> out;
        for (const tfD3D11Call& c : tfD3D11GetCallLog())
            if (std::string(c.m_pCall) == name)
                out.emplace_back(std::begin(c.m_aArgs), std::begin(c.m_aArgs) + 5);
        return out;
    }
    void RenderPass(u32 pass)
    {
        m_Context.m_uPassNumber = pass;
        Ctrl().Render(&m_Context);
    }

    tfRecordingLog m_Log;
    mgRenderContext m_Context;
    std::vector<mshMeshPtr> m_vMeshes;
    std::string m_EffectName;
    // The effect the quads are drawn with.
    const char* m_szEffectFile = "dgInstancing.fx";
    bool m_bOwnManager = false;
};
