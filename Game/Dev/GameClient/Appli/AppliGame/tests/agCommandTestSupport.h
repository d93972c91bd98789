/*
 * Boots a command manager for a test and takes it down again. SetUp creates the global managers
 * and puts the journal command's factory in its slot; MakeManager then builds and ignites the
 * manager, and Frame advances it. Journal commands reach the fixture's m_Journal through a static
 * pointer, valid only between SetUp and TearDown. TearDown undoes the setup, starting with the
 * manager.
 */
#pragma once
// The game command manager of the tests: settings, property manager and a
// game-loop timer around one ignited manager; slot 9 holds a command that
// writes "<label>@<frame>" to a journal when it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"
#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "ccmCommandDesc.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxPath.h"
#include "oxString.h"
#include "vcmCommandBase.h"
#include "vcmCommandFactories.h"

class agJournalCommand : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(agJournalCommand)

public:
    // Static because the factory passes a command nothing but its description; null outside a
    // test, when Execute writes nothing.
    static inline std::vector<std::string>* s_pJournal = nullptr;
    explicit agJournalCommand(ccmCommandDesc* desc) : vcmCommandBase(desc) {}
    bool Execute() override
    {
        // A command labelled "a" that runs in frame 3 adds "a@3".
        if (s_pJournal)
            s_pJournal->push_back(std::string(m_strLabel.c_str()) + "@" + std::to_string(GetFrameID()));
        return true;
    }
    // The copy gets the description only; its label stays empty until Init is called.
    ccmCommand* Clone() override { return OX_NEW(E_POOL) agJournalCommand(m_pDesc); }
    bool Init(const oxString* first, const oxString*) override
    {
        // A missing first string or the word "refuse" makes Init fail, which lets a test provoke a
        // rejected command.
        if (!first || std::string(first->c_str()) == "refuse")
            return false;
        m_strLabel = *first;
        return true;
    }
    oxString m_strLabel;
};

class agCommandFixture : public ::testing::Test
{
protected:
    enum : u32
    {
        E_JOURNAL_TYPE = 9,
    };
    static ccmCommand* MakeJournal(ccmCommandDesc* desc)
    {
        return OX_NEW(vcmCommandBase::E_POOL) agJournalCommand(desc);
    }

    void SetUp() override
    {
        // The property manager comes before the settings, and TearDown destroys them in reverse.
        mpPropertyManager::Create(false);
        cbGlobalSettings::Create();
        oxUniFileFunc::StoreApplicationDirName();
        agJournalCommand::s_pJournal = &m_Journal;
        // Saved before the slot is overwritten, so TearDown can restore it.
        m_pSlotFactory = vcmCommandFactories::s_Get(E_JOURNAL_TYPE);
        vcmCommandFactories::s_Set(E_JOURNAL_TYPE, &MakeJournal);
        m_Signal.SetTimer(&m_Timer);
    }
    void TearDown() override
    {
        // A test may have destroyed its manager already, hence the check. It goes first, while the
        // settings and property manager still exist.
        if (m_pManager)
            DestroyManager();
        vcmCommandFactories::s_Set(E_JOURNAL_TYPE, m_pSlotFactory); // the slot's own class back
        agJournalCommand::s_pJournal = nullptr;
        cbGlobalSettings::Destroy();
        mpPropertyManager::Destroy();
    }
    void SetBool(const char* path, bool value) { cbGlobalSettings::s_GetInstance()->GetBoolOrAdd(path, value); }
    agGameCommandManager& MakeManager()
    {
        // The pointer is overwritten, so a second manager in the same test needs DestroyManager
        // first.
        m_pManager = OX_NEW(1) agGameCommandManager();
        m_pManager->Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Signal;
        m_pManager->Ignite(context);
        // A fixed key makes console signatures repeatable between runs, which the golden file
        // comparison depends on.
        m_pManager->SetRecordKey(std::vector<u8>(32, 0x5A));
        return *m_pManager;
    }
    void DestroyManager()
    {
        // Needs a live manager: the pointer is not checked here. Clearing it afterwards keeps
        // TearDown from deleting twice.
        m_pManager->Stop();
        m_pManager->Exit();
        OX_DELETE(m_pManager);
        m_pManager = nullptr;
    }
    void Frame(f32 delta)
    {
        cglTimeDesc desc;
        // Only the plain delta is set; the game delta keeps its default.
        desc.m_fDeltaTime = delta;
        m_pManager->Update(desc);
    }
    static std::string LocalPath(const char* name)
    {
        return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) + "/" + name;
    }
    static std::string ReadText(const std::string& path) { return tfReadBytes(path); }
    static void WriteText(const std::string& path, const std::string& text)
    {
        std::error_code error;
        // With an error code this does not throw, and a folder that already exists is no error.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        std::ofstream(path, std::ios::binary) << text;
    }

    tfStringTableLog m_Log;
    std::vector<std::string> m_Journal;
    cglTimer m_Timer;
    // Declared after m_Timer, which SetUp hands to it, so it is destroyed before the timer.
    cglTimerSignal m_Signal;
    agGameCommandManager* m_pManager = nullptr;
    vcmCommandFactories::Factory m_pSlotFactory = nullptr;
};
