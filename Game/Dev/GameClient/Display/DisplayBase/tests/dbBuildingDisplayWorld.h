#pragma once
// Building entities for the building display manager's tests: building display components in a
// pool the manager owns, optional construction states, the simulation messenger that carries the
// construction messages, and save helpers that number the components 1, 2, ... as a save does.
// No display-object collections exist, so the components make no scene nodes; the construction
// ratio they are handed is read back from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbGlobalSettings.h"
#include "TestSupport/sbChunkBytes.h"
#include "cbSave.h"
#include "ceSaveTag.h"
#include "dbBuildingConstructionManager.h"
#include "dbBuildingDisplayContainer.h"
#include "dbBuildingDisplayManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbPsDisplay.h"
#include "oxStreamBin.h"
#include "sbSimMessenger.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"

// A construction state whose progress is set by the test, by state.
class dbTestConstructionState : public scnCoConstructionState
{
public:
    f32 GetProgress(s32 state) const override
    {
        return (u32)state < (u32)scnEConstructionState_COUNT ? m_afProgress[state] : 0.f;
    }
    f32 m_afProgress[scnEConstructionState_COUNT] = {0.f, 0.f, 0.f, 0.f, 0.f};
};

class dbBuildingDisplayWorld : public ::testing::Test
{
protected:
    enum : s32
    {
        E_HEADER_GAME = 0,
        E_SAVE_VERSION = 37,
    };

    void SetUp() override
    {
        // The chunk layout of the display's saves (an 8-bit version and a 24-bit size).
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        cbGlobalSettings::Create();
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        m_pMessenger = std::make_unique<sbSimMessenger>();
        ASSERT_TRUE(m_pMessenger->Init());
        m_pManager = std::make_unique<dbBuildingDisplayManager>();
        ASSERT_TRUE(m_pManager->Init());
        ceComponentPool* base =
            m_pWorld->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<dbCoBuildingDisplay>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE, 0, base,
                                               m_pManager.get());
        m_pWorld->AddPool<dbTestConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("BUILDING", {"DBCOBUILDINGDISPLAY"}, {"SCNCOCONSTRUCTIONSTATE"});
        m_pPlain = m_pWorld->AddPattern("PLAIN", {"SCNCOCONSTRUCTIONSTATE"});
        m_Log.Clear();
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        if (m_pManager)
        {
            m_pManager->Stop();
            m_pManager->Exit();
        }
        m_pManager.reset();
        m_pMessenger->Exit();
        m_pMessenger.reset();
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        cbGlobalSettings::Destroy();
        cbSave::s_uCurrentVersion = 0;
    }
    void Ignite() { ASSERT_TRUE(m_pManager->Ignite(cmIgniteContext())); }

    // A building entity, enabled; with a construction state when asked; edit-mode-only when asked.
    ceEntity* Make(bool construction = false, bool editModeOnly = false)
    {
        std::vector<std::string> optional;
        if (construction)
            optional.push_back("SCNCOCONSTRUCTIONSTATE");
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, optional);
        auto* section = new dbPsDisplay();
        section->m_bEditModeOnly = editModeOnly;
        prototype->AddSection(section);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // An entity with a construction state and no building display.
    ceEntity* MakePlain()
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(m_pPlain)));
        entity->Enable();
        return entity;
    }
    static dbCoBuildingDisplay* Display(const ceEntity* entity)
    {
        return static_cast<dbCoBuildingDisplay*>(entity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE));
    }
    static dbTestConstructionState* Construction(const ceEntity* entity)
    {
        return static_cast<dbTestConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    std::vector<dbCoBuildingDisplay*> Listed() const
    {
        const auto& list = m_pManager->GetDisplayComponents();
        return std::vector<dbCoBuildingDisplay*>(list.begin(), list.end());
    }
    std::vector<dbCoBuildingDisplay*> UnderConstruction() const
    {
        const auto& list = m_pManager->GetConstructionDisplay()->GetBuildingDisplays();
        return std::vector<dbCoBuildingDisplay*>(list.begin(), list.end());
    }
    static std::vector<dbCoBuildingDisplay*> Displays(const std::vector<ceEntity*>& entities)
    {
        std::vector<dbCoBuildingDisplay*> out;
        for (const ceEntity* entity : entities)
            out.push_back(Display(entity));
        return out;
    }

    static std::shared_ptr<oxStreamBin> NewWriter() { return sbNewWriter(); }
    static std::shared_ptr<oxStreamBin> ReaderOf(const void* bytes, u32 size) { return sbReaderOf(bytes, size); }
    static std::vector<u8> BytesOf(oxStreamBin& written) { return sbBytesOf(written); }
    // The components take save ids 1, 2, ... in the order given (as their entities' chunks
    // register them), with their pool's type as kind.
    static void Number(cbSave& save, const std::vector<dbCoBuildingDisplay*>& objects, bool reading)
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < (u32)objects.size(); ++i)
            ids.push_back(i + 1);
        std::shared_ptr<oxStreamBin> side = reading ? ReaderOf(ids.data(), (u32)(ids.size() * 4)) : NewWriter();
        save.SetStream(side);
        for (const dbCoBuildingDisplay* object : objects)
            save.RegisterObject(static_cast<const ceComponent*>(object), ceSaveTag::E_COMPONENT,
                                (u32)dbCoBuildingDisplay::E_COMPONENT_TYPE);
    }
    // The chunk of a manager (the building display manager or one of its two parts).
    template <class Manager>
    std::vector<u8> Write(Manager& manager, const std::vector<dbCoBuildingDisplay*>& objects,
                          s32 header = E_HEADER_GAME)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, header);
        Number(save, objects, false);
        save.SetStream(out);
        EXPECT_TRUE(manager.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // True when the manager accepted the bytes and read them to their end; the references are
    // resolved (those without a registered object become null).
    template <class Manager>
    bool Read(Manager& manager, const std::vector<u8>& bytes, const std::vector<dbCoBuildingDisplay*>& objects,
              s32 header = E_HEADER_GAME)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, header);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = manager.SceneSerialize(*in, load);
        load.ResolvePointers(true);
        return ok && in->Tell() == in->GetSize();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    std::unique_ptr<dbBuildingDisplayManager> m_pManager;
    ceEntityPattern* m_pPattern = nullptr;
    ceEntityPattern* m_pPlain = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
