/*
 * Computes a layer as the weighted sum of other layers, clamped to its own range, and passes
 * shapes added to it on to those layers. LoadFromXML keeps only names and weights; Initialize
 * later turns the names into pointers through the layer manager, so it has to run once the other
 * layers can be found. Names, weights, pointers and the adjust shapes of a combination are matched
 * by index, which is why an absent sub-layer is kept as a null entry. A busy flag stops a call
 * from entering the same layer again through its sub-layers.
 */
#include "slaLayerCombination.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "cbSave.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "oxXMLValue.h"
#include "slaLayerManager.h"
#include "slaShape.h"

namespace
{
const char* const kCombinationModule = "SimLayer";

// Clears the flag when the scope ends.
struct slaBusyScope
{
    // The destructor writes false, not the former value, so a nested scope on the same flag would
    // release it too early. Combine, AddShape and RemoveShape test the flag before opening one.
    explicit slaBusyScope(bool& flag) : m_rFlag(flag) { m_rFlag = true; }
    ~slaBusyScope() { m_rFlag = false; }
    bool& m_rFlag;
};
} // namespace

slaLayerCombination::slaLayerCombination() = default;

// The body runs before the members are destroyed, so the sub-layer list is still there to take the
// shapes back from.
slaLayerCombination::~slaLayerCombination() { ReleaseShapes(); }

bool slaLayerCombination::LoadFromXML(const oxXMLElement* node)
{
    if (!slaLayerBase::LoadFromXML(node))
        return false;
    const oxXMLElement* combination = oxXMLFindValueElement(node, "Combination");
    if (!combination)
        return false;
    // Counted in a pass of its own, so that a refused element leaves the earlier names and weights
    // untouched.
    u32 count = 0;
    for (const oxXMLElement* child = combination->GetFirstChild(); child; child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), "Layer") == 0)
            ++count;
    if (count > E_MAX_SUBLAYERS)
    {
        OX_ERROR(kCombinationModule, "Combination layer <%s>: %u sub-layers, at most %u", m_LayerName.c_str(), count,
                 E_MAX_SUBLAYERS);
        return false;
    }
    for (const oxXMLElement* child = combination->GetFirstChild(); child; child = child->GetNextSibling())
        if (std::strcmp(child->GetName(), "adapt") == 0)
        {
            oxString text;
            oxXMLReadValue(child, nullptr, text);
            oxEnum<slaELayerCombinationRangeAdapt> read;
            u32 pos = 0;
            read.ReadText(text, pos);
            const s32 value = read.IsValid() ? read.GetValue() : -1;
            // Unknown text keeps the former setting. Only the first "adapt" child is looked at.
            if (value == slaELayerCombinationRangeAdapt_SCALE || value == slaELayerCombinationRangeAdapt_CLAMP)
                m_eRangeAdapt = (slaELayerCombinationRangeAdapt)value;
            break;
        }
    // The pointers are dropped with the names they came from; the list stays empty until the next
    // Initialize.
    m_vpSubLayers.clear();
    m_vfWeights.clear();
    m_vSubLayerNames.clear();
    for (const oxXMLElement* child = combination->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (strcasecmp(child->GetName(), "Layer") != 0)
            continue;
        oxString name;
        oxXMLReadValue(child, nullptr, name);
        // A sub-layer with no "weight" child counts once in full. A name given twice is kept
        // twice, so weights 0.5 and 0.25 act as 0.75.
        f32 weight = 1.0f;
        for (const oxXMLElement* item = child->GetFirstChild(); item; item = item->GetNextSibling())
            if (std::strcmp(item->GetName(), "weight") == 0)
            {
                oxXMLReadValue(item, nullptr, weight);
                break;
            }
        m_vSubLayerNames.push_back(name);
        m_vfWeights.push_back(weight);
    }
    return true;
}

