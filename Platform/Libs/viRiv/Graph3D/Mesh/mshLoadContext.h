#pragma once
// What a run-time mesh is built from: a triangle mesh, one index range and one material per
// sub-mesh, and optional skin data. Meshes keep a copy of the context they were built from.
#include <boost/shared_ptr.hpp>

#include "Geometry.h"
#include "mgTriMeshData.h"
#include "oxVector.h"

class mshMultipleSkinning;
class mshSkinMdl;
class shdStdmat;

class mshLoadContext
{
public:
    typedef boost::shared_ptr<mshMultipleSkinning> MultipleSkinningPtr;

    // The multiple skinning is shared by the copies of a context and dies with the last one.
    void SetMultipleSkinning(mshMultipleSkinning* skinning);
    void SetMultipleSkinning(const MultipleSkinningPtr& skinning) { m_pMultipleSkinning = skinning; }
    mshMultipleSkinning* GetMultipleSkinning() const { return m_pMultipleSkinning.get(); }

    oxVector<boost::shared_ptr<shdStdmat>> m_vMaterials;
    oxVector<ShaderDx11::GeometryRange> m_vIndexRanges;
    mgTriMeshDataPtr m_pTriMesh;
    // Not owned; the mesh builds its skin on a copy.
    mshSkinMdl* m_pSkinMdl = nullptr;

private:
    MultipleSkinningPtr m_pMultipleSkinning;
};
