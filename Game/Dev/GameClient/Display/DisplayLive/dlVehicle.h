#pragma once
// The display of a vehicle: its node is a vehicle node whose wheels, the nodes "Bip01 w01",
// "Bip01 w02", ... in unbroken order, turn by the distance travelled while the vehicle shows
// its finest detail.
#include <vector>

#include "dlPawn.h"
#include "ggVehicle.h"

// The display is its vehicle node's handler: a refreshed node (a vehicle decoration just placed)
// decides its shadow again.
class dlVehicle : public dlPawn, public ggVehicleHandler
{
public:
    ~dlVehicle() override;
    // Frees the wheel list, then the actor step.
    bool Shutdown() override;
    // The pawn setup; then a vehicle node takes the colour and its wheels are looked up.
    bool Setup(const doObjectDesc& desc) override;
    // The static update, then, unless the node's motion is paused, each wheel not at height 0
    // turns about its local X axis by the distance over its height, and the distance goes back
    // to 0 (a paused node keeps its distance for the first update after its resume).
    void Update(const cglTimeDesc& time) override;
    // A vehicle node built from the given node; false without an engine or a model level.
    bool SetNode(const sgNodePtr& node) override;
    bool IsActorClass(s32 id) const override { return id == E_CLASS_VEHICLE || dlPawn::IsActorClass(id); }
    // Carried: the node draws neither quad nor ground shadow; let go: they follow the display again.
    void OnAttached() override;
    void OnDetached() override;
    void SetQuad(bool on) override;
    void SetShadow(bool on) override;
    // The node's shadow decided again from its flags and the shadow switches; answers 1.
    s32 OnVehicleRefresh(ggVehicle& node) override;

    // The distance travelled since the last update.
    void SetWheelDistance(f32 distance) { m_fWheelDistance = distance; }
    f32 GetWheelDistance() const { return m_fWheelDistance; }
    // The wheels found at Setup (null before the first).
    const std::vector<sgNodePtr>* GetWheels() const { return m_pWheels; }

private:
    // Bit 16 and 17 of the flags word into bits 0 and 1 of the vehicle node's flag byte.
    void CopyDisplayFlags(bool carried);
    void FreeWheels();
    // The node no longer hands itself to this display.
    void ReleaseHandler();

    std::vector<sgNodePtr>* m_pWheels = nullptr;
    f32 m_fWheelDistance = 0.f;
};
