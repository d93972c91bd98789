// The tree run time's two text readers, picked by the first byte: a tree model (even) loaded
// and computed at a size from the second byte, or the wind settings (odd). A model that loads
// computes; every strip index names a vertex of the model, wind matrix indices stay below the
// count and weights in [0, 1), leaves name an entry of the leaf map, LOD values give levels
// within the model's, and the box is finite. Wind settings that load keep their counts in
// 1 to 39 with one matrix of sixteen floats each; driven as the tree manager drives them (still
// air, reset, frames along a camera direction) their matrices and leaf angles stay finite and the
// same time after a reset gives the same matrices.
#include <cmath>
#include <cstdint>

#include <vector>

#include "SpeedTreeRT.h"
#include "SpeedWind.h"
#include "tfFuzzSupport.h"

namespace
{
void CheckIndexed(const CSpeedTreeRT::SIndexed& g, int windMatrices)
{
    const uint32_t vertices = g.GetNumVertices();
    for (const auto& level : g.m_vLodStrips)
        for (const auto& strip : level)
            for (uint16_t index : strip)
                TF_FUZZ_CHECK(index < vertices);
    for (int k = 0; k < 2; ++k)
    {
        TF_FUZZ_CHECK(g.m_vWindMatrixIndex[k].size() == vertices && g.m_vWindWeight[k].size() == vertices);
        for (uint32_t i = 0; i < vertices; ++i)
            TF_FUZZ_CHECK(g.m_vWindMatrixIndex[k][i] < windMatrices && g.m_vWindWeight[k][i] >= 0.f &&
                          g.m_vWindWeight[k][i] < 1.f);
    }
}

void Tree(const uint8_t* data, size_t size)
{
    const float treeSize = size > 0 && data[0] < 200 ? (float)data[0] * 0.5f : -1.f;
    if (size > 0)
        ++data, --size;
    CSpeedTreeRT tree;
    if (!tree.LoadTree(data, size))
    {
        TF_FUZZ_CHECK(*tree.GetCurrentError() != '\0');
        TF_FUZZ_CHECK(!tree.Compute(nullptr, 0, true));
        return;
    }
    TF_FUZZ_CHECK(tree.SetNumWindMatrices(3));
    tree.SetTreeSize(treeSize, 0.f);
    TF_FUZZ_CHECK(tree.Compute(nullptr, 7, true));
    CSpeedTreeRT::SGeometry g;
    tree.GetGeometry(g, CSpeedTreeRT::AllGeometry);
    CheckIndexed(g.m_sBranches, 3);
    CheckIndexed(g.m_sFronds, 3);
    for (const CSpeedTreeRT::SLeafLevel& level : g.m_vLeafLevels)
        for (const CSpeedTreeRT::SLeaf& leaf : level.m_vLeaves)
            TF_FUZZ_CHECK(leaf.m_uMapIndex < g.m_vLeafMap.size() && leaf.m_auWindMatrixIndex[0] < 3 &&
                          leaf.m_auWindMatrixIndex[1] < 3);
    for (const CSpeedTreeRT::SLeafMapEntry& e : g.m_vLeafMap)
        for (uint16_t index : e.m_vMeshIndices)
            TF_FUZZ_CHECK(index < e.m_vMeshCoords.size() / 3);
    TF_FUZZ_CHECK(g.m_sBillboard.m_v360TexCoords.size() == (size_t)g.m_sBillboard.m_nNumImages * 8);
    float box[6];
    tree.GetBoundingBox(box);
    for (float v : box)
        TF_FUZZ_CHECK(std::isfinite(v));
    for (int step = 0; step <= 8; ++step)
    {
        CSpeedTreeRT::SLodValues v;
        tree.GetLodValues(v, (float)step / 8.f);
        TF_FUZZ_CHECK(v.m_nBranchLodLevel >= 0 && v.m_nBranchLodLevel < std::max(tree.GetNumBranchLodLevels(), 1));
        TF_FUZZ_CHECK(v.m_nFrondLodLevel >= 0 && v.m_nFrondLodLevel < std::max(tree.GetNumFrondLodLevels(), 1));
        for (int slot = 0; slot < 2; ++slot)
            TF_FUZZ_CHECK(v.m_anLeafLodLevels[slot] >= -1 && v.m_anLeafLodLevels[slot] < tree.GetNumLeafLodLevels());
        TF_FUZZ_CHECK(v.m_fBillboardFadeOut >= 0.f && v.m_fBillboardFadeOut <= 1.f);
    }
}

void Wind(const uint8_t* data, size_t size)
{
    CSpeedWind wind;
    if (!wind.Load(reinterpret_cast<const char*>(data), size))
        TF_FUZZ_CHECK(*wind.GetError() != '\0');
    TF_FUZZ_CHECK(wind.GetNumWindMatrices() >= 1 && wind.GetNumWindMatrices() <= CSpeedWind::MaxMatrices);
    TF_FUZZ_CHECK(wind.GetNumLeafAngleMatrices() >= 1 && wind.GetNumLeafAngleMatrices() <= CSpeedWind::MaxMatrices);
    wind.Advance(1.5f);
    TF_FUZZ_CHECK(wind.GetWindMatrices().size() == (size_t)wind.GetNumWindMatrices() * 16);
    for (float v : wind.GetWindMatrices())
        TF_FUZZ_CHECK(std::isfinite(v));
    // As the tree manager drives it: still air along x, a reset, then frames seen along a
    // direction taken from the input's last bytes; the matrices and the leaf angles stay finite
    // and the same time gives the same matrices.
    const float along[3] = {1.f, 0.f, 0.f};
    wind.SetWindStrengthAndDirection(0.f, along);
    wind.Reset();
    float camera[3] = {0.f, 1.f, 0.f};
    if (size >= 3)
        for (int k = 0; k < 3; ++k)
            camera[k] = (float)data[size - 3 + k] - 128.f;
    const float strength = size > 0 ? data[0] / 255.f : 0.5f;
    wind.SetWindStrengthAndDirection(strength, camera);
    std::vector<float> first;
    for (float time : {0.25f, 3.f})
    {
        wind.Advance(time, true, false, camera);
        for (int i = 0; i < wind.GetNumWindMatrices(); ++i)
        {
            const float* matrix = wind.GetWindMatrix(i);
            TF_FUZZ_CHECK(matrix != nullptr);
            for (int k = 0; k < 16; ++k)
                TF_FUZZ_CHECK(std::isfinite(matrix[k]));
        }
        for (int i = 0; i < wind.GetNumLeafAngleMatrices(); ++i)
            TF_FUZZ_CHECK(std::isfinite(wind.GetRockAngles()[i]) && std::isfinite(wind.GetRustleAngles()[i]));
        if (first.empty())
            first = wind.GetWindMatrices();
    }
    wind.Reset();
    wind.Advance(0.25f, true, false, camera);
    TF_FUZZ_CHECK(wind.GetWindMatrices() == first);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    if (data[0] & 1)
        Wind(data + 1, size - 1);
    else
        Tree(data + 1, size - 1);
    return 0;
}
