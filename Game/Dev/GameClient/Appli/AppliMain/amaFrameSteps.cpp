/*
 * Fills slots of the display manager's frame steps with three stateless adapters and a camera-data
 * creator. Each adapter looks up its manager anew when called and does nothing, or returns 0, when
 * there is none. Wiring and unwiring both copy the display's whole set of steps, change their own
 * entries and hand the set back. The listing functions describe such a set as a table and change
 * nothing.
 */
#include "amaFrameSteps.h"

#include "cglTimeDesc.h"
#include "dbCameraData.h"
#include "dbDisplayManager.h"
#include "dbFrameSteps.h"
#include "ggManager.h"
#include "ggMiniquadsManager.h"
#include "mgEngineDx.h"
#include "mgShape2D.h"
#include "mmMatrix44.h"
#include "mpColor.h"
#include "ndManager.h"
#include "oxVector.h"
#include "scnConstructionManager.h"
#include "sgCullContext.h"

namespace
{
// Null both without a graphics root and when the root has no night-and-day manager, so callers
// test one pointer.
ndManager* RootNightDay()
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    return root ? root->GetNightDayManager() : nullptr;
}

// Both miniquad entries of the graphics root's manager switched off at that distance.
class amaMiniquadStep : public dbIMiniquadStep
{
public:
    void SwitchOff(f32 distance) override
    {
        // The loop casts numbers to entries, so the entries must run from 0 to E_ENTRY_COUNT - 1
        // without gaps.
        if (ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance())
            for (u32 entry = 0; entry < ggMiniquadsManager::E_ENTRY_COUNT; ++entry)
                quads->Set((ggMiniquadsManager::EEntry)entry, false, distance);
    }
};

// The graphics root's night-and-day manager: its day length and its time of day.
class amaNightDayStep : public dbINightDayStep
{
public:
    f32 GetDayLength() const override
    {
        const ndManager* manager = RootNightDay();
        // A length of 0 stands for no manager; test for it before dividing by the length.
        return manager ? manager->GetDayLength() : 0.f;
    }
    void SetTimeOfDay(f32 time) override
    {
        if (ndManager* manager = RootNightDay())
            manager->SetTime(time);
    }
};

// The construction manager's progress bars over the sites under way, drawn on the engine's
// screen shapes while the graphics root's culling context has its construction-site switch on.
class amaConstructionSiteStep : public dbIOverlayStep
{
public:
    void Draw(const cglTimeDesc&) override
    {
        ggManager* root = ggManager::s_GetInstanceIfAny();
        const scnConstructionManager* sites = scnConstructionManager::s_FindInstance();
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        mgShape2D* shapes = engine ? engine->GetShape2D() : nullptr;
        // Testing shapes covers the engine too: shapes is non-null only when engine is, which the
        // lines below rely on.
        if (!root || !root->GetCullContext().m_bConstructionSites || !sites || !shapes)
            return;
        const mmMatrix44& viewProjection = engine->GetViewProjMatrix();
        oxVector<scnDebugBar> bars;
        sites->DrawDebug(viewProjection.m, (f32)engine->GetBackBufferWidth(), (f32)engine->GetBackBufferHeight(), bars);
        // With no bars, the Begin and End pair is skipped altogether.
        if (bars.empty())
            return;
        shapes->Begin();
        // A bar holds its edges while DrawRect takes a corner and a size: left 10 and right 110
        // become position 10 and width 100.
        for (const scnDebugBar& bar : bars)
            shapes->DrawRect(bar.m_fLeft, bar.m_fTop, bar.m_fRight - bar.m_fLeft, bar.m_fBottom - bar.m_fTop,
                             bar.m_fDepth, mgColor(bar.m_aColor[0], bar.m_aColor[1], bar.m_aColor[2], bar.m_aColor[3]),
                             true);
        shapes->End();
    }
};

// Handed out by address and recognised by address in TakeBack, so there must be one of each, alive
// for as long as the display may call it. Static life gives that.
amaMiniquadStep s_Miniquads;
amaNightDayStep s_NightDay;
amaConstructionSiteStep s_ConstructionSites;

// The step of this module in that slot goes back to empty; any other stays.
template <class Slot, class Step>
void TakeBack(Slot*& slot, Step& own)
{
    if (slot == &own)
        slot = nullptr;
}

// Literals, because amaFrameStepEntry keeps only the pointer and its entries may outlive the call
// that made them.
const char* const kDisplayOwn = "the display manager's own step over the graphics root";
const char* const kRoot = "the composition root's adapter over the graphics root (amaFrameSteps)";
const char* const kSim = "the composition root's adapter over the construction manager (amaFrameSteps)";
} // namespace

void amaWireFrameSteps(dbDisplayManager& display)
{
    // Starting from the current set keeps the display's own steps; a blank one would hand back
    // null in their slots.
    dbFrameSteps steps = display.GetFrameSteps();
    // A slot whose object is absent keeps what it held, so a manager created later is picked up
    // only by another wiring.
    if (ggMiniquadsManager::s_GetInstance())
        steps.m_pMiniquads = &s_Miniquads;
    if (RootNightDay())
        steps.m_pNightDay = &s_NightDay;
    if (ggManager::s_GetInstanceIfAny())
        steps.m_pConstructionSites = &s_ConstructionSites;
    // Unlike the slots above, a creator that is already set is not replaced.
    if (!steps.m_pfnCameraDataCreator)
        steps.m_pfnCameraDataCreator = &dbCameraData::s_Create;
    display.SetFrameSteps(steps);
}

void amaUnwireFrameSteps(dbDisplayManager& display)
{
    dbFrameSteps steps = display.GetFrameSteps();
    TakeBack(steps.m_pMiniquads, s_Miniquads);
    TakeBack(steps.m_pNightDay, s_NightDay);
    TakeBack(steps.m_pConstructionSites, s_ConstructionSites);
    // A creator other than dbCameraData::s_Create stays, as foreign steps do in TakeBack.
    if (steps.m_pfnCameraDataCreator == &dbCameraData::s_Create)
        steps.m_pfnCameraDataCreator = nullptr;
    display.SetFrameSteps(steps);
}

// The filler text is given for an empty slot too and names who would fill it; only m_bFilled tells
// whether the slot is set.
std::vector<amaFrameStepEntry> amaListFrameSteps(const dbFrameSteps& steps)
{
    return {
        {"culling tree", steps.m_pCullingTree != nullptr, kDisplayOwn},
        {"trees", steps.m_pTrees != nullptr, kDisplayOwn},
        {"shadows", steps.m_pShadows != nullptr, kDisplayOwn},
        {"water", steps.m_pWater != nullptr, kDisplayOwn},
        {"miniquads", steps.m_pMiniquads != nullptr, kRoot},
        {"night and day", steps.m_pNightDay != nullptr, kRoot},
        {"terraforming debug", steps.m_pTerraformingDebug != nullptr, kDisplayOwn},
        {"construction sites", steps.m_pConstructionSites != nullptr, kSim},
        {"camera data creator", steps.m_pfnCameraDataCreator != nullptr, "the display's camera data (dbCameraData)"},
    };
}

const std::vector<std::string>& amaListWaitingFrameSteps()
{
    // None today: each step the display leaves to the program is filled where its object exists.
    static const std::vector<std::string> s_vWaiting;
    // The list is a function-local static, so the reference stays valid after the call.
    return s_vWaiting;
}
