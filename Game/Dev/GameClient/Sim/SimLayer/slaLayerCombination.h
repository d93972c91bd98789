#pragma once
// The COMBINATION layer: the weighted sum of other layers named in its Layer element,
// clamped to its range. It holds no grid; a shape added to it is spread over the
// sub-layers, each receiving the shape scaled by its weight.
#include <boost/signals2/connection.hpp>

#include "oxString.h"
#include "slaLayerBase.h"

class slaShapeCombination;

OX_ENUM(slaELayerCombinationRangeAdapt, slaELayerCombinationRangeAdapt_SCALE = 0, slaELayerCombinationRangeAdapt_CLAMP)

class slaLayerCombination : public slaLayerBase
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };
    // A "Combination" element naming more sub-layers than this is refused.
    static constexpr u32 E_MAX_SUBLAYERS = 256;

    slaLayerCombination();
    ~slaLayerCombination() override;

    // The common part, then the "Combination" element; false without one.
    bool LoadFromXML(const oxXMLElement* node) override;
    // Resolves the sub-layers through the layer manager (a sub-layer leading back to
    // this layer stays null, reported) and computes the normalisation.
    bool Initialize() override;
    // Takes the spread shapes back from the sub-layers and deletes them.
    bool Clear() override;
    // Version 3 and later hold the common part; version 2 nothing; older ones are skipped.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool AddShape(slaShape* shape) override;
    void RemoveShape(slaShape* shape) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_COMBINATION; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_COMBINATION; }
    f32 GetValue(sbCoBasePosition* position, void* unused) override;
    f32 GetValueAt(const P3f& position) override;

    const oxVector<slaLayerBase*>& GetSubLayers() const { return m_vpSubLayers; }
    const oxVector<f32>& GetWeights() const { return m_vfWeights; }
    const oxVector<oxString>& GetSubLayerNames() const { return m_vSubLayerNames; }
    slaELayerCombinationRangeAdapt GetRangeAdapt() const { return m_eRangeAdapt; }
    u32 GetShapeCombinationCount() const { return (u32)m_vpShapeCombinations.size(); }
    void SetRange(f32 rangeMin, f32 rangeMax)
    {
        m_fRangeMin = rangeMin;
        m_fRangeMax = rangeMax;
    }
    // The normalisation of the last Initialize (computed for other users of the layer).
    f32 GetLow() const { return m_fLow; }
    f32 GetHigh() const { return m_fHigh; }
    f32 GetOffset() const { return m_fOffset; }
    f32 GetScale() const { return m_fScale; }
    f32 GetInverseSumOfSquares() const { return m_fInverseSumOfSquares; }

private:
    template <class Read>
    f32 Combine(const Read& read);
    void ComputeNormalisation();
    // Whether the named layer leads back to this one through combination sub-layers.
    bool LeadsHere(const slaLayerBase* layer, oxVector<const slaLayerBase*>& seen) const;
    // Takes shape combination i back from the sub-layers and deletes it.
    void ReleaseShapeAt(u32 position);
    void ReleaseShapes();
    void OnLayerRemoved(slaLayerBase* layer);

    oxVector<f32> m_vfWeights;
    oxVector<oxString> m_vSubLayerNames;
    oxVector<slaLayerBase*> m_vpSubLayers;
    slaELayerCombinationRangeAdapt m_eRangeAdapt = slaELayerCombinationRangeAdapt_SCALE;
    oxVector<slaShapeCombination*> m_vpShapeCombinations;
    f32 m_fLow = 0.0f;
    f32 m_fHigh = 0.0f;
    f32 m_fOffset = 0.0f;
    f32 m_fScale = 0.0f;
    f32 m_fInverseSumOfSquares = 0.0f;
    // Set while a value is summed or a shape spread: a call that comes back reads 0.
    bool m_bBusy = false;
    boost::signals2::scoped_connection m_RemovalConnection;
};
