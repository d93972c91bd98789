#pragma once
// The particle manager made and initialised on the headless engine before each test and shut
// down after it, with helpers for systems, records in memory and files in a folder of the run.
#include <filesystem>
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "mgEngineTestFixture.h"
#include "oxStreamBin.h"
#include "psEmissionSpray.h"
#include "psManager.h"

class psParticleTest : public mgEngineTest
{
protected:
    psParticleTest() : mgEngineTest(u"ParticleTest") {}

    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pManager = oxRefPtr<psManager>(OX_NEW(0) psManager());
        ASSERT_EQ(psManager::ms_pInstance, m_pManager.Get());
        m_pManager->Init();
        m_Dir = std::filesystem::path(tfTestTempRoot()) / ("ps" + std::to_string(s_iRun++));
        std::filesystem::create_directories(m_Dir);
        m_Log.Clear();
    }
    void TearDown() override
    {
        if (m_pManager)
        {
            m_pManager->Exit();
            m_pManager.Reset();
        }
        mgEngineTest::TearDown();
    }

    psManager& Manager() { return *m_pManager; }

    // A system of count emitters named e0, e1, ... each with a material.
    psSystemPtr MakeSystem(u32 count)
    {
        psSystemPtr system(OX_NEW(0) psSystem());
        for (u32 i = 0; i < count; ++i)
        {
            psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
            emitter->SetName(("e" + std::to_string(i)).c_str());
            emitter->SetMaterial(psMaterialDesc());
            system->AddEmitter(emitter);
        }
        return system;
    }

    // The bytes an object writes with Serialize(stream, extra...).
    template <class T, class... Extra>
    static std::string Write(T& object, Extra... extra)
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(object.Serialize(out, extra...));
        return std::string((const char*)out.GetBuffer(), out.GetSize());
    }
    // Reads bytes into object; the stream is handed back for position checks.
    template <class T, class... Extra>
    static bool Read(T& object, const std::string& bytes, u32* consumed = nullptr, Extra... extra)
    {
        oxStreamBin in;
        in.CopyFromBuffer(bytes.empty() ? "" : bytes.data(), (u32)bytes.size());
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        const bool ok = object.Serialize(in, extra...);
        if (consumed)
            *consumed = in.Tell();
        return ok;
    }

    std::string PathOf(const std::string& name) const { return (m_Dir / name).string(); }

    oxRefPtr<psManager> m_pManager;
    std::filesystem::path m_Dir;

private:
    static inline int s_iRun = 0;
};

// Little-endian bytes of a record built by hand.
struct psBytes
{
    std::string m_s;
    psBytes& U8(u8 v)
    {
        m_s.push_back((char)v);
        return *this;
    }
    psBytes& U16(u16 v) { return U8((u8)v).U8((u8)(v >> 8)); }
    psBytes& U32(u32 v) { return U16((u16)v).U16((u16)(v >> 16)); }
    psBytes& F32(f32 v)
    {
        u32 w;
        std::memcpy(&w, &v, 4);
        return U32(w);
    }
    psBytes& Begin(u32 version) { return U32(version | 0x80000000u).U16(0xBEBE); }
    psBytes& End() { return U16(0xEDED); }
    psBytes& Str(const std::string& text)
    {
        U32((u32)text.size() + 1);
        m_s += text;
        return U8(0);
    }
};
