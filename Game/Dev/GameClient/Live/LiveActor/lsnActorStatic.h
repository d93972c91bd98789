#pragma once
// The live actor of class STATIC: a prop placed by a scene or a layout, drawn by the static
// display, that plays motions. Its motion prefix (for example "ma_ca") picks its motion set in
// the animation database: the prototype's "static/prefix", else the model's title when it reads
// "c_<prefix><digits>". Its display can own its transform for a while (SuspendTransform) and
// hand it back (ResumeTransform). It keeps the actors linked to it.
#include <vector>

#include "lsnActor.h"
#include "motActorMotion.h"
#include "oxString.h"

class dlStatic;
class lsnPrototype_Static;

class lsnActorStatic : public lsnActor
{
public:
    lsnActorStatic();
    ~lsnActorStatic() override;

    // Its own display object (made by the dlStatic collection) when it has none yet, then the
    // base's Init.
    bool Init() override;
    // The motion prefix fixed when still empty ("static/prefix", else the model title's), the
    // default motion (pedestrians and avatars only), then the base's Start.
    bool Start() override;
    // The display object offered back to the dlStatic collection (else to any collection), then
    // the base's Destroy.
    bool Destroy() override;
    // True for STATIC; the base's answer for any other class.
    bool IsKindOf(lsnEActorClass actorClass) const override;
    // The prototype, reported ("[lsnPrototype_Static] Corruption!") when it is not of the STATIC
    // family.
    const lsnPrototypePtr& GetPrototype() const override;

    // The display keeps whatever transform its motion gives it (the reference is not used here).
    virtual void SuspendTransform(const mmTransform* reference);
    // The display's transform made the actor's at once, and followed again.
    virtual void ResumeTransform();

    // Null for an empty name. With a prefix and a name not ending in ".motion": a random motion of
    // (prefix, name) from the animation database; otherwise the motion bank's file of that name.
    motActorMotionPtr GetMotion(const char* name) const;
    // On a static display: a motion in progress ended as interrupted, then this one played with
    // an end notification that ends it normally; the arguments go as they are (the tag as the
    // biped index). The motion-playing flag tells whether a display took it.
    void PlayMotion(const motActorMotionPtr& motion, f32 startTime, f32 speed, s32 looping, s32 tag,
                    s32 revertToDefault);
    // As PlayMotion from time 0 at speed 1, looping; a null motion lets the display draw one of
    // its own motion list (nothing when that is empty).
    void PlayLoopMotion(const motActorMotionPtr& motion);
    // Only pedestrians and avatars with a "static/animation/default": with a prefix, the
    // database's motions of (prefix, default) into an empty display list, one drawn to loop;
    // without, the default motion by name when the display plays nothing.
    void PlayDefaultMotion();
    // Whether the display has a motion in progress (strict: and not ending); false without one.
    bool IsMotionPlaying(bool strict) const;
    // The display's motion; null without one.
    motActorMotionPtr GetPlayingMotion() const;
    bool IsMotionPlayingFlag() const { return m_bMotionPlaying; }

    const oxString& GetMotionPrefix() const { return m_strMotionPrefix; }
    // The prefix a model path gives: its title (no folder, no extension) lower-cased, when it
    // begins with "c_", without those two characters and its trailing digits; else empty.
    static oxString s_MakeMotionPrefix(const char* modelPath);
    // The root of biped number index (0 counts as 1) at the time: the positions of the bones
    // "Bip%02d" and "Bip%02d Footsteps" added, scale and rotation of the first. Identity for a
    // null motion; a bone the motion lacks counts as the identity.
    static mmTransform s_GetBipedRootTransform(const motActorMotionPtr& motion, f32 time, u32 bipedIndex);

    std::vector<lsnActor*>& GetLinkedActors() { return m_vpLinked; }

protected:
    explicit lsnActorStatic(lsnEActorClass actorClass);

    // The display when it is a static display (or derived); null otherwise.
    dlStatic* StaticDisplay() const;
    // The prototype when it is of the static family; null otherwise.
    const lsnPrototype_Static* StaticPrototype() const;

    bool m_bMotionPlaying = false;
    oxString m_strMotionPrefix;

private:
    std::vector<lsnActor*> m_vpLinked;
};
