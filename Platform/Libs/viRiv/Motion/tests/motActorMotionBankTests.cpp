// The actor-motion bank as the engine bank makes it: only with the maker installed, from
// Begin3D to ReleaseDevice, with its loading pool.
#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "mgEngineBank.h"
#include "mgEngineDx.h"
#include "mgHeadlessEngine.h"
#include "motActorMotionBank.h"
#include "mshBank.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

namespace
{
// Checks when an engine bank carries a motion bank and how that bank's loading pool starts and
// stops. SetUp prepares the string table and resets the Win32 and D3D11 test state, a test starts
// and releases an engine on top of it, and TearDown removes the installed links and counts the
// device objects left.
class ActorMotionBankTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        tfWin32Reset();
        tfD3D11Reset();
    }
    void TearDown() override
    {
        motRemoveEngineBankLinks();
        // Counted before the reset below, so the number describes what the test itself left
        // behind.
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
        tfWin32Reset();
        tfD3D11Reset();
    }
    // An engine started on the headless stand-ins; the caller deletes it.
    static mgEngineDx* StartEngine() { return mgStartHeadlessEngine(u"MotionBankTest", 64, 32); }
};
} // namespace

TEST_F(ActorMotionBankTest, EngineBankMakesTheMotionBankOnlyThroughTheInstalledMaker)
{
    struct Case
    {
        const char* m_szName;
        bool m_bInstalled;
    };
    // The case without the maker has to run first, because an installed maker stays until
    // TearDown.
    for (const Case& c : {Case{"no maker", false}, Case{"maker installed", true}})
    {
        if (c.m_bInstalled)
            motInstallEngineBankLinks();
        mgEngineDx* engine = StartEngine();
        ASSERT_NE(nullptr, engine->GetEngineBank()) << c.m_szName;
        EXPECT_EQ(c.m_bInstalled, engine->GetMotionBank() != nullptr) << c.m_szName;
        EXPECT_EQ(mshBank::GetInstance(), engine->GetMeshBank()) << c.m_szName;
        if (motActorMotionBank* bank = engine->GetMotionBank())
        {
            EXPECT_EQ(3, bank->GetPool().GetWorkerCount());
            EXPECT_STREQ("MotionAsyncLoadingPool", bank->GetPool().GetName());
        }
        // The engine outlives its device: both getters must answer null before the object itself
        // is deleted.
        engine->ReleaseDevice();
        EXPECT_EQ(nullptr, engine->GetEngineBank()) << c.m_szName;
        EXPECT_EQ(nullptr, engine->GetMotionBank()) << c.m_szName;
        OX_DELETE(engine);
    }
}

TEST_F(ActorMotionBankTest, DestroyStepStopsThePoolOnce)
{
    motActorMotionBank bank;
    EXPECT_TRUE(bank.GetPool().IsAccepting());
    bank.Destroy();
    EXPECT_FALSE(bank.GetPool().IsAccepting());
    // A second call must do no harm, since the bank's destructor still follows an explicit
    // Destroy.
    bank.Destroy();
}
