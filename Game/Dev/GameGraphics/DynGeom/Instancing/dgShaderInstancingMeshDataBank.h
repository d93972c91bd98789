#pragma once
// Shader instancing's prepared data: for each mesh key one element holding the mesh's vertices
// and indices replicated N times (N the geometry repeat count), every replicated vertex carrying
// its copy number, and the mesh's material compiled for an effect whose "WorldMatrices" array
// holds N matrices. One bank serves the main and the shadow collection; it is reached only
// under a collection's lock.
#include <map>
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "VertexDeclaration.h"
#include "oxString.h"
#include "shdFXMacro.h"

class dgInstancingSettings;
class mshMesh;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class IndexBuffer;
class VertexBuffer;
} // namespace WrapperDx11

class dgShaderInstancingMeshDataElement
{
public:
    // N must be above 1: one copy needs no instancing.
    explicit dgShaderInstancingMeshDataElement(u32 instanceCount);

    // Replicates the source vertices N times, each vertex followed by its 32-bit copy number k,
    // and extends the source declaration with that number ("BLENDINDICES", R32_SINT).
    bool BuildVertices(WrapperDx11::VertexBuffer* source, const WrapperDx11::VertexDeclaration* declaration);
    // Replicates the source indices N times, copy k adding k times the source vertex count, in
    // the source's index width.
    bool BuildIndices(WrapperDx11::IndexBuffer* source);

    u32 GetGeometryRepeatCount() const { return m_InstanceCount; }
    u32 GetVertexCountPerGeometry() const { return m_uVertexCountPerGeometry; }
    u32 GetPrimitiveCountPerGeometry() const { return m_uPrimitiveCountPerGeometry; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertexBuffer() const { return m_pVertexBuffer; }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer() const { return m_pIndexBuffer; }
    WrapperDx11::VertexDeclarationPtr GetVertexDeclaration() const { return m_pDeclaration; }
    const oxString& GetKey() const { return m_Key; }
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader) { m_pShader = shader; }
    void SetKey(const oxString& key) { m_Key = key; }

private:
    u32 m_InstanceCount;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertexBuffer;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndexBuffer;
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    oxString m_Key;
    u32 m_uPrimitiveCountPerGeometry = 0;
    u32 m_uVertexCountPerGeometry = 0;
};

class dgShaderInstancingMeshDataBank
{
public:
    dgShaderInstancingMeshDataBank() = default;
    ~dgShaderInstancingMeshDataBank();
    dgShaderInstancingMeshDataBank(const dgShaderInstancingMeshDataBank&) = delete;
    dgShaderInstancingMeshDataBank& operator=(const dgShaderInstancingMeshDataBank&) = delete;

    // Takes the two limits of the settings; a limit of 0 is warned about once and leaves every
    // mesh unbatchable.
    void Init(const dgInstancingSettings* settings);
    // The copies one draw can hold: min(MaxVertexCount / v, MaxIndexCount / i, MaxInstanceCount),
    // and for 16-bit source indices at most 65536 / v so that every replicated index fits. 0 for
    // a mesh without vertices or indices.
    u32 GetGeometryRepeatCount(u32 vertexCount, u32 indexCount, bool is32BitIndices = true) const;
    // The engine's global macros with "_INSTANCING", "_INSTANCING_SHADER" and
    // "_INSTANCING_SHADER_MAX_GEOMETRY_COUNT" = N, made once per N.
    const ShaderDx11::shdFXMacroPtr& GetMacros(u32 repeatCount);
    // The prepared data of the mesh, made on first use; null for a mesh without key, buffers,
    // declaration or material, or with a repeat count below 2.
    dgShaderInstancingMeshDataElement* GetElement(const mshMesh* mesh);
    // The repeat count of the mesh's first sub-mesh, 0 when it has no vertex or index buffer.
    u32 GetMeshRepeatCount(const mshMesh* mesh) const;

    u32 GetMaxVertexCount() const { return m_uMaxVertexCount; }
    u32 GetMaxIndexCount() const { return m_uMaxIndexCount; }
    u32 GetMaxInstanceCount() const { return m_uMaxInstanceCount; }
    u32 GetMacroSetCount() const { return (u32)m_MacroSets.size(); }
    u32 GetElementCount() const { return (u32)m_Elements.size(); }

private:
    dgShaderInstancingMeshDataElement* CreateElement(const mshMesh* mesh);

    u32 m_uMaxVertexCount = 1500;
    u32 m_uMaxIndexCount = 65535;
    u32 m_uMaxInstanceCount = 16;
    std::unordered_map<std::string, ShaderDx11::shdFXMacroPtr> m_MacroSets;
    std::map<oxString, dgShaderInstancingMeshDataElement*> m_Elements;
};
