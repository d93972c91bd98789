/*
 * Sets up the parts an entity needs before a prototype can be read, and takes them down again in
 * its destructor. Pools come before the patterns that name them, and section pools are initialised
 * before the entity manager receives their addresses. The save version is static, so two of these
 * worlds shouldn't be alive at once: the first to go resets it to 0 for both.
 */
#pragma once
// An entity world for the placement tests: the entity manager reading the design
// files of this folder's data, the PLACEMENT and PLACINGZONE pools, a tag tree
// (Building with House and Shop below it, Park beside) and a simulation messenger.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntityManager.h"
#include "ctTagManager.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "sbSimMessenger.h"
#include "splPsMenuCondition.h"
#include "vplPSPlacement.h"
#include "vplPsPlacingZone.h"

class vplTestBrick : public ceComponent
{
public:
    vplTestBrick() { BindPool("VPLBRICK"); }
};

// The entity manager, with the prototype changes it was asked for in order.
class vplRecordingEntityManager : public ceEntityManager
{
public:
    // Recorded before the call is passed on, so the list shows requests in order, including those
    // the base class refuses.
    bool ChangePrototype(ceEntity* entity, ceEntityPrototype* prototype) override
    {
        m_vChanged.push_back(entity);
        return ceEntityManager::ChangePrototype(entity, prototype);
    }
    std::vector<ceEntity*> m_vChanged;
};

// Test components bound to the pools of the ground, base-position and junction kinds.
class vplTestLandscape : public ceComponent
{
public:
    vplTestLandscape() { BindPool("VPLLANDSCAPE"); }
};

class vplTestBase : public ceComponent
{
public:
    vplTestBase() { BindPool("VPLBASE"); }
};

class vplTestJunction : public ceComponent
{
public:
    vplTestJunction() { BindPool("VPLJUNCTION"); }
};

struct vplPlacementWorld
{
    vplPlacementWorld()
    {
        cbSave::s_uCurrentVersion = 30;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacement", "").c_str());
        m_oWorld.AddPool<vplTestBrick>("VPLBRICK", 0);
        m_oEntities.AddEntityPattern(m_oWorld.AddPattern("BUILDING", {"VPLBRICK"}));
        m_oEntities.AddPrototypeSectionPool(m_oWorld.GetEntitySectionPool());
        ceTestWorld::InitSections(m_oPlacements, "PLACEMENT", "Placement", sbEPrototypeSection_PLACEMENT);
        ceTestWorld::InitSections(m_oZones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
        ceTestWorld::InitSections(m_oConditions, "CONDITIONS", "Conditions", sbEPrototypeSection_CONDITIONS);
        m_oEntities.AddPrototypeSectionPool(&m_oConditions);
        m_oEntities.AddPrototypeSectionPool(&m_oPlacements);
        m_oEntities.AddPrototypeSectionPool(&m_oZones);
        // Local documents are enough here, as both tags are loaded from them before the
        // constructor ends.
        oxXML building, park;
        building.Parse("<Building><House/><Shop/></Building>");
        park.Parse("<Park/>");
        m_oTags.DeclareTag("Building")->Load(*building.GetFirstChild(), nullptr, 0x80000000u);
        m_oTags.DeclareTag("Park")->Load(*park.GetFirstChild(), nullptr, 0x40000000u);
    }
    ~vplPlacementWorld()
    {
        // Entities go first, while the section pools still work. The manager is declared before
        // those pools and so is destroyed after them; leaving this to the member destructors would
        // reverse the order.
        m_oEntities.DestroyAllEntities();
        m_oEntities.Stop();
        m_oZones.Exit();
        m_oPlacements.Exit();
        m_oConditions.Exit();
        cbSave::s_uCurrentVersion = 0;
    }

    static std::shared_ptr<oxStreamBin> Writer()
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        return out;
    }
    static std::shared_ptr<oxStreamBin> Reader(const unsigned char* bytes, size_t size)
    {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes, (u32)size);
        // Back to the first byte, so that reading starts at the beginning of the copied data
        // whatever position the copy left.
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        return in;
    }
    // Returns a copy, so the bytes stay usable after the stream is written to again or destroyed.
    static std::vector<unsigned char> Bytes(oxStreamBin& stream)
    {
        return std::vector<unsigned char>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    }

    // Declared first, so the log is in place before the other members are constructed and outlasts
    // them all.
    tfRecordingLog m_oLog;
    ceTestWorld m_oWorld;
    ctTagManager m_oTags;
    sbSimMessenger m_oMessenger;
    vplRecordingEntityManager m_oEntities;
    ceTypedPrototypeSectionPool<splPsMenuCondition> m_oConditions;
    vplPSPlacementPool m_oPlacements;
    vplPsPlacingZonePool m_oZones;
};
