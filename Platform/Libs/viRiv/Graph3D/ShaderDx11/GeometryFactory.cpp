/*
 * Picks the creator for a shader by its material shader name and lets it turn a sub-mesh into
 * geometry. Create looks the name up through Find, which holds the lock only for the map access
 * and hands back a shared pointer, so the building itself runs unlocked. The default creator asks
 * the effect for a vertex declaration, builds into a fresh Geometry and hands it out only when the
 * build succeeds.
 */
#include "GeometryFactory.h"

#include <cctype>

#include "Parser.h"
#include "Shader.h"
#include "VertexDeclaration.h"
#include "mgSharedCreate.h"

namespace ShaderDx11
{
namespace
{
const char* const k_FactoryHeader = "Graph3D/ShaderDx11/GeometryFactory";

// Material shader names are data: "#road" and "#Road" name one shader.
std::string KeyOf(const char* shaderName)
{
    std::string key(shaderName ? shaderName : "");
    // tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (char& c : key)
        c = (char)std::tolower((unsigned char)c);
    return key;
}
} // namespace

void GeometryDefaultCreator::Create(GeometryPtr& out, Shader& shader, const mgTriMeshData& mesh,
                                    const GeometryRange& indexRange, const GeometryRange& vertexRange,
                                    const mshSkinMdl* skin)
{
    out.reset();
    WrapperDx11::VertexDeclarationPtr declaration = CreateVertexDeclaration(shader);
    GeometryPtr geometry = Geometry::Create();
    if (!geometry)
        return;
    const oxString name = shader.GetMaterialShaderName();
    if (geometry->Build(declaration.Get(), mesh, indexRange, vertexRange, skin, name.c_str(), shader.IsPacked()))
        out = geometry;
}

WrapperDx11::VertexDeclarationPtr GeometryDefaultCreator::CreateVertexDeclaration(Shader& shader)
{
    return WrapperDx11::VertexDeclarationPtr(Parser::CreateVertexDeclarationFromEffect(shader));
}

GeometryFactory::GeometryFactory() : m_pDefaultCreator(mgCreateShared<GeometryDefaultCreator>(k_FactoryHeader)) {}

void GeometryFactory::Register(const char* shaderName, const GeometryCreatorPtr& creator)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // A second registration under the same name, in whatever case, replaces the first; a null
    // creator makes Find fall back to the default.
    m_Creators[KeyOf(shaderName)] = creator;
}

GeometryCreatorPtr GeometryFactory::Find(const char* shaderName) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Creators.find(KeyOf(shaderName));
    return it != m_Creators.end() && it->second ? it->second : m_pDefaultCreator;
}

void GeometryFactory::Create(GeometryPtr& out, Shader& shader, const mgTriMeshData& mesh,
                             const GeometryRange& indexRange, const GeometryRange& vertexRange, const mshSkinMdl* skin)
{
    const oxString name = shader.GetMaterialShaderName();
    GeometryCreatorPtr creator = Find(name.c_str());
    out.reset();
    if (creator)
        creator->Create(out, shader, mesh, indexRange, vertexRange, skin);
}
} // namespace ShaderDx11
