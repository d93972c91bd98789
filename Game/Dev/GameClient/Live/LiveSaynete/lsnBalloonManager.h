#pragma once
// The speech balloons, the message controller of kind 1: each balloon message picked by the
// message manager stands above its object, grows in and shrinks out with a short scaling
// animation, shows as an icon and opens into its localised text while the mouse cursor is over
// it, and after its lifetime goes back to its object's live info container. Drawn by the balloon
// renderer (dgBalloonManager).
#include "cbSettingDecl.h"
#include "lsnMessageController.h"
#include "oxString.h"

class lviLiveInfoBalloon;

// One scaling animation of a balloon: a scale and an offset at a time of the duration.
class lsnBalloonAnimation
{
public:
    virtual ~lsnBalloonAnimation() = default;
    // False, nothing written, when time >= duration; else the scale and the offset.
    bool Apply(f32 duration, f32 time, P2f& scale, P2f& offset) const;

protected:
    // The scale factor at the part t / d of the animation (0 <= part < 1).
    virtual f32 Scale(f32 part) const = 0;
};

// Index 0: scale 1 all along.
class lsnBalloonAnimation_STILL : public lsnBalloonAnimation
{
protected:
    f32 Scale(f32) const override { return 1.f; }
};

// Index 1: sin(part x pi / 2), from 0 up to 1.
class lsnBalloonAnimation_GROW : public lsnBalloonAnimation
{
protected:
    f32 Scale(f32 part) const override;
};

// Index 2: 1 - sin(part x pi / 2), from 1 down to 0.
class lsnBalloonAnimation_SHRINK : public lsnBalloonAnimation
{
protected:
    f32 Scale(f32 part) const override;
};

class lsnBalloonManager : public lsnMessageController
{
public:
    static constexpr u32 E_ANIMATION_COUNT = 3;
    static constexpr const char* s_szAnimationDurationSetting = "Live/Message/BalloonAnimationDuration";
    // Height of the anchor over the object's top (or its position without one).
    static constexpr f32 s_fAnchorRaise = 3.0f;
    // Height of a followed actor's balloon over the actor.
    static constexpr f32 s_fActorRaise = 2.0f;
    // The push between two balloons of one anchor, doubled: (400, 72).
    static constexpr f32 s_fStackX = 200.0f;
    static constexpr f32 s_fStackY = 36.0f;
    // The icon stands that far above the balloon's offset.
    static constexpr f32 s_fIconRise = 32.0f;

    // The setting Init reads, with its default.
    static cbSettingTable s_GetSettings();

    lsnBalloonManager();
    ~lsnBalloonManager() override;

    // The base Init; the three animations and the animation duration from its setting.
    bool Init() override;
    // The base Exit; the animations deleted.
    bool Exit() override;
    void FrameUpdate(const cglTimeDesc& time) override;
    // AddBalloon.
    void AddMessage(lviLiveInfo* message, ceEntity* entity) override;

    // A record for a balloon message of an entity with a display component: anchor above the
    // display's node, screen position and text box. A null entity is asserted; nothing is added.
    void AddBalloon(lviLiveInfo* message, ceEntity* entity);

    const lsnBalloonAnimation* GetAnimation(u32 index) const
    {
        return index < E_ANIMATION_COUNT ? m_apAnimations[index] : nullptr;
    }
    f32 GetAnimationDuration() const { return m_fAnimationDuration; }
    void SetAnimationDuration(f32 duration) { m_fAnimationDuration = duration; }
    bool GetPedestriansWereVisible() const { return m_bPedestriansWereVisible; }

    // The scale and the text colour of a balloon at its elapsed time.
    void Animate(const lviLiveInfoBalloon& message, P2f& scale, u32& textColour) const;
    // The world point projected to the screen (pixels); (0, 0) without camera.
    static P2f s_Project(const P3f& point);
    // The localised text of the key (empty when the table lacks it), in UTF-8.
    static oxString s_LocalisedText(const char* key);

private:
    // The traffic actor near the entity's plug, through its lane's traffic binding.
    void FindActorToFollow(lsnMessageRecord& record) const;
    void Draw(const lsnMessageRecord& record, const P3f& point, const P2f& scale, u32 textColour) const;

    lsnBalloonAnimation* m_apAnimations[E_ANIMATION_COUNT] = {nullptr, nullptr, nullptr};
    f32 m_fAnimationDuration = 0.5f;
    bool m_bPedestriansWereVisible = false;
};