// Walks depth first through the names, not the resolved pointers, so it also works for
// combinations that aren't initialized yet. The seen list ends loops that don't include this
// layer: if B lists C and C lists B, the second visit to B answers false. If C lists this layer
// instead, the answer is true.
bool slaLayerCombination::LeadsHere(const slaLayerBase* layer, oxVector<const slaLayerBase*>& seen) const
{
    if (layer == this)
        return true;
    if (!layer || !layer->IsClassCompatible(slaELayerType_COMBINATION) ||
        std::find(seen.begin(), seen.end(), layer) != seen.end())
        return false;
    seen.push_back(layer);
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!layers)
        return false;
    for (const oxString& name : static_cast<const slaLayerCombination*>(layer)->m_vSubLayerNames)
        if (LeadsHere(layers->FindLayerByString(name), seen))
            return true;
    return false;
}

// Can be called again: pointers are rebuilt and the old removal connection is cut before a new one
// is made, so one removal isn't handled twice. If the base fails, the list stays empty and the
// normalisation comes out as zeros.
bool slaLayerCombination::Initialize()
{
    const bool result = slaLayerBase::Initialize();
    m_vpSubLayers.clear();
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (result)
        for (const oxString& name : m_vSubLayerNames)
        {
            slaLayerBase* layer = layers ? layers->FindLayerByString(name) : nullptr;
            oxVector<const slaLayerBase*> seen;
            if (layer && LeadsHere(layer, seen))
            {
                OX_ERROR(kCombinationModule, "Combination layer <%s>: sub-layer <%s> leads back to it, left out",
                         m_LayerName.c_str(), name.c_str());
                layer = nullptr;
            }
            // Pushed even when null, to keep the index in step with the weights.
            m_vpSubLayers.push_back(layer);
        }
    // Layers leaving the manager leave the sub-layer list too.
    m_RemovalConnection.disconnect();
    if (layers)
        m_RemovalConnection = layers->GetRemovalSignal().connect([this](slaLayerBase* gone) { OnLayerRemoved(gone); });
    ComputeNormalisation();
    return result;
}

void slaLayerCombination::OnLayerRemoved(slaLayerBase* layer)
{
    // Entries are nulled, not erased, as erasing would pair the later layers with the wrong
    // weights. The loop runs to the end because a layer may be listed more than once.
    for (slaLayerBase*& sub : m_vpSubLayers)
        if (sub == layer)
            sub = nullptr;
}

// Finds the lowest and highest sum the sub-layer ranges allow. A negative weight swaps the ends of
// its range: [0, 100] at weight 1 with [0, 50] at weight -2 gives low -100 and high 100. With an
// own range of [0, 100] the offset is then -100, the scale 200 / 100 = 2 and the inverse of the
// squares 1 / 5 = 0.2.
void slaLayerCombination::ComputeNormalisation()
{
    f32 low = 0.0f;
    f32 high = 0.0f;
    f32 squares = 0.0f;
    for (u32 i = 0; i < m_vpSubLayers.size() && i < m_vfWeights.size(); ++i)
    {
        const slaLayerBase* sub = m_vpSubLayers[i];
        if (!sub)
            continue;
        const f32 w = m_vfWeights[i];
        low += w * (w > 0.0f ? sub->GetRangeMin() : sub->GetRangeMax());
        high += w * (w > 0.0f ? sub->GetRangeMax() : sub->GetRangeMin());
        squares += w * w;
    }
    m_fLow = low;
    m_fHigh = high;
    m_fOffset = low - m_fRangeMin;
    // An empty own range or no weight gives 0 rather than an infinite factor.
    const f32 span = m_fRangeMax - m_fRangeMin;
    m_fScale = span != 0.0f ? (high - low) / span : 0.0f;
    m_fInverseSumOfSquares = squares != 0.0f ? 1.0f / squares : 0.0f;
}

template <class Read>
f32 slaLayerCombination::Combine(const Read& read)
{
    f32 sum = 0.0f;
    // A disabled or re-entered layer sums to 0, yet the clamp below still applies: with a range of
    // [10, 100] it answers 10.
    if (m_bEnabled && !m_bBusy)
    {
        slaBusyScope busy(m_bBusy);
        // For example, values 40 and 30 with weights 1 and -0.5 give 25.
        for (u32 i = 0; i < m_vpSubLayers.size() && i < m_vfWeights.size(); ++i)
            if (m_vpSubLayers[i])
                sum += read(m_vpSubLayers[i]) * m_vfWeights[i];
    }
    if (sum > m_fRangeMax)
        return m_fRangeMax;
    if (sum < m_fRangeMin)
        return m_fRangeMin;
    return sum;
}

