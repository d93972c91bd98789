/*
 * Ties a vehicle into the scene: it answers culling and picking, chooses its detail level, and
 * looks after its lights and its shadows. The handlers registered for the vehicle class forward to
 * the instance, where Cull either lets the shared far-or-loading step finish the job or goes on to
 * list the near vehicle's ground shadow. The lists it fills belong to the display traversal, which
 * draws from them later. Loading and every applied change of detail level end in the same
 * shadow-casting decision, as that depends on the current mesh child.
 */
#include "ggVehicle.h"

#include <cmath>

#include "dgQuadHelpers.h"
#include "ggDummy.h"
#include "ggLodManager.h"
#include "ggManager.h"
#include "ggMiniquadRenderer.h"
#include "ggMiniquadsManager.h"
#include "ggRenderFlags.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "oxLog.h"
#include "oxMem.h"
#include "psEmitterInstance.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"

// A switch for all vehicles. A change reaches a vehicle when its UpdateCastShadow next runs.
bool ggVehicle::s_bBigVehicleCastShadow = true;

oxString& ggVehicle::GetTypeName(oxString& out) const
{
    out = "ggVehicle";
    return out;
}

void ggVehicle::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_VEHICLE, &ggVehicle::s_Cull);
    controller.SetHandler(sgEAction_PICK, ggEClassID_VEHICLE, &ggVehicle::s_PickVisit);
}

bool ggVehicle::s_Cull(const sgNodePtr& node, void* param, sgAction&)
{
    auto* vehicle = dynamic_cast<ggVehicle*>(node.Get());
    // A node of another class or a missing cull context is answered with true, without culling
    // anything.
    return vehicle && param ? vehicle->Cull(*static_cast<sgCullContext*>(param), &node) : true;
}

bool ggVehicle::s_PickVisit(const sgNodePtr& node, void* param, sgAction& action)
{
    auto* vehicle = dynamic_cast<ggVehicle*>(node.Get());
    if (!vehicle || vehicle->IsHidden())
        return true;
    return ggRunMeshPick(sgNodePtr(vehicle->GetMeshChild().Get()), param, action);
}

void ggVehicle::QueueFar(sgCullContext& context)
{
    // A cull that fills another kind of traversal, or none, has no far lists, and the vehicle is
    // then not queued.
    auto* list = dynamic_cast<ggTraversalPriorityDepthFirst*>(context.m_pTraversal);
    if (!list)
        return;
    const sgNodePtr self(this);
    list->AddFarVehicle(self);
    // An overlay vehicle is put into both lists, because the overlay drawing comes on top of the
    // normal far one.
    if (m_uVehicleFlags & k_FlagFarOverlay)
        list->AddFarVehicleOverlay(self);
}

bool ggVehicle::Cull(sgCullContext& context, const sgNodePtr* self)
{
    const ggManager* root = ggManager::s_GetInstanceIfAny();
    const bool loadNow = root && root->IsVehicleLoadNow();
    const bool cutOff = (m_uVehicleFlags & k_FlagFarCutOff) != 0;
    bool answer = false;
    // A true return means the vehicle has been dealt with and answer holds the result. Neither the
    // ground shadow nor the bounding display below is then reached.
    if (CullFarOrLoading(context, self, ggRenderFlagOn(ggERenderFlag_ShowVehicle, true), cutOff,
                         ggMiniquadsManager::E_ENTRY_OBJECTS, loadNow, cutOff, answer))
        return answer;
    if (m_uVehicleFlags & k_FlagGroundShadow)
        if (auto* list = dynamic_cast<ggTraversalPriorityDepthFirst*>(context.m_pTraversal))
            list->AddGroundShadow(sgNodePtr(this));
    ShowBoundings(ggRenderFlagOn(ggERenderFlag_ShowVehicleBoundings, false), root);
    return answer;
}

bool ggVehicle::Load(const sgNodePtr& root, sgGraphEngine& engine, bool loadNow)
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    // Either the caller or the manager can demand immediate loading; one of them is enough.
    const bool loaded = ggLodActor::Load(root, engine, loadNow || (graphics && graphics->IsVehicleLoadNow()));
    if (!loaded)
        return false;
    SetName(root->GetName() + oxString("_V"));
    // Has to follow the base load, since without a mesh child it returns having set nothing.
    UpdateCastShadow();
    return true;
}

void ggVehicle::UpdateLod(const sgCullContext& context)
{
    ggLodManager* manager = ggLodManager::s_GetInstance();
    OX_ASSERT_TEXT(manager, "CORE", "ggLodManager::s_GetInstance() != 0", "%s", "");
    if (!manager)
        return;
    const f32 size = ComputeScreenSize(context, *this, GetBoundingBox());
    // The cast flag is written to the mesh child and depends on its radius, so it is worked out
    // again when ApplyLod reports true.
    if (ApplyLod((u32)manager->GetVehicleLevel(size), true))
        UpdateCastShadow();
}

