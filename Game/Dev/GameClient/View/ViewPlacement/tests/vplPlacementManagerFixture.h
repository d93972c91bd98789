/*
 * Builds a running placement manager whose tools, ground and collision shapes are under the test's
 * control. The tools read the script by reference at the moment they are called, so a test can
 * change an answer in the middle of a placement; the fields that Open copies into the state are
 * the exception. Tool calls and Lua events end up in one log, which lets a test compare their
 * relative order. Bring-up runs from the world through feedbacks and ruler to the manager, and the
 * teardown goes the other way.
 */
#pragma once
// The placement manager over the placement test world, with a recording tool in
// every slot: each tool logs its calls ("BUILDING.Open", ...) into the log the
// placement Lua events also write to ("lua:DONE", ...), and answers as the
// script says. A committed preview is taken over by the tool (listed in the
// script), as a real tool takes its entity into the city.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "sbPlacementRuler.h"
#include "scBudgetAccount.h"
#include "scnFeedbackManager.h"
#include "sgNode.h"
#include "vplGroundPicker.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementTestLua.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"

// The defaults let a placement go through: a click completes it, the commit succeeds and the
// placement repeats.
struct vplToolScript
{
    std::vector<std::string>* m_pLog = nullptr;
    bool m_bOpen = true;
    bool m_bFromRay = true;
    bool m_bValidate = true;
    bool m_bUpdate = true;
    bool m_bCommit = true;
    bool m_bCompleteOnClick = true;
    // The tool takes the entity over, enabled, when the point is added, as the building
    // tool places.
    bool m_bTakeOnAddPoint = false;
    bool m_bChecksFunds = true;
    bool m_bCanDestroy = true;
    bool m_bCanUpgrade = true;
    // Copied into the state by Open, so a change takes effect at the next opening.
    bool m_bRepeat = true;
    f32 m_fBuildCost = 0.f;
    f32 m_fDestroyCost = 0.f;
    scBudgetAccount* m_pAccount = nullptr;
    std::vector<ceEntity*> m_vCommitted;
    // Runs at the end of every Update (a tool adding its landscape updates).
    std::function<void(vplPlacementState*)> m_fnOnUpdate;
};

class vplRecordingTool : public vplPlacement
{
public:
    // The script is held by reference and has to outlive the tools; the fixture resets the manager
    // in its destructor body, before its members go.
    explicit vplRecordingTool(vplToolScript& script) : m_rScript(script) {}

    bool Open(vplPlacementState* state) override
    {
        Log("Open");
        state->m_pAccount = m_rScript.m_pAccount;
        state->m_bRepeat = m_rScript.m_bRepeat;
        return m_rScript.m_bOpen;
    }
    void Close(vplPlacementState*) override { Log("Close"); }
    bool UpdateFromRay(vplPlacementState* state) override
    {
        Log("UpdateFromRay");
        // The base does its part on the state, but its answer is dropped so that the script alone
        // decides.
        vplPlacement::UpdateFromRay(state);
        return m_rScript.m_bFromRay;
    }
    bool Validate(vplPlacementState*) override
    {
        Log("Validate");
        return m_rScript.m_bValidate;
    }
    bool Update(vplPlacementState* state) override
    {
        Log("Update");
        state->SetValid(m_rScript.m_bUpdate);
        if (m_rScript.m_fnOnUpdate)
            m_rScript.m_fnOnUpdate(state);
        return m_rScript.m_bUpdate;
    }
    void ComputeCost(vplPlacementState* state) override
    {
        Log("ComputeCost");
        state->m_fBuildCost = m_rScript.m_fBuildCost;
        state->m_fDestroyCost = m_rScript.m_fDestroyCost;
    }
    // Not logged, so the expected call lists leave it out. The base is asked only when the script
    // wants the check.
    bool ChecksFunds(vplPlacementState* state) override
    {
        return m_rScript.m_bChecksFunds && vplPlacement::ChecksFunds(state);
    }
    bool AddPoint(vplPlacementState* state) override
    {
        Log("AddPoint");
        vplPlacement::AddPoint(state);
        state->m_bComplete = m_rScript.m_bCompleteOnClick;
        // Clearing m_pEntity hands the preview over: a later Commit finds no entity and does not
        // list it twice.
        if (m_rScript.m_bTakeOnAddPoint && state->GetEntity())
        {
            state->GetEntity()->Enable();
            m_rScript.m_vCommitted.push_back(state->GetEntity());
            state->m_pEntity = nullptr;
        }
        return true;
    }
    bool RemoveLastPoint(vplPlacementState* state) override
    {
        Log("RemoveLastPoint");
        return vplPlacement::RemoveLastPoint(state);
    }
    bool OnMouseUp(vplPlacementState*) override
    {
        Log("OnMouseUp");
        return true;
    }
    bool Commit(vplPlacementState* state) override
    {
        Log("Commit");
        // A refusal leaves the entity in the state, so it still belongs to the placement.
        if (!m_rScript.m_bCommit)
            return false;
        if (state->GetEntity())
        {
            m_rScript.m_vCommitted.push_back(state->GetEntity());
            state->m_pEntity = nullptr;
        }
        return true;
    }
    bool CanDestroy(vplPlacementState*) override
    {
        Log("CanDestroy");
        return m_rScript.m_bCanDestroy;
    }
    void ComputeDestroyCost(vplPlacementState* state) override
    {
        Log("ComputeDestroyCost");
        state->m_fDestroyCost = m_rScript.m_fDestroyCost;
    }
    bool Destroy(vplPlacementState*) override
    {
        Log("Destroy");
        return true;
    }
    bool CanUpgrade(vplPlacementState*) override
    {
        Log("CanUpgrade");
        return m_rScript.m_bCanUpgrade;
    }
    void ComputeUpgradeCost(vplPlacementState* state) override
    {
        Log("ComputeUpgradeCost");
        state->m_fBuildCost = m_rScript.m_fBuildCost;
    }
    bool Upgrade(vplPlacementState* state) override
    {
        Log("Upgrade(" + std::string(state->m_TargetPrototype.c_str()) + ")");
        return true;
    }
    bool SetMode(vplPlacementState*, const oxString& mode) override
    {
        Log("SetMode(" + std::string(mode.c_str()) + ")");
        return true;
    }

private:
    // The same class fills the slots, so the tool's name is what tells the entries apart.
    void Log(const std::string& what)
    {
        if (m_rScript.m_pLog)
            m_rScript.m_pLog->push_back(std::string(m_Name.c_str()) + "." + what);
    }
    vplToolScript& m_rScript;
};

