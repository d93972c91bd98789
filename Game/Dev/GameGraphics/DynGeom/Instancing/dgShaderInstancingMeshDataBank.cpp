#include "dgShaderInstancingMeshDataBank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "dgInstancingCtrl.h"
#include "dgInstancingSettings.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"
#include "shdStdmat.h"

namespace
{
// The first sub-mesh's buffers, or nulls.
struct dgSourceMesh
{
    ShaderDx11::Geometry* m_pGeometry = nullptr;
    WrapperDx11::VertexBuffer* m_pVertices = nullptr;
    WrapperDx11::IndexBuffer* m_pIndices = nullptr;
};
dgSourceMesh FirstSubMesh(const mshMesh* mesh)
{
    dgSourceMesh out;
    if (!mesh || mesh->GetGeometries().empty() || !mesh->GetGeometries()[0])
        return out;
    out.m_pGeometry = mesh->GetGeometries()[0].get();
    if (!out.m_pGeometry->GetVertexBuffers().empty())
        out.m_pVertices = out.m_pGeometry->GetVertexBuffers()[0].get();
    if (!out.m_pGeometry->GetIndexBuffers().empty())
        out.m_pIndices = out.m_pGeometry->GetIndexBuffers()[0].get();
    return out;
}
} // namespace

dgShaderInstancingMeshDataElement::dgShaderInstancingMeshDataElement(u32 instanceCount) : m_InstanceCount(instanceCount)
{
    OX_ASSERT_TEXT(m_InstanceCount > 1, "GAMEGRAPHICS", "m_InstanceCount > 1", "instancing needed really ?");
}

bool dgShaderInstancingMeshDataElement::BuildVertices(WrapperDx11::VertexBuffer* source,
                                                      const WrapperDx11::VertexDeclaration* declaration)
{
    OX_ASSERT_TEXT(source != nullptr, "GAMEGRAPHICS", "_pSourceVB != NULL", "%s", "");
    if (!source || !declaration || source->GetCount() == 0 || source->GetElementSize() == 0)
        return false;
    const u32 v = source->GetCount();
    const u32 s = source->GetElementSize();
    std::vector<u8> original((size_t)v * s);
    if (!source->ReadBack(original.data()))
        return false;
    const u32 stride = s + 4;
    std::vector<u8> replicated((size_t)m_InstanceCount * v * stride);
    for (u32 k = 0; k < m_InstanceCount; ++k)
        for (u32 i = 0; i < v; ++i)
        {
            u8* out = &replicated[((size_t)k * v + i) * stride];
            std::memcpy(out, &original[(size_t)i * s], s);
            const s32 copy = (s32)k;
            std::memcpy(out + s, &copy, 4);
        }
    const bool dynamic = source->GetKind() == WrapperDx11::BufferKind_DYNAMIC_VERTEX;
    m_pVertexBuffer = WrapperDx11::VertexBuffer::s_Create(m_InstanceCount * v, stride, "vtx/ShaderInstancingRenderer",
                                                          replicated.data(), dynamic, false);
    if (!m_pVertexBuffer)
        return false;
    m_pDeclaration = WrapperDx11::VertexDeclarationPtr(OX_NEW(22) WrapperDx11::VertexDeclaration());
    m_pDeclaration->AppendFrom(*declaration);
    m_pDeclaration->AddInputElement(0, DXGI_FORMAT_R32_SINT, "BLENDINDICES", 0, 0);
    m_uVertexCountPerGeometry = v;
    return true;
}

bool dgShaderInstancingMeshDataElement::BuildIndices(WrapperDx11::IndexBuffer* source)
{
    if (!source || source->GetCount() == 0 || m_uVertexCountPerGeometry == 0)
        return false;
    const u32 i = source->GetCount();
    const u32 v = m_uVertexCountPerGeometry;
    const bool wide = source->Is32Bit();
    std::vector<u32> original(i);
    if (wide)
    {
        if (!source->ReadBack(original.data()))
            return false;
    }
    else
    {
        std::vector<u16> narrow(i);
        if (!source->ReadBack(narrow.data()))
            return false;
        std::copy(narrow.begin(), narrow.end(), original.begin());
    }
    std::vector<u32> replicated((size_t)m_InstanceCount * i);
    for (u32 k = 0; k < m_InstanceCount; ++k)
        for (u32 j = 0; j < i; ++j)
            replicated[(size_t)k * i + j] = original[j] + k * v;
    const bool dynamic = source->GetKind() == WrapperDx11::BufferKind_DYNAMIC_INDEX;
    if (wide)
        m_pIndexBuffer =
            WrapperDx11::IndexBuffer::s_Create(m_InstanceCount * i, replicated.data(), dynamic, true, false);
    else
    {
        std::vector<u16> narrow(replicated.begin(), replicated.end());
        m_pIndexBuffer = WrapperDx11::IndexBuffer::s_Create(m_InstanceCount * i, narrow.data(), dynamic, false, false);
    }
    m_uPrimitiveCountPerGeometry = i / 3;
    return m_pIndexBuffer != nullptr;
}

