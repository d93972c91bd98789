#pragma once
// What the ski path tests share: ski parameters read from a GemSki text (with
// the property types they need), a few skier profiles, and the gauge rows the
// tests compare.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mpPropertyManager.h"
#include "oxXML.h"
#include "pesGemSkiParams.h"
#include "pesSkiPathContext.h"
#include "pesSkierProfile.h"

// The ski parameters of a test, read from the children of a <GemSki> root.
class pesSkiParamsKit
{
public:
    // "Cruiser" (Blue, fun 100 to 300) and "Racer" (Black, fun 0 to 1000, red).
    static constexpr const char* kProfiles =
        "<SkierProfiles>"
        "<SkierProfile>Cruiser<SkierLevel>Blue</SkierLevel><FunRange>100,300</FunRange>"
        "<DebugColor>10,20,30,40</DebugColor></SkierProfile>"
        "<SkierProfile>Racer<SkierLevel>Black</SkierLevel><FunRange>0,1000</FunRange>"
        "<DebugColor>200,0,0,255</DebugColor></SkierProfile>"
        "</SkierProfiles>";

    void OpenParams(const std::string& body = kProfiles)
    {
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        m_pParams = std::make_unique<pesGemSkiParams>();
        m_pParams->Init();
        ReadParams(body);
    }
    void ReadParams(const std::string& body)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(("<GemSki>" + body + "</GemSki>").c_str()));
        m_pParams->LoadConfig(document.GetFirstChild());
    }
    void CloseParams()
    {
        if (m_pParams)
        {
            m_pParams->Stop();
            m_pParams->Exit();
        }
        m_pParams.reset();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        m_bOwnsPropertyManager = false;
    }
    pesSkierProfile* Profile(const char* name) const { return m_pParams->FindSkierProfile(oxFixedString(name)); }

    // A step of the given six gauges.
    static pesSkiGaugeStep Step(const std::vector<f32>& gauges, u32 segment = 0, f32 money = 0.0f)
    {
        pesSkiGaugeStep step;
        for (u32 i = 0; i < gauges.size() && i < pesSkiGaugeStep::E_GAUGE_COUNT; ++i)
            step.m_vfGauges[i] = gauges[i];
        step.m_uSegment = segment;
        step.m_fMoneyPercent = money;
        return step;
    }
    static std::vector<f32> Gauges(const pesSkiGaugeStep& step)
    {
        return std::vector<f32>(step.m_vfGauges.begin(), step.m_vfGauges.end());
    }

    bool m_bOwnsPropertyManager = false;
    std::unique_ptr<pesGemSkiParams> m_pParams;
};
