#pragma once
// Shared by the runtime bloc tests: a fixture with a recording log and the property manager,
// and a probe bloc whose hooks count their calls and answer as told.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbPools.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "mpPropertyManager.h"
#include "oxMem.h"

class lenProbeBloc : public lenBloc
{
public:
    bool OnStart() override
    {
        ++m_iStarts;
        if (!m_bStartAnswer)
            return false;
        return lenBloc::OnStart();
    }
    bool OnExecute(cglTimeDesc time) override
    {
        ++m_iExecutes;
        if (m_fDuringExecute)
            m_fDuringExecute();
        return m_bExecuteAnswer && lenBloc::OnExecute(time);
    }
    bool OnStop() override
    {
        ++m_iStops;
        return lenBloc::OnStop();
    }
    void CollectAnimations(oxVString& list) override
    {
        list.push_back(oxString(GetDefinitionName().c_str()));
        lenBloc::CollectAnimations(list);
    }

    bool m_bStartAnswer = true;
    bool m_bExecuteAnswer = true;
    int m_iStarts = 0;
    int m_iExecutes = 0;
    int m_iStops = 0;
    std::function<void()> m_fDuringExecute;
};

class lenBlocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
    }
    void TearDown() override
    {
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }

    // A probe initialised with the definition and appended to the parent (which owns it).
    static lenProbeBloc* AddProbe(lenBloc& parent, const lenBlocDefinition& definition)
    {
        lenProbeBloc* probe = OX_NEW(E_POOL_LIVE) lenProbeBloc();
        probe->Init(&definition);
        parent.AddChild(probe);
        return probe;
    }

    tfRecordingLog m_oLog;
    cglTimeDesc m_oTime;
    bool m_bOwnsPropertyManager = false;
};