dgShaderInstancingMeshDataBank::~dgShaderInstancingMeshDataBank()
{
    for (auto& entry : m_Elements)
        OX_DELETE(entry.second);
    m_Elements.clear();
    m_MacroSets.clear();
}

void dgShaderInstancingMeshDataBank::Init(const dgInstancingSettings* settings)
{
    OX_ASSERT_TEXT(settings != nullptr, "GAMEGRAPHICS", "_pSettings != NULL", "%s", "");
    if (!settings)
        return;
    m_uMaxInstanceCount = settings->GetMaxInstanceCount();
    m_uMaxVertexCount = settings->GetMaxVertexCount();
    if (m_uMaxInstanceCount == 0 || m_uMaxVertexCount == 0)
        OX_WARNING("GAMEGRAPHICS",
                   "shader instancing: MaxInstanceCount %u and MaxVertexCount %u leave no mesh batchable.",
                   m_uMaxInstanceCount, m_uMaxVertexCount);
}

u32 dgShaderInstancingMeshDataBank::GetGeometryRepeatCount(u32 vertexCount, u32 indexCount, bool is32BitIndices) const
{
    if (vertexCount == 0 || indexCount == 0)
        return 0;
    u32 n = std::min({m_uMaxVertexCount / vertexCount, m_uMaxIndexCount / indexCount, m_uMaxInstanceCount});
    // Copy N - 1 adds (N - 1) v to indices below v: the last index is N v - 1.
    if (!is32BitIndices)
        n = std::min(n, 65536u / vertexCount);
    return n;
}

u32 dgShaderInstancingMeshDataBank::GetMeshRepeatCount(const mshMesh* mesh) const
{
    const dgSourceMesh source = FirstSubMesh(mesh);
    if (!source.m_pVertices || !source.m_pIndices)
        return 0;
    return GetGeometryRepeatCount(source.m_pVertices->GetCount(), source.m_pIndices->GetCount(),
                                  source.m_pIndices->Is32Bit());
}

const ShaderDx11::shdFXMacroPtr& dgShaderInstancingMeshDataBank::GetMacros(u32 repeatCount)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%i", (int)repeatCount);
    ShaderDx11::shdFXMacroPtr& macros = m_MacroSets[text];
    if (!macros)
    {
        macros = dgInstancingCtrl::s_MakeInstancingMacros(dgEInstancingPolicy_SHADER);
        macros->Set("_INSTANCING_SHADER_MAX_GEOMETRY_COUNT", text);
    }
    return macros;
}

dgShaderInstancingMeshDataElement* dgShaderInstancingMeshDataBank::GetElement(const mshMesh* mesh)
{
    if (!mesh || mesh->GetKey().IsEmpty())
        return nullptr;
    auto found = m_Elements.find(mesh->GetKey());
    if (found != m_Elements.end())
        return found->second;
    dgShaderInstancingMeshDataElement* element = CreateElement(mesh);
    if (element)
        m_Elements[mesh->GetKey()] = element;
    return element;
}

dgShaderInstancingMeshDataElement* dgShaderInstancingMeshDataBank::CreateElement(const mshMesh* mesh)
{
    const dgSourceMesh source = FirstSubMesh(mesh);
    if (!source.m_pGeometry || !source.m_pVertices || !source.m_pIndices ||
        !source.m_pGeometry->GetVertexDeclaration() || mesh->GetMaterials().empty() || !mesh->GetMaterials()[0])
        return nullptr;
    const u32 n = GetMeshRepeatCount(mesh);
    if (n < 2)
        return nullptr;
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(25) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    // Rebinds its parameters when the shared effect reloads (see the hardware collection).
    shader->Init(mesh->GetMaterials()[0], GetMacros(n),
                 mshMesh::GetTextureDirectory(mshMesh::GetKeyDirectory(mesh->GetKey())), false, true);
    dgShaderInstancingMeshDataElement* element = OX_NEW(22) dgShaderInstancingMeshDataElement(n);
    if (!element->BuildVertices(source.m_pVertices, source.m_pGeometry->GetVertexDeclaration()) ||
        !element->BuildIndices(source.m_pIndices))
    {
        OX_ERROR("GAMEGRAPHICS", "shader instancing: the buffers of mesh '%s' could not be replicated.",
                 mesh->GetKey().c_str());
        OX_DELETE(element);
        return nullptr;
    }
    element->SetShader(shader);
    element->SetKey(mesh->GetKey());
    return element;
}
