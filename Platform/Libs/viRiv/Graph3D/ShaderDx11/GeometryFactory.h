#pragma once
// Geometry creators by shader name (compared without case), with the default creator for
// every other shader.
// Registration and lookups take the factory's own lock, since meshes build their
// geometries on the loading workers while the game layer registers creators.
#include <mutex>
#include <string>
#include <unordered_map>

#include "GeometryCreator.h"

namespace ShaderDx11
{
class GeometryFactory
{
public:
    GeometryFactory();
    virtual ~GeometryFactory() = default;
    GeometryFactory(const GeometryFactory&) = delete;
    GeometryFactory& operator=(const GeometryFactory&) = delete;

    void Register(const char* shaderName, const GeometryCreatorPtr& creator);
    // Through the creator registered under the shader's material shader name, else the default.
    virtual void Create(GeometryPtr& out, Shader& shader, const mgTriMeshData& mesh, const GeometryRange& indexRange,
                        const GeometryRange& vertexRange, const mshSkinMdl* skin);
    GeometryCreatorPtr Find(const char* shaderName) const;
    const GeometryCreatorPtr& GetDefaultCreator() const { return m_pDefaultCreator; }

private:
    mutable std::mutex m_Lock;
    std::unordered_map<std::string, GeometryCreatorPtr> m_Creators;
    GeometryCreatorPtr m_pDefaultCreator;
};
} // namespace ShaderDx11
