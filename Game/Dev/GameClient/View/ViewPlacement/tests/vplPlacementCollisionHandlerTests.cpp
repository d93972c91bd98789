/*
 * Checks how vplPlacementCollisionHandlerManager combines its handlers' answers and how long it
 * keeps those handlers alive. Each test registers recording handlers that append to one shared
 * string log, calls the manager, and compares the log with the exact expected sequence, so order
 * and number of calls count as much as results. The log is cleared between steps so that each
 * comparison covers one step. It is also declared before the handlers and the manager, because
 * handlers write to it even from their destructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxMem.h"
#include "vplPlacementCollisionHandler.h"
#include "vplPlacementState.h"
#include "vplPlacementTestShapes.h"

namespace
{
// A handler that logs its calls and abstains or decides as told; its destruction
// is counted by its owner.
class RecordingHandler : public vplPlacementCollisionHandler
{
public:
    // The log is held by reference, so it must outlive the handler; the name is the handler's own
    // copy.
    RecordingHandler(std::string name, std::vector<std::string>& log, bool decides, bool collides)
        : m_Name(std::move(name))
        , m_rLog(log)
        , m_bDecides(decides)
        , m_bCollides(collides)
    {}
    ~RecordingHandler() override { m_rLog.push_back(m_Name + ".delete"); }
    bool Shutdown() override
    {
        m_rLog.push_back(m_Name + ".Shutdown");
        return true;
    }
    bool Init() override
    {
        m_rLog.push_back(m_Name + ".Init");
        return true;
    }
    bool OnUnregister() override
    {
        m_rLog.push_back(m_Name + ".OnUnregister");
        return true;
    }
    // The shapes are ignored, and the state is only tested for null, which lets a row tell whether
    // the manager passed one on.
    bool HandleCollision(sclCollisionShape*, sclCollisionShape*, vplPlacementState* state, bool& collides) override
    {
        m_rLog.push_back(m_Name + (state ? ".Handle(state)" : ".Handle(null)"));
        // An abstaining handler writes its answer too: the manager must ignore it.
        collides = m_bCollides;
        // The return value says whether the answer counts; the answer itself travels through
        // collides.
        return m_bDecides;
    }

    std::string m_Name;
    std::vector<std::string>& m_rLog;
    bool m_bDecides;
    bool m_bCollides;
};

struct HandlerRow
{
    const char* name;
    bool decides;
    bool collides;
};

// Selects which of the manager's three entry points a row calls.
enum class Ask
{
    Collision,
    Transport,
    Tool,
};

struct CollisionRow
{
    const char* what;
    std::vector<HandlerRow> handlers;
    Ask ask;
    sclECollisionType a;
    sclECollisionType b;
    // The flag is passed in and out. Starting it opposite to the expected result shows that it was
    // written, while equal values with decided false show that it was left alone.
    bool flagBefore;
    bool decided;
    bool flagAfter;
    // Expected log after the call; an empty list means no handler was asked.
    std::vector<std::string> calls;
};
} // namespace

TEST(PlacementCollisionHandlers, AnswersTable)
{
    const sclECollisionType line = sclECollisionType_TRANSPORTLINE;
    const sclECollisionType junction = sclECollisionType_TRANSPORTJUNCTION;
    const sclECollisionType building = sclECollisionType_ENTITYPOS;
    // Deciding answers combine like a logical or: true then false gives true, and so does false
    // then true. In the abstainer row the flag starts true and A writes true without deciding, so
    // only B's false may count and the flag ends false.
    const std::vector<CollisionRow> rows = {
        {"no handler: not decided, flag cleared", {}, Ask::Collision, building, building, true, false, false, {}},
        {"collide then overlap: collides",
         {{"A", true, true}, {"B", true, false}},
         Ask::Collision,
         building,
         building,
         false,
         true,
         true,
         {"A.Handle(state)", "B.Handle(state)"}},
        {"overlap then collide: collides",
         {{"A", true, false}, {"B", true, true}},
         Ask::Collision,
         building,
         building,
         false,
         true,
         true,
         {"A.Handle(state)", "B.Handle(state)"}},
        {"an abstainer's written answer is ignored",
         {{"A", false, true}, {"B", true, false}},
         Ask::Collision,
         building,
         building,
         true,
         true,
         false,
         {"A.Handle(state)", "B.Handle(state)"}},
        {"transport line against a building: flag untouched",
         {{"A", true, true}},
         Ask::Transport,
         line,
         building,
         true,
         false,
         true,
         {}},
        {"transport pair: asked without state",
         {{"A", true, true}},
         Ask::Transport,
         junction,
         line,
         false,
         true,
         true,
         {"A.Handle(null)"}},
        {"tool with two transport shapes: nobody asked",
         {{"A", true, true}},
         Ask::Tool,
         line,
         junction,
         true,
         false,
         true,
         {}},
        {"tool with a building: asked with the state",
         {{"A", true, false}},
         Ask::Tool,
         line,
         building,
         true,
         true,
         false,
         {"A.Handle(state)"}},
    };
    for (const CollisionRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<std::string> log;
        vplPlacementCollisionHandlerManager manager;
        for (const HandlerRow& handlerRow : row.handlers)
            manager.RegisterHandler(
                OX_NEW(1) RecordingHandler(handlerRow.name, log, handlerRow.decides, handlerRow.collides));
        // Drops the Init entries that registration logged, leaving only what the question itself
        // causes.
        log.clear();
        // Both boxes get the same numbers in every row, so only the collision types vary.
        vplTestBoxShape a(row.a, 0.f, 0.f, 1.f, 1.f);
        vplTestBoxShape b(row.b, 0.f, 0.f, 1.f, 1.f);
        vplPlacementState state;
        bool flag = row.flagBefore;
        bool decided = false;
        switch (row.ask)
        {
        case Ask::Collision:
            decided = manager.HandleCollision(&a, &b, &state, flag);
            break;
        case Ask::Transport:
            // This call takes no state, hence the expected "A.Handle(null)".
            decided = manager.HandleTransportCollision(&a, &b, flag);
            break;
        case Ask::Tool:
            decided = manager.HandleToolCollision(&a, &b, &state, flag);
            break;
        }
        EXPECT_EQ(row.decided, decided);
        EXPECT_EQ(row.flagAfter, flag);
        EXPECT_EQ(row.calls, log);
        // Must follow the comparisons, since it logs further entries and destroys the handlers
        // allocated for this row.
        manager.Shutdown();
    }
}

TEST(PlacementCollisionHandlers, RegistrationLife)
{
    std::vector<std::string> log;
    auto* twice = OX_NEW(1) RecordingHandler("T", log, true, false);
    auto* once = OX_NEW(1) RecordingHandler("O", log, false, false);
    vplPlacementCollisionHandlerManager manager;
    manager.RegisterHandler(twice);
    manager.RegisterHandler(once);
    manager.RegisterHandler(twice);
    EXPECT_EQ((std::vector<std::string>{"T.Init", "O.Init", "T.Init"}), log);

    // A handler listed twice is asked twice.
    log.clear();
    vplTestBoxShape a(sclECollisionType_ENTITYPOS, 0.f, 0.f, 1.f, 1.f);
    bool flag = true;
    // O abstains yet is still asked, and the call returns true because T decides.
    EXPECT_TRUE(manager.HandleCollision(&a, &a, nullptr, flag));
    EXPECT_EQ((std::vector<std::string>{"T.Handle(null)", "O.Handle(null)", "T.Handle(null)"}), log);

    // One unregistration removes one entry; a stranger calls nothing.
    log.clear();
    manager.UnregisterHandler(twice);
    EXPECT_EQ((std::vector<std::string>{"T.OnUnregister"}), log);
    // The earliest matching entry goes: T, O, T becomes O, T. Removing the last one would leave T,
    // O.
    EXPECT_EQ((std::vector<vplPlacementCollisionHandler*>{once, twice}),
              std::vector<vplPlacementCollisionHandler*>(manager.GetHandlers().begin(), manager.GetHandlers().end()));
    log.clear();
    // Lives on the stack and is never registered, so Shutdown does not delete it. Its own
    // "S.delete" is logged when the test ends, after the last comparison.
    RecordingHandler stranger("S", log, true, true);
    manager.UnregisterHandler(&stranger);
    EXPECT_TRUE(log.empty());

    // Init asks every handler again.
    EXPECT_TRUE(manager.Init());
    EXPECT_EQ((std::vector<std::string>{"O.Init", "T.Init"}), log);

    // Shutdown destroys the handlers still listed and keeps null entries.
    log.clear();
    EXPECT_TRUE(manager.Shutdown());
    // T is listed only once by now, so one "T.delete" is expected. Each handler is shut down and
    // deleted before the next one is touched.
    EXPECT_EQ((std::vector<std::string>{"O.Shutdown", "O.delete", "T.Shutdown", "T.delete"}), log);
    // Asserts rather than expects, because the lines below index into the list.
    ASSERT_EQ(2u, manager.GetHandlers().size());
    EXPECT_EQ(nullptr, manager.GetHandlers()[0]);
    EXPECT_EQ(nullptr, manager.GetHandlers()[1]);
}

TEST(PlacementCollisionHandlers, ReleaseAllLeavesNothingForShutdown)
{
    std::vector<std::string> log;
    // Created outside the inner block so that it can outlive the manager.
    auto* handler = OX_NEW(1) RecordingHandler("H", log, true, true);
    {
        vplPlacementCollisionHandlerManager manager;
        manager.RegisterHandler(handler);
        log.clear();
        EXPECT_TRUE(manager.ReleaseAll());
        EXPECT_EQ((std::vector<std::string>{"H.OnUnregister"}), log);
        EXPECT_TRUE(manager.GetHandlers().empty());
        log.clear();
        // With the list emptied by ReleaseAll, this finds no handler to shut down or delete, and
        // the log stays empty.
        EXPECT_TRUE(manager.Shutdown());
        EXPECT_TRUE(log.empty());
    }
    // The released handler is still its owner's.
    EXPECT_TRUE(log.empty());
    // The manager is already destroyed here, and the empty log above shows its destructor did not
    // delete the handler, so this is the single deletion.
    OX_DELETE(handler);
    EXPECT_EQ((std::vector<std::string>{"H.delete"}), log);
}
