#pragma once
// The box renderer: boxes given one by one during the frame (a transform, a size per axis and a
// colour), drawn together with one effect and technique, and emptied by Flush. Its ordering
// value places it among the other renderers of a pass (1 unless set).
#include <boost/shared_ptr.hpp>

#include "dgCube.h"
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgTStaticBatch.h"
#include "oxString.h"

class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}

class dgBoxRenderer
{
public:
    // The effect of that name under Data/Shader (no defines), made when an engine exists; without
    // one the boxes are only gathered.
    explicit dgBoxRenderer(const char* effect);
    ~dgBoxRenderer();
    dgBoxRenderer(const dgBoxRenderer&) = delete;
    dgBoxRenderer& operator=(const dgBoxRenderer&) = delete;

    void SetTechnique(const char* technique) { m_sTechnique = technique; }
    const oxString& GetTechnique() const { return m_sTechnique; }
    void SetOrdering(s32 ordering) { m_iOrdering = ordering; }
    s32 GetOrdering() const { return m_iOrdering; }

    // Room for that many boxes in all (a fill of known size then never moves the records).
    void Reserve(u32 boxes) { m_Batch.Reserve((s32)boxes); }
    // The transform's unit box scaled per axis by size, written straight into one more record
    // (dgCubeGeometry::WriteBox).
    void AddBox(const mmMatrix44& transform, const P3f& size, const mgColor& colour);
    // Every box with the current technique; false when nothing was drawn.
    bool Draw(const mgRenderContext* context);
    // The boxes are gone for the next frame.
    void Flush() { m_Batch.Clear(); }

    u32 GetBoxCount() const { return (u32)m_Batch.GetGeometryCount(); }
    const oxVector<dgCubeGeometry>& GetBoxes() const { return m_Batch.GetRecords(); }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }

private:
    dgTStaticBatch<dgCubeGeometry> m_Batch;
    dgDynamicVertexBufferBatchRenderer m_Renderer;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    oxString m_sTechnique;
    s32 m_iOrdering = 1;
};
