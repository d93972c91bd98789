#pragma once
// A terrain shader for the landscape tests: answers a fixed level, or one level for nodes
// whose box lies left of a line and another for the rest, and records what it was told.
#include <vector>

#include "Effect.h"
#include "lndShader.h"
#include "mmAABB.h"

class lndTestShader : public lndShader
{
public:
    explicit lndTestShader(u32 level = 0) : m_uLeft(level), m_uRight(level) {}
    lndTestShader(u32 left, u32 right, f32 splitX) : m_uLeft(left), m_uRight(right), m_fSplitX(splitX) {}

    u32 SelectLevel(const mmAABB& worldBox, u32 geometryCount) override
    {
        const u32 level = worldBox.GetCenter().x < m_fSplitX ? m_uLeft : m_uRight;
        return level < geometryCount ? level : geometryCount - 1;
    }
    void SetPlacementRect(const f32 rect[4]) override
    {
        m_vRects.push_back({rect[0], rect[1], rect[2], rect[3]});
        if (m_pEffect)
            m_pEffect->SetFloatVector("PlacementRect", rect, 4);
    }
    WrapperDx11::Effect* GetEffect() override { return m_pEffect; }
    void Split(u32 left, u32 right, f32 splitX)
    {
        m_uLeft = left;
        m_uRight = right;
        m_fSplitX = splitX;
    }
    void ClearNodeState() override { ++m_uClears; }

    std::vector<std::vector<f32>> m_vRects;
    u32 m_uClears = 0;
    WrapperDx11::Effect* m_pEffect = nullptr;

private:
    u32 m_uLeft;
    u32 m_uRight;
    f32 m_fSplitX = 0.0f;
};