f32 slaLayerCombination::GetValue(sbCoBasePosition* position, void* unused)
{
    return Combine([position, unused](slaLayerBase* sub) { return sub->GetValue(position, unused); });
}

f32 slaLayerCombination::GetValueAt(const P3f& position)
{
    return Combine([&position](slaLayerBase* sub) { return sub->GetValueAt(position); });
}

// Wraps the shape in a combination held by this layer until ReleaseShapeAt, and hands adjust shape
// i to sub-layer i. True means the combination was made; the sub-layers' own answers aren't looked
// at.
bool slaLayerCombination::AddShape(slaShape* shape)
{
    if (!shape || m_bBusy)
        return false;
    slaBusyScope busy(m_bBusy);
    const oxVector<f32> decrements(m_vfWeights.size(), 0.0f);
    slaShapeCombination* combination = OX_NEW(slaShape::E_POOL_SIM)
        slaShapeCombination(shape->GetEntity(), shape->GetPsSection(), m_vfWeights, decrements, shape);
    m_vpShapeCombinations.push_back(combination);
    const oxVector<slaShape*>& adjusts = combination->GetAdjustShapes();
    OX_ASSERT_TEXT(adjusts.size() == m_vpSubLayers.size(), kCombinationModule,
                   "vpAdjusts.size() == m_vpSubLayers.size()",
                   "[slaLayerCombination] : Shapes Count and SubLayer count are different");
    for (u32 i = 0; i < m_vpSubLayers.size() && i < adjusts.size(); ++i)
        if (m_vpSubLayers[i] && adjusts[i])
            m_vpSubLayers[i]->AddShape(adjusts[i]);
    return true;
}

void slaLayerCombination::RemoveShape(slaShape* shape)
{
    // Shapes are matched by the inner shape given to AddShape. One added twice has two
    // combinations, and each call removes the first found. An unknown shape, or a call while busy,
    // changes nothing.
    auto found = std::find_if(m_vpShapeCombinations.begin(), m_vpShapeCombinations.end(),
                              [shape](const slaShapeCombination* c) { return c->GetInnerShape() == shape; });
    if (found != m_vpShapeCombinations.end() && !m_bBusy)
        ReleaseShapeAt((u32)(found - m_vpShapeCombinations.begin()));
}

// The position must be below the list's size. Sub-layers give up their adjust shapes before the
// combination is deleted, and the adjusts reference isn't used after that delete.
void slaLayerCombination::ReleaseShapeAt(u32 position)
{
    slaBusyScope busy(m_bBusy);
    slaShapeCombination* combination = m_vpShapeCombinations[position];
    const oxVector<slaShape*>& adjusts = combination->GetAdjustShapes();
    for (u32 i = 0; i < m_vpSubLayers.size() && i < adjusts.size(); ++i)
        if (m_vpSubLayers[i] && adjusts[i])
            m_vpSubLayers[i]->RemoveShape(adjusts[i]);
    m_vpShapeCombinations.erase(m_vpShapeCombinations.begin() + position);
    OX_DELETE(combination);
}

// Each pass erases one entry, so the loop ends once the list is empty.
void slaLayerCombination::ReleaseShapes()
{
    // The sub-layers must not keep the adjust shapes deleted here.
    while (!m_vpShapeCombinations.empty())
        ReleaseShapeAt(0);
}

bool slaLayerCombination::Clear()
{
    ReleaseShapes();
    return slaLayerBase::Clear();
}

bool slaLayerCombination::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // From version 3 on, the base's own chunk is nested in this one; its version number is
    // separate, though it is also 3. Version 2 has nothing to read, and older contents are skipped
    // on loading.
    if (tag.GetVersion() >= 3)
        return slaLayerBase::Serialize(stream, save);
    if (stream.IsLoading() && tag.GetVersion() < 2)
        tag.Skip();
    return true;
}
