#pragma once
// The frame of the tourist record tests: property reads and writes by path, a
// recording log, chunks written and read back, golden files of SimTourist/tests/data,
// and a small entity world with hotels, park entrances and activities.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxStreamBin.h"
#include "sbCoEntityPosition.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"

// The text of a record's property, "<no node>" or "<no value>" when it has none.
template <class Record>
std::string stoPropertyText(Record& record, const char* path)
{
    mpProperty* node = record.GetProperty(path);
    if (!node)
        return "<no node>";
    mpBaseVariable* variable = node->GetVariable(&record);
    oxString text;
    if (!variable || !variable->ToString(text))
        return "<no value>";
    return text.c_str();
}

// Sets a record's property from a text; true when the property then reads as that
// text (a read-only one is refused and keeps its value).
template <class Record>
bool stoSetPropertyText(Record& record, const char* path, const char* text)
{
    mpProperty* node = record.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&record) : nullptr;
    if (!variable)
        return false;
    variable->FromString(oxString(text));
    return stoPropertyText(record, path) == text;
}

class stoRecordTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pLog = std::make_unique<tfRecordingLog>();
    }
    void TearDown() override
    {
        m_pLog.reset();
        sbSimTest::TearDown();
    }

    static std::string GoldenPath(const char* file) { return tfGoldenPath("SimTourist", file); }
    // A reader over the bytes.
    static std::shared_ptr<oxStreamBin> ReaderOfBytes(const std::vector<u8>& bytes)
    {
        return ReaderOf(bytes.data(), (u32)bytes.size());
    }
    // The bytes write puts on a fresh writer (with a save on that stream).
    static std::vector<u8> Written(const std::function<void(oxStreamIO&, cbSave&)>& write)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        write(*out, save);
        return BytesOf(*out);
    }
    // read runs on a reader of the bytes with a save on it; then every pointer is resolved.
    // True when read answered true and used every byte.
    static bool ReadBack(const std::vector<u8>& bytes, const std::function<bool(oxStreamIO&, cbSave&)>& read)
    {
        auto in = ReaderOfBytes(bytes);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        const bool ok = read(*in, save);
        save.ResolvePointers(true);
        return ok && in->Tell() == in->GetSize();
    }
    // The bytes match the golden file, which reads back with read.
    static void ExpectGolden(const char* file, const std::vector<u8>& bytes)
    {
        SCOPED_TRACE(file);
        tfExpectGolden(GoldenPath(file), bytes);
    }
    static std::vector<u8> Golden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(GoldenPath(file), bytes)) << file;
        return bytes;
    }

    std::unique_ptr<tfRecordingLog> m_pLog;
};

// An entity world with the pools of the tourism components the records point to.
class stoRecordWorld
{
public:
    stoRecordWorld()
    {
        m_oWorld.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_oWorld.AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE);
        m_oWorld.AddPool<stoCoParkEntrance>("STOCOPARKENTRANCE", stoCoParkEntrance::E_COMPONENT_TYPE);
        m_oWorld.AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        m_pHotel = m_oWorld.AddPrototype(m_oWorld.AddPattern("HOTEL", {"SBCOENTITYPOSITION", "STOCOTOURISTHOTEL"}));
        m_pBareHotel = m_oWorld.AddPrototype(m_oWorld.AddPattern("BAREHOTEL", {"STOCOTOURISTHOTEL"}));
        m_pEntrance = m_oWorld.AddPrototype(m_oWorld.AddPattern("ENTRANCE", {"STOCOPARKENTRANCE"}));
        m_pActivity =
            m_oWorld.AddPrototype(m_oWorld.AddPattern("ACTIVITY", {"STOCOTOURISTACTIVITY", "STOCOPARKENTRANCE"}));
    }
    ~stoRecordWorld() { ceTestWorld::DestroyEntities(m_vEntities); }
    stoRecordWorld(const stoRecordWorld&) = delete;
    stoRecordWorld& operator=(const stoRecordWorld&) = delete;

    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    stoCoTouristHotel* NewHotel(const P3f& position)
    {
        ceEntity* entity = NewEntity(m_pHotel);
        static_cast<sbCoEntityPosition*>(entity->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE))
            ->SetPosition(position);
        return Of<stoCoTouristHotel>(entity);
    }
    stoCoTouristHotel* NewBareHotel() { return Of<stoCoTouristHotel>(NewEntity(m_pBareHotel)); }
    stoCoParkEntrance* NewEntrance() { return Of<stoCoParkEntrance>(NewEntity(m_pEntrance)); }
    stoCoTouristActivity* NewActivity() { return Of<stoCoTouristActivity>(NewEntity(m_pActivity)); }

    template <class Component>
    static Component* Of(ceEntity* entity)
    {
        return static_cast<Component*>(entity->GetComponentExact(Component::E_COMPONENT_TYPE));
    }
    ceEntityPrototype* GetActivityPrototype() const { return m_pActivity; }

private:
    ceTestWorld m_oWorld;
    ceEntityPrototype* m_pHotel = nullptr;
    ceEntityPrototype* m_pBareHotel = nullptr;
    ceEntityPrototype* m_pEntrance = nullptr;
    ceEntityPrototype* m_pActivity = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
