/*
 * Drives managers of three base classes through the same steps and compares them after each one.
 * LiveBaseStep gathers the answer, state, registration and written bytes into a LiveBaseOutcome,
 * and the outcome of the plain cmBaseManager serves as the reference for the two live layers. The
 * list runs twice, first with free names and then with a name that another manager already holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "clManager.h"
#include "clManagerBase.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"

namespace
{
// One manager of each kind, overriding nothing but their names.
class LiveBasePlainManager : public cmBaseManager
{
public:
    explicit LiveBasePlainManager(const char* name) { m_sName = name; }
};
class LiveBaseLayerManager : public clManagerBase
{
public:
    explicit LiveBaseLayerManager(const char* name) { m_sName = name; }
};
class LiveBaseSecondLayerManager : public clManager
{
public:
    explicit LiveBaseSecondLayerManager(const char* name) { m_sName = name; }
};

// What one step left behind: its answer, the state, whether the name leads to the
// manager, and the bytes a save step wrote.
struct LiveBaseOutcome
{
    bool m_bAnswer;
    s32 m_iState;
    bool m_bRegistered;
    std::vector<u8> m_vBytes;
    bool operator==(const LiveBaseOutcome& o) const
    {
        return m_bAnswer == o.m_bAnswer && m_iState == o.m_iState && m_bRegistered == o.m_bRegistered &&
               m_vBytes == o.m_vBytes;
    }
};

// Runs one step on a fresh stream and gathers what can be seen afterwards. The stream is handed to
// every step, but only Serialize and SceneSerialize use it, so the others must leave the bytes
// empty.
LiveBaseOutcome LiveBaseStep(cmBaseManager& manager, const std::function<bool(cmBaseManager&, oxStreamBin&)>& step)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    LiveBaseOutcome outcome;
    outcome.m_bAnswer = step(manager, out);
    outcome.m_iState = manager.GetState();
    // Compares addresses, because finding the name is not enough: for a homonym the registry
    // returns the holder, and the outcome must then be false.
    outcome.m_bRegistered = cmManagerRegistry::s_GetInstance()->Find(manager.GetName()) == &manager;
    // The bytes are copied since the stream and its buffer end with this call.
    outcome.m_vBytes.assign(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    return outcome;
}
} // namespace

// A manager on either live base layer answers, changes state, registers and saves exactly
// as a plain game manager does, step after step.
TEST(LiveBase, ManagerBaseBehavesAsAGameManager)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    cmRegistrySet registries;
    // Two of the steps capture this by reference, so it has to outlive the table and both loops.
    cbSave save(30, 0);
    // The order matters, as each step starts from the state the one before left behind. Unregister
    // is followed by two Register calls, which compares a repeated registration as well, and Exit
    // comes last.
    const struct
    {
        const char* m_pszName;
        std::function<bool(cmBaseManager&, oxStreamBin&)> m_fnStep;
    } steps[] = {
        {"Init", [](cmBaseManager& m, oxStreamBin&) { return m.Init(); }},
        {"Ignite", [](cmBaseManager& m, oxStreamBin&) { return m.Ignite(cmIgniteContext()); }},
        {"Serialize", [&save](cmBaseManager& m, oxStreamBin& s) { return m.Serialize(s, save); }},
        {"SceneSerialize", [&save](cmBaseManager& m, oxStreamBin& s) { return m.SceneSerialize(s, save); }},
        {"CanSave", [](cmBaseManager& m, oxStreamBin&) { return m.CanSave(3); }},
        {"Reset", [](cmBaseManager& m, oxStreamBin&) { return m.Reset(1); }},
        {"IsBusy", [](cmBaseManager& m, oxStreamBin&) { return m.IsBusy(); }},
        {"OnNotify",
         [](cmBaseManager& m, oxStreamBin&) {
             // OnNotify gives no answer to compare, so a fixed true stands in and only state,
             // registration and bytes count.
             m.OnNotify(5, 0, nullptr);
             return true;
         }},
        {"Stop", [](cmBaseManager& m, oxStreamBin&) { return m.Stop(); }},
        {"Unregister", [](cmBaseManager& m, oxStreamBin&) { return m.Unregister(); }},
        {"Register", [](cmBaseManager& m, oxStreamBin&) { return m.Register(); }},
        {"Register again", [](cmBaseManager& m, oxStreamBin&) { return m.Register(); }},
        {"Exit", [](cmBaseManager& m, oxStreamBin&) { return m.Exit(); }},
    };
    // The three names differ because the managers are registered side by side.
    LiveBasePlainManager plain("liveBasePlain");
    LiveBaseLayerManager layered("liveBaseLayered");
    LiveBaseSecondLayerManager second("liveBaseSecond");
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.m_pszName);
        // The expected outcome is taken from the plain manager at run time, so a change to
        // cmBaseManager moves the reference and the layers have to follow it.
        const LiveBaseOutcome expected = LiveBaseStep(plain, step.m_fnStep);
        EXPECT_TRUE(LiveBaseStep(layered, step.m_fnStep) == expected);
        EXPECT_TRUE(LiveBaseStep(second, step.m_fnStep) == expected);
    }
    // A fixed value, unlike the comparisons above: after Exit the layers must be back in CREATED,
    // even if all three managers agreed on something else.
    EXPECT_EQ(cmBaseManager::E_STATE_CREATED, layered.GetState());
    EXPECT_EQ(cmBaseManager::E_STATE_CREATED, second.GetState());

    // A name taken by another manager is refused to both alike.
    LiveBasePlainManager holder("liveBaseTaken");
    // Has to come before the homonyms take a step, so that they find the name in use.
    ASSERT_TRUE(holder.Init());
    LiveBasePlainManager plainHomonym("liveBaseTaken");
    LiveBaseLayerManager layeredHomonym("liveBaseTaken");
    LiveBaseSecondLayerManager secondHomonym("liveBaseTaken");
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string("homonym ") + step.m_pszName);
        const LiveBaseOutcome expected = LiveBaseStep(plainHomonym, step.m_fnStep);
        EXPECT_TRUE(LiveBaseStep(layeredHomonym, step.m_fnStep) == expected);
        EXPECT_TRUE(LiveBaseStep(secondHomonym, step.m_fnStep) == expected);
    }
    // The homonyms have gone through Unregister, Register and Exit under this name by now, and
    // none of that may remove or replace the holder.
    EXPECT_EQ(&holder, cmManagerRegistry::s_GetInstance()->Find(oxFixedString("liveBaseTaken")));
    holder.Exit();
    EXPECT_EQ(0u, log.CountAsserts());
}