// A base position whose collision shape is a box set by the test.
class vplTestShapedBase : public sbCoBasePosition
{
public:
    vplTestShapedBase() { BindPool("VPLSHAPED"); }
    // Null until a test sets a shape.
    sclCollisionShape* GetCollisionShape() override { return m_pShape.get(); }
    std::unique_ptr<vplTestBoxShape> m_pShape;
};

// The ground is the plane z = 0 wherever the ray points down.
class vplPlaneGroundPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        // A level or rising ray has no hit; out is left as it was, and the division below cannot
        // meet a zero.
        if (ray.m_Direction.z >= 0.f)
            return false;
        // The ray's parameter at z = 0: from height 100 with direction z -1, t is 100, and a
        // vertical ray keeps its x and y.
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return -100.f; }
};

struct vplPlacementManagerFixture : ::testing::Test
{
    static constexpr s32 kShapedType = 26;

    vplPlacementManagerFixture() : lua(log)
    {
        script.m_pLog = &log;
        script.m_pAccount = &account;
        SetCash(1000.0);
        // The pattern names the pool, so the pool is added first.
        world.m_oWorld.AddPool<vplTestShapedBase>("VPLSHAPED", kShapedType);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("SHAPED", {"VPLSHAPED"}));
        // Messages of type 0 carry the entity being deleted. The addresses are kept for comparison
        // and may no longer point to a live entity.
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                deleted.push_back(static_cast<ceEntity*>(message.GetData()));
        });
        feedbacks.SetUpHandlers();
        ruler.SetRulesFile(RulesPath().c_str());
        ruler.Ignite(cmIgniteContext());
        // The slot number is ignored: each slot gets a recording tool on the one script.
        manager = std::make_unique<vplPlacementManager>(
            nullptr, [this](s32) -> vplPlacement* { return OX_NEW(1) vplRecordingTool(script); });
        manager->SetRulesFile(RulesPath().c_str());
        manager->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
    }
    ~vplPlacementManagerFixture() override
    {
        // Some tests take the manager down themselves and leave this null.
        if (manager)
        {
            manager->Stop();
            manager->Exit();
            manager.reset();
        }
        ruler.Stop();
        feedbacks.Stop();
        // The messenger lives in world, which is destroyed after deleted, and a plain boost
        // connection does not disconnect itself, so a late message would write into a dead vector.
        m_oConnection.disconnect();
    }

    static std::string RulesPath() { return tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg"); }
    // The account takes amounts to add, so the difference is booked: from 1000 to 100 it adds
    // -900.
    void SetCash(f64 cash) { account.AddMoney(cash - account.GetMoney()); }
    ceEntityPrototype* Prototype(const char* file) { return world.m_oEntities.GetPrototype(file); }
    // Opens a placement of the prototype and forgets what the opening logged.
    void Open(const char* file = "plain.class")
    {
        // The flush brings out the deferred OPEN event, which would otherwise turn up in a later
        // comparison.
        ASSERT_TRUE(manager->OpenForPrototype(Prototype(file)));
        lua.Flush();
        log.clear();
    }
    ceEntity* MakeShaped(f32 x0, f32 y0, f32 x1, f32 y1, bool enable = true)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity("mgr_shaped.class", true);
        EXPECT_NE(nullptr, entity);
        if (!entity)
            return nullptr;
        if (enable)
            entity->Enable();
        auto* base = static_cast<vplTestShapedBase*>(entity->GetComponent(kShapedType));
        // The shape comes after Enable, so enabling the entity cannot pick it up; a test lists it
        // with AddPendingShape when it matters.
        base->m_pShape = std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x0, y0, x1, y1, entity);
        return entity;
    }
    static vplPlacementRay Ray(f32 x, f32 y)
    {
        vplPlacementRay ray;
        ray.m_Origin = P3f(x, y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return ray;
    }

    vplPlacementWorld world;
    std::vector<std::string> log;
    vplTestLua lua;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    scBudgetAccount account;
    vplToolScript script;
    std::vector<ceEntity*> deleted;
    boost::signals2::connection m_oConnection;
    std::unique_ptr<vplPlacementManager> manager;
};
