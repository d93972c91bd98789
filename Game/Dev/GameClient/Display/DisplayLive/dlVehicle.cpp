/*
 * Ties a vehicle node to its display: SetNode loads the node and registers the display as its
 * handler, Setup colours it and collects its wheels, and Update turns them by the distance set
 * beforehand. The node keeps a raw pointer back to the display, so the handler must be released
 * before the display goes or takes another node. The wheel list is owned by the display and freed
 * on Shutdown, on destruction and before a new lookup.
 */
#include "dlVehicle.h"

#include <cstdio>

#include "cglTimeDesc.h"
#include "doObjectDesc.h"
#include "ggVehicle.h"
#include "mmMatrix44.h"
#include "oxMem.h"
#include "sgGraphEngine.h"

namespace
{
// Keeps the wheel number within two digits, so the name always fits its 16-character buffer.
constexpr u32 k_VehicleMaxWheels = 99;

ggVehicle* VehicleOf(const sgNodePtr& node)
{
    return node && node->IsClassCompatible(ggEClassID_VEHICLE) ? static_cast<ggVehicle*>(node.Get()) : nullptr;
}
} // namespace

dlVehicle::~dlVehicle()
{
    // Harmless after Shutdown: a released handler no longer matches, and FreeWheels leaves a null
    // pointer behind.
    ReleaseHandler();
    FreeWheels();
}

void dlVehicle::ReleaseHandler()
{
    // Cleared only while it is this display, so a handler set by someone else survives.
    if (ggVehicle* vehicle = VehicleOf(m_ptrNode); vehicle && vehicle->GetHandler() == this)
        vehicle->SetHandler(nullptr);
}

s32 dlVehicle::OnVehicleRefresh(ggVehicle& node)
{
    node.UpdateCastShadow();
    return 1;
}

void dlVehicle::FreeWheels()
{
    if (m_pWheels)
        OX_DELETE(m_pWheels);
    m_pWheels = nullptr;
}

bool dlVehicle::Shutdown()
{
    ReleaseHandler();
    FreeWheels();
    return dlPawn::Shutdown();
}

bool dlVehicle::SetNode(const sgNodePtr& node)
{
    const sgGraphEnginePtr engine = s_Engine();
    if (!engine || !node)
        return false;
    ggVehiclePtr vehicle(OX_NEW(0) ggVehicle());
    if (!vehicle->Load(node, *engine, false))
        return false;
    // Must run before m_ptrNode changes, since it finds the old node through it; a failed load has
    // returned earlier and keeps the old node and its handler.
    ReleaseHandler();
    m_ptrNode = sgNodePtr(vehicle.Get());
    vehicle->SetHandler(this);
    return true;
}

bool dlVehicle::Setup(const doObjectDesc& desc)
{
    const bool result = dlPawn::Setup(desc);
    ggVehicle* vehicle = VehicleOf(m_ptrNode);
    if (!vehicle)
        return result;
    vehicle->SetVehicleColour(desc.m_oDefaultColor);
    const sgGraphEnginePtr engine = s_Engine();
    if (!engine)
        return result;
    // A repeated Setup would otherwise append the same wheels to the old list.
    FreeWheels();
    // The wheels are numbered from 1 without a gap: the first missing number ends the list.
    for (u32 number = 1; number <= k_VehicleMaxWheels; ++number)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Bip01 w%02u", number);
        sgNodePtr wheel;
        engine->FindNodeByName(wheel, oxString(name), m_ptrNode);
        if (!wheel)
            break;
        if (!m_pWheels)
        {
            m_pWheels = OX_NEW(10) std::vector<sgNodePtr>();
            m_pWheels->reserve(4);
        }
        m_pWheels->push_back(wheel);
    }
    return result;
}

void dlVehicle::Update(const cglTimeDesc& time)
{
    dlPawn::Update(time);
    const ggVehicle* vehicle = VehicleOf(m_ptrNode);
    // The negated comparison also turns away a distance that is not a number. Leaving here keeps
    // the distance, so it is still there when the vehicle is next at its finest level.
    if (!vehicle || vehicle->GetCurrentLod() != 0 || vehicle->IsMotionPaused() || !m_pWheels ||
        !(m_fWheelDistance > 0.f))
        return;
    for (const sgNodePtr& wheel : *m_pWheels)
    {
        // The wheel's local height serves as its radius, and distance over radius is the angle in
        // radians: 0.5 travelled at height 0.25 turns it by 2. Height 0 is skipped to avoid the
        // division.
        const f32 height = wheel->GetLocalTransform().m_Position.z;
        if (height == 0.f)
            continue;
        mmMatrix44 local;
        wheel->GetLocalMatrix(local);
        mmMatrix44 turn;
        turn.SetRotationX(m_fWheelDistance / height);
        // The turn acts first, in the wheel's own frame: the wheel spins where it stands.
        local *= turn;
        wheel->SetLocalMatrix(local);
        wheel->Invalidate();
    }
    m_fWheelDistance = 0.f;
}

void dlVehicle::CopyDisplayFlags(bool carried)
{
    ggVehicle* vehicle = VehicleOf(m_ptrNode);
    if (!vehicle)
        return;
    // Replaces the two lowest bits and keeps the rest: 0x07 becomes 0x04 when carried, and 0x06
    // when let go with the shadow flag alone.
    u8 flags = (u8)(vehicle->GetVehicleFlags() & ~3u);
    if (!carried)
        flags =
            (u8)(flags | ((GetObjectFlags() & eFlag_QUAD) ? 1u : 0u) | ((GetObjectFlags() & eFlag_SHADOW) ? 2u : 0u));
    vehicle->SetVehicleFlags(flags);
}

void dlVehicle::SetQuad(bool on)
{
    dlPawn::SetQuad(on);
    CopyDisplayFlags(false);
}

void dlVehicle::SetShadow(bool on)
{
    dlPawn::SetShadow(on);
    CopyDisplayFlags(false);
}

void dlVehicle::OnAttached() { CopyDisplayFlags(true); }

void dlVehicle::OnDetached() { CopyDisplayFlags(false); }
