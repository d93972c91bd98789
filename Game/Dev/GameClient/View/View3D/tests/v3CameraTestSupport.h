#pragma once
// A camera manager started on its camera files over recording cursors and an action mapper,
// as the play state starts it, for the camera tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfGolden.h"
#include "cglTimerSignal.h"
#include "cmBaseManager.h"
#include "oxMem.h"
#include "v3CameraManager.h"
#include "v3CursorManager.h"
#include "v3CursorTestSupport.h"
#include "vbActionMapManager.h"

// A cursor manager whose cursors only record what reaches them.
class v3RecordingCursorManager : public v3CursorManager
{
public:
    explicit v3RecordingCursorManager(const vcmViewContext* context) : v3CursorManager(context) {}

protected:
    v3Cursor* CreateCursor(s32) override { return OX_NEW(1) v3RecordingCursor(); }
};

class v3CameraWorldTest : public v3CursorWorldTest
{
protected:
    // Starts the cursors and the camera manager on the given camera and list files of the
    // View3D test data (no extra cameras).
    void StartCameras(const char* cameraFile, const char* listFile)
    {
        ASSERT_TRUE(m_oMapper.Init());
        m_pCursors = std::make_unique<v3RecordingCursorManager>(&m_oContext);
        ASSERT_TRUE(m_pCursors->Init());
        ASSERT_TRUE(m_pCursors->Ignite(cmIgniteContext()));
        const std::string cameras = tfGoldenPath("View3D", cameraFile);
        const std::string lists = tfGoldenPath("View3D", listFile);
        const std::string extra = tfGoldenPath("View3D", "CameraEx_none.cfg");
        m_pManager = std::make_unique<v3CameraManager>(&m_oContext, cameras.c_str(), lists.c_str(), extra.c_str());
        ASSERT_TRUE(m_pManager->Init());
        m_oIgnition.m_pActionMapper = &m_oMapper;
        m_oIgnition.m_pFirstSignal = &m_oSignal;
        ASSERT_TRUE(m_pManager->Ignite(m_oIgnition));
    }
    void TearDown() override
    {
        if (m_pManager)
        {
            m_pManager->Stop();
            m_pManager->Exit();
            m_pManager.reset();
        }
        if (m_pCursors)
        {
            m_pCursors->Stop();
            m_pCursors->Exit();
            m_pCursors.reset();
        }
        m_oMapper.Exit();
        v3CursorWorldTest::TearDown();
    }

    vbActionMapManager m_oMapper;
    cglTimerSignal m_oSignal;
    cmIgniteContext m_oIgnition;
    std::unique_ptr<v3RecordingCursorManager> m_pCursors;
    std::unique_ptr<v3CameraManager> m_pManager;
};
