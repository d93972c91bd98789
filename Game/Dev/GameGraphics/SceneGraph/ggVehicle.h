#pragma once
// The vehicle of the traffic: a level-of-detail actor that takes its level from the vehicle
// thresholds, casts a shadow when big (or asked to), puts cone lights ahead of its head lights,
// switches its brake lights, and beyond the vehicle distance drops its mesh and is queued as a
// far vehicle (drawn as a box). Near vehicles with a ground shadow are queued for a flat shadow
// quad under them.
#include "ggLodActor.h"

class ggMiniquadRenderer;
class ggVehicle;

// What a vehicle node hands itself to when it is refreshed: the object attached to the node (its
// display object in the game), which brings the node up to date and answers a result.
class ggVehicleHandler
{
public:
    virtual ~ggVehicleHandler() = default;
    virtual s32 OnVehicleRefresh(ggVehicle& node) = 0;
};

class ggVehicle : public ggLodActor
{
public:
    // Flag bits: 0 the far cut-off, 1 the ground shadow, 2 always cast a shadow, 3 a far vehicle
    // is also drawn over the overlay (metros).
    enum : u8
    {
        k_FlagFarCutOff = 1,
        k_FlagGroundShadow = 2,
        k_FlagAlwaysCastShadow = 4,
        k_FlagFarOverlay = 8,
    };
    // A mesh whose bounding radius is above this casts a shadow without flag bit 2.
    static constexpr f32 k_fBigVehicleRadius = 10.f;
    // The cone lights stand this high, and this share of their emitter's range ahead.
    static constexpr f32 k_fConeLightHeight = 0.3f;
    static constexpr f32 k_fConeLightReach = 0.7f;

    u32 GetClassID() const override { return ggEClassID_VEHICLE; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_VEHICLE || ggLodActor::IsClassCompatible(id);
    }

    // Sets the kind's cull handler (Cull below) and its pick handler (PickVisit).
    static void s_RegisterHandlers(sgActionCtrl& controller);
    bool Cull(sgCullContext& context, const sgNodePtr* self = nullptr);
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    // A hidden vehicle answers true (the query goes on); otherwise the mesh pick step on its
    // mesh child.
    static bool s_PickVisit(const sgNodePtr& node, void* param, sgAction& action);

    // Load now also while the graphics root's vehicle load-now switch is on; a loaded vehicle is
    // named after the root with "_V" and its shadow decided.
    bool Load(const sgNodePtr& root, sgGraphEngine& engine, bool loadNow) override;
    // The level of the vehicle thresholds for its size on screen; a level change decides the
    // shadow again. Without a manager: reported, nothing changes.
    void UpdateLod(const sgCullContext& context) override;
    // The mesh child casts a shadow while the vehicle-shadow switch and the big-vehicle switch
    // are on and either flag bit 2 is set or its bounding radius is above 10.
    void UpdateCastShadow();
    // The model's dummies, then a cone light ("conelight" of the same light system) for each
    // "WhitePoint" head light, at its position lifted to 0.3 and pushed ahead along the cone
    // emitter's direction; the cone lights join the list last made first.
    u32 LoadDummies(const sgNodePtr& source, const ggDummyServices& services) override;

    // The brake lights: every car red light of the dummies switched when on differs from the
    // state set last (off at creation).
    void SetBrakeLights(bool on);
    bool GetBrakeState() const { return m_bBrake; }

    // The vehicle colour with its alpha times the fade factor (1 without a fade), limited to a byte.
    mgColor GetGroundShadowColour() const;
    // The flat shadow quad, 1.3 times the local box's length by 1.25 times its width, 0.05 above
    // the origin, tile 1 of the renderer's atlas, in the colour with the alpha of the fade.
    void DrawGroundShadow(ggMiniquadRenderer& renderer);

    // The object the node hands itself to, or none (the node does not own it).
    void SetHandler(ggVehicleHandler* handler) { m_pHandler = handler; }
    ggVehicleHandler* GetHandler() const { return m_pHandler; }
    // The node handed to its handler, whose answer this is; 0 without a handler.
    s32 CallHandler() { return m_pHandler ? m_pHandler->OnVehicleRefresh(*this) : 0; }

    u8 GetVehicleFlags() const { return m_uVehicleFlags; }
    void SetVehicleFlags(u8 flags) { m_uVehicleFlags = flags; }
    const mgColor& GetVehicleColour() const { return m_Colour; }
    void SetVehicleColour(const mgColor& colour) { m_Colour = colour; }

    // "Vehicle/BigVehicleCastShadow": big vehicles cast shadows (on by default).
    static bool s_bBigVehicleCastShadow;

private:
    // Queued as a far vehicle (and far overlay with flag bit 3) on the context's actor lists.
    void QueueFar(sgCullContext& context) override;
    // The fade factor of the node: 1 without a fade state.
    f32 FadeFactor() const;

    u8 m_uVehicleFlags = k_FlagFarCutOff | k_FlagGroundShadow;
    mgColor m_Colour;
    f32 m_fShadowLift = 0.05f;
    f32 m_fShadowLength = 1.3f;
    f32 m_fShadowWidth = 1.25f;
    bool m_bBrake = false;
    ggVehicleHandler* m_pHandler = nullptr;
};
typedef oxRefPtr<ggVehicle> ggVehiclePtr;
