#pragma once
// A tree model as its ".spt" text describes it (README.md): the numbers the run time computes
// its geometry from, checked against their ranges when read.
#include <cstddef>
#include <string>
#include <vector>

#include "SpeedTreeRT.h"

struct tfSptModel
{
    struct Branch
    {
        int m_nSides = 6, m_nRings = 4, m_nStrips = 1;
    };
    struct Leaves
    {
        int m_nCount = 0;
        float m_afAngleScalars[2] = {1.f, 1.f};
    };
    float m_fSize = 10.f;
    float m_fTrunkBase = 0.5f, m_fTrunkTop = 0.3f;
    std::vector<Branch> m_vBranchLevels;
    std::vector<int> m_vFrondLevels;
    float m_fFrondWidth = 2.f, m_fFrondHeight = 1.f;
    std::vector<Leaves> m_vLeafLevels;
    std::vector<CSpeedTreeRT::SLeafMapEntry> m_vLeafMap;
    float m_fCrownHeight = 7.f, m_fCrownRadius = 3.f;
    bool m_b360 = false;
    int m_nImages = 0;
    float m_af360Rect[4] = {};
    bool m_bHorz = false;
    float m_afHorzRect[4] = {};
    CSpeedTreeRT::SMapBank m_Maps;
    CSpeedTreeRT::SMaterial m_aMaterials[3]; // branch, frond, leaf
    float m_afLight[8] = {1.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.5f};
    float m_afFade[2] = {0.2f, 0.2f};
};

// Reads the text into the model; false with the reason in error.
bool tfSptParse(const char* text, size_t length, tfSptModel& model, std::string& error);
