#pragma once
// Makers of a sub-mesh's geometry for a shader. The default one takes the vertex layout
// from the shader's effect and converts every vertex to it; the game layer registers
// others by shader name with the geometry factory.
#include <boost/shared_ptr.hpp>

#include "Geometry.h"

class mgTriMeshData;
class mshSkinMdl;

namespace ShaderDx11
{
class Shader;

class GeometryCreator
{
public:
    virtual ~GeometryCreator() = default;
    // out stays empty when no geometry could be built.
    virtual void Create(GeometryPtr& out, Shader& shader, const mgTriMeshData& mesh, const GeometryRange& indexRange,
                        const GeometryRange& vertexRange, const mshSkinMdl* skin) = 0;
};
typedef boost::shared_ptr<GeometryCreator> GeometryCreatorPtr;

class GeometryDefaultCreator : public GeometryCreator
{
public:
    void Create(GeometryPtr& out, Shader& shader, const mgTriMeshData& mesh, const GeometryRange& indexRange,
                const GeometryRange& vertexRange, const mshSkinMdl* skin) override;
    // The first declaration a pass of the shader's effect yields, or null.
    static WrapperDx11::VertexDeclarationPtr CreateVertexDeclaration(Shader& shader);
};
} // namespace ShaderDx11
