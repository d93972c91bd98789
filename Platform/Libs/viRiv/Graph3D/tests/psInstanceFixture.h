#pragma once
// The particle manager with helpers for emitters of chosen counts and lives, instances that are
// not filed with the manager, and the records an instance holds in the geometry manager.
#include <vector>

#include "oxRandom.h"
#include "psManager.h"
#include "psParticleFixture.h"

class psInstanceTest : public psParticleTest
{
protected:
    void SetUp() override
    {
        psParticleTest::SetUp();
        oxSeededRandom::s_GetGlobal().SetSeed(1234);
        psSystemInstance::ResetMissReport();
    }

    psGeometryManager& Geo() { return *Manager().GetGeometryManager(); }

    // An emitter of its own system: count particles of the type, life L, even births.
    psEmitterPtr MakeEmitter(u32 count, f32 life, psEType type = psEType_GPU_STATIC_PARTICLES, const char* name = "e0")
    {
        if (!m_pSystem)
            m_pSystem = psSystemPtr(OX_NEW(0) psSystem());
        psEmitterPtr emitter(OX_NEW(0) psEmitter(m_pSystem.Get(), type));
        emitter->SetName(name);
        emitter->SetMaterial(psMaterialDesc());
        emitter->SetSystemLifeTime(life);
        emitter->SetParticleCount(count);
        emitter->SetEvenBirths(true);
        m_pSystem->AddEmitter(emitter);
        return emitter;
    }

    // The records of the instance's range, read from the mapped CPU buffer.
    std::vector<psParticleRecord> Records(psEmitterInstance& instance)
    {
        oxVector<psParticleRecord> copy;
        Geo().CopyInstanceParticles(instance, copy);
        return std::vector<psParticleRecord>(copy.begin(), copy.end());
    }
    psGeometryManager::Range RangeOf(const psEmitterInstance& instance)
    {
        psGeometryManager::Range range;
        EXPECT_TRUE(Geo().GetRange(instance, range));
        return range;
    }

    psSystemPtr m_pSystem;
};

inline void psExpectPoint(const P3f& actual, const P3f& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}