void ggVehicle::UpdateCastShadow()
{
    const sgMeshPtr& mesh = GetMeshChild();
    if (!mesh)
        return;
    // The always-cast flag replaces only the size test. The render flag and the static switch can
    // still turn the shadow off for such a vehicle. A radius exactly at the limit does not count
    // as big.
    const bool big =
        (m_uVehicleFlags & k_FlagAlwaysCastShadow) || mesh->GetBoundingSphere().radius > k_fBigVehicleRadius;
    mesh->SetShadowCast(ggRenderFlagOn(ggERenderFlag_VehicleCastShadow, true) && s_bBigVehicleCastShadow && big);
}

u32 ggVehicle::LoadDummies(const sgNodePtr& source, const ggDummyServices& services)
{
    u32 made = ggLodDynamic::LoadDummies(source, services);
    if (!m_pDummies)
        return made;
    oxVector<ggDummy*> heads;
    m_pDummies->FindByName(oxString("WhitePoint"), heads);
    // The cone lights go at the end of the list, the last one made first.
    oxVector<ggDummy*> cones;
    for (ggDummy* found : heads)
    {
        // The name alone does not prove the type; this test is what makes the cast below valid.
        if (found->GetKind() != ggEDummyKind_LIGHT)
            continue;
        const auto& head = static_cast<const ggLightDummy&>(*found);
        auto* cone = OX_NEW(0) ggLightDummy(head.GetSystem(), head.GetSystemName(), oxString("conelight"));
        cone->SetNightDay(services.m_pNightDay);
        P3f at = head.GetLocalTransform().m_Position;
        // The height is replaced before the emitter's offset is added, so a sloping direction
        // still moves the cone light up or down from it.
        at.z = k_fConeLightHeight;
        if (const psEmitterInstancePtr emitter =
                head.GetSystem() ? head.GetSystem()->FindEmitterInstance("conelight") : psEmitterInstancePtr())
        {
            // The direction is scaled to range times reach, whatever its own length. With (0, 3,
            // 4), length 5, range 10 and a reach of 0.5, the factor is 1 and the offset (0, 3, 4).
            // A zero direction adds nothing and avoids the division by zero.
            P3f direction = emitter->GetDirectionVector();
            const f32 length = direction.Length();
            if (length > 0.f)
                direction = direction * (emitter->GetRange() * k_fConeLightReach / length);
            at = at + (length > 0.f ? direction : P3f(0.f, 0.f, 0.f));
        }
        cone->GetLocalTransform().m_Position = at;
        cones.push_back(cone);
    }
    for (auto it = cones.rbegin(); it != cones.rend(); ++it)
    {
        m_pDummies->Append(*it);
        ++made;
    }
    return made;
}

void ggVehicle::SetBrakeLights(bool on)
{
    // The light dummies are searched only when the state changes, so repeated calls with the same
    // value cost nothing.
    if (on == m_bBrake)
        return;
    if (m_pDummies)
    {
        oxVector<ggDummy*> lights;
        m_pDummies->CollectKind(ggEDummyKind_CAR_RED_LIGHT, lights);
        for (ggDummy* light : lights)
            static_cast<ggCarRedLightDummy*>(light)->SetBrake(on);
    }
    m_bBrake = on;
}

f32 ggVehicle::FadeFactor() const
{
    const ggBlendFactors* fade = GetFadeState().Get();
    // Without a fade state the vehicle counts as fully visible.
    return fade ? fade->m_fFirst : 1.f;
}

mgColor ggVehicle::GetGroundShadowColour() const
{
    mgColor colour = m_Colour;
    const f32 alpha = (f32)m_Colour.a * FadeFactor();
    // Clamps before the cast, as converting an out-of-range float to u8 is undefined. Alpha 201 at
    // fade 0.5 gives 100.5 and is cut to 100; 200 at fade 2 gives 400 and becomes 255. The negated
    // test also sends NaN to 0.
    colour.a = !(alpha > 0.f) ? (u8)0 : alpha >= 255.f ? (u8)255 : (u8)alpha;
    return colour;
}

void ggVehicle::DrawGroundShadow(ggMiniquadRenderer& renderer)
{
    const mmAABB& box = GetBoundingBox();
    // The quad's length follows the box's x extent and its width the y extent: x from -2 to 3
    // gives 5 times m_fShadowLength.
    const f32 length = (box.p1.x - box.p0.x) * m_fShadowLength;
    const f32 width = (box.p1.y - box.p0.y) * m_fShadowWidth;
    mmMatrix44 placed = GetWorldMatrix();
    P3f origin = placed.GetTranslation();
    // Only the height of the copied matrix changes, so the quad keeps the vehicle's rotation.
    origin.z += m_fShadowLift;
    placed.SetTranslation(origin);
    const taTextureRect tile = renderer.GetAtlas().GetTextureRectSafe(1, true);
    const dgTexRect rect{tile.m_fLeft, tile.m_fTop, tile.m_fRight, tile.m_fBottom};
    mgColor colour = m_Colour;
    colour.a = ggAlphaByte(FadeFactor());
    // The renderer may have no quad to give; the shadow is then left out.
    if (dgSpriteQuad* quad = renderer.Draw())
        ggMiniquadRenderer::WriteQuad(placed, *quad, length, width, colour, rect);
}
