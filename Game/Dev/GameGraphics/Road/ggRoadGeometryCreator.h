#pragma once
// The geometry creator of the "#Road" material: road meshes batched by the engine become one
// 28-byte vertex stream (position, normal and tangent packed into four bytes each, texture
// coordinates) and a 16-bit index buffer. The graphics root registers one with the engine's
// geometry factory.
#include "GeometryCreator.h"
#include "mmPnt.h"
#include "oxTypes.h"

class ggRoadGeometryCreator : public ShaderDx11::GeometryCreator
{
public:
    static constexpr const char* k_ShaderName = "#Road";
    static constexpr const char* k_Channel = "ROADGEOMETRYCREATOR";
    static constexpr const char* k_VertexBufferName = "vtx/Road";
    static constexpr u32 k_VertexSize = 28;
    static constexpr u32 k_MaxVertices = 65535;
    static constexpr u32 k_MaxFaces = 65535;

    // out stays empty for a batch of more than 65,535 vertices or faces, a range outside the
    // mesh or an index outside the batch's vertices (each reported as an Error).
    void Create(ShaderDx11::GeometryPtr& out, ShaderDx11::Shader& shader, const mgTriMeshData& mesh,
                const ShaderDx11::GeometryRange& indexRange, const ShaderDx11::GeometryRange& vertexRange,
                const mshSkinMdl* skin) override;
    // The batched geometry alone: what Create builds, whatever the shader.
    static ShaderDx11::GeometryPtr s_Build(const mgTriMeshData& mesh, const ShaderDx11::GeometryRange& indexRange,
                                           const ShaderDx11::GeometryRange& vertexRange);
    // POSITION (3 floats), NORMAL and TANGENT (B8G8R8A8 normalised), TEXCOORD0 (2 floats).
    static WrapperDx11::VertexDeclarationPtr s_CreateDeclaration();
    // (X << 16) | (Y << 8) | Z with each byte the integer part of (c * 0.5 + 0.5) * 255; top byte 0.
    static u32 s_PackVector(const P3f& v);
};
