/*
 * Plays motions on an actor's static display and settles which motion set its names refer to.
 * Start fixes the motion prefix, then PlayDefaultMotion and GetMotion use it to choose between the
 * animation database and the engine's motion bank. Requests go to the display through MakeRequest,
 * and the display's flags tell whether a motion runs. Derived actors reuse this through
 * StaticDisplay and StaticPrototype, which give null when the display or prototype is of another
 * kind.
 */
#include "lsnActorStatic.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "dlStatic.h"
#include "lsnActorDisplay.h"
#include "lsnDBAnimation.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "oxLog.h"

namespace
{
// The text after the last '.' of the last path part; empty when there is none.
std::string StaticExtension(const std::string& name)
{
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return name.substr(dot + 1);
}

std::string StaticLower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

dlMotionRequest MakeRequest(dlStatic& display, const motActorMotionPtr& motion, f32 startTime, f32 speed, bool looping,
                            u32 tag, bool revertToDefault)
{
    dlMotionRequest request;
    request.m_pMotion = motion;
    // The end notification ends the motion on the display, not interrupted.
    request.m_pfnCallback = &dlStatic::s_StopOnEvent;
    // The callback is a static function, so the display travels as its context; it is a raw
    // address and must stay valid as long as the request can notify.
    request.m_pCallbackContext = &display;
    request.m_fStartTime = startTime;
    request.m_fSpeed = speed;
    request.m_bLoop = looping;
    request.m_iBlendParam = tag;
    request.m_bActorFlag = 0;
    request.m_bIdle = revertToDefault;
    return request;
}
} // namespace

lsnActorStatic::lsnActorStatic() : lsnActor(lsnEActorClass_STATIC) {}

lsnActorStatic::lsnActorStatic(lsnEActorClass actorClass) : lsnActor(actorClass) {}

lsnActorStatic::~lsnActorStatic() = default;

bool lsnActorStatic::Init()
{
    // The prototype is dereferenced as soon as WantsDisplay agrees, so its answer must imply that
    // there is one.
    if (!m_pDisplayObject && WantsDisplay())
        m_pDisplayObject = lsnActorDisplay_Create<dlStatic>(*m_pPrototype);
    return lsnActor::Init();
}

bool lsnActorStatic::Start()
{
    // The first source that gives a prefix wins: one already set, as an avatar does in Init, then
    // the prototype's, then one made from the model's file name. It must be settled before
    // PlayDefaultMotion, which picks its motion source by it.
    if (m_strMotionPrefix.IsEmpty())
        if (const lsnPrototype_Static* prototype = StaticPrototype())
            m_strMotionPrefix = prototype->m_strPrefix;
    if (m_strMotionPrefix.IsEmpty() && m_pPrototype)
        m_strMotionPrefix = s_MakeMotionPrefix(m_pPrototype->GetDisplayDesc().m_strResourceFile.c_str());
    PlayDefaultMotion();
    return lsnActor::Start();
}

bool lsnActorStatic::Destroy()
{
    if (m_pDisplayObject && lsnActorDisplay_Release<dlStatic>(m_pDisplayObject))
        m_pDisplayObject = nullptr;
    return lsnActor::Destroy();
}

bool lsnActorStatic::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_STATIC || lsnActor::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorStatic::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_STATIC), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_STATIC ))", "[lsnPrototype_Static] Corruption!");
    return reference;
}

dlStatic* lsnActorStatic::StaticDisplay() const
{
    // The class test makes the static_cast valid; the motion methods treat a display of another
    // class as none.
    if (!m_pDisplayObject || !m_pDisplayObject->IsActorClass(dlActor::E_CLASS_STATIC))
        return nullptr;
    return static_cast<dlStatic*>(m_pDisplayObject);
}

const lsnPrototype_Static* lsnActorStatic::StaticPrototype() const
{
    return dynamic_cast<const lsnPrototype_Static*>(m_pPrototype.get());
}

// The reference is unused here; the pedestrian override hands it to its display.
void lsnActorStatic::SuspendTransform(const mmTransform*) { m_bFollowTransform = false; }

void lsnActorStatic::ResumeTransform()
{
    if (!m_pDisplayObject)
    {
        m_bFollowTransform = true;
        return;
    }
    mmTransform current;
    m_pDisplayObject->GetTransform(current);
    // The actor takes over the display's present transform while following is still off; switching
    // it on first would resume from the transform held before the suspension.
    SetTransform(current, false);
    m_bFollowTransform = true;
}

oxString lsnActorStatic::s_MakeMotionPrefix(const char* modelPath)
{
    // For "actors/C_Dog01.sgbin" the title is "C_Dog01", lowered to "c_dog01"; without "c_" and
    // the trailing digits it gives "dog".
    std::string title(modelPath ? modelPath : "");
    const size_t slash = title.find_last_of("/\\");
    if (slash != std::string::npos)
        title = title.substr(slash + 1);
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos)
        title = title.substr(0, dot);
    title = StaticLower(title);
    // The rule stays inside the title: "c_" alone, or followed by digits only, gives nothing.
    if (title.size() < 2 || title.compare(0, 2, "c_") != 0)
        return oxString();
    std::string prefix = title.substr(2);
    while (!prefix.empty() && std::isdigit((unsigned char)prefix.back()))
        prefix.pop_back();
    return oxString(prefix.c_str());
}

motActorMotionPtr lsnActorStatic::GetMotion(const char* name) const
{
    if (!name || !*name)
        return motActorMotionPtr();
    // With a prefix, a plain name such as "walk" is looked up in the database under that prefix. A
    // name ending in ".motion", in whatever case, or an actor without a prefix goes to the motion
    // bank by the name as given.
    if (!m_strMotionPrefix.IsEmpty() && StaticLower(StaticExtension(name)) != "motion")
    {
        lsnDBAnimation* database = lsnDBAnimation::s_GetInstance();
        return database ? database->GetMotion(m_strMotionPrefix.c_str(), name) : motActorMotionPtr();
    }
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    motActorMotionBank* bank = engine ? engine->GetMotionBank() : nullptr;
    return bank ? bank->GetMotion(oxString(name)) : motActorMotionPtr();
}

void lsnActorStatic::PlayMotion(const motActorMotionPtr& motion, f32 startTime, f32 speed, s32 looping, s32 tag,
                                s32 revertToDefault)
{
    dlStatic* display = StaticDisplay();
    if (!display)
    {
        m_bMotionPlaying = false;
        return;
    }
    // A running motion is stopped before the new request is made, so the two do not overlap.
    if (display->GetObjectFlags() & dlStatic::eFlag_MOTION)
        display->StopMotion(true);
    display->PlayMotion(MakeRequest(*display, motion, startTime, speed, looping != 0, (u32)tag, revertToDefault != 0));
    m_bMotionPlaying = true;
}

void lsnActorStatic::PlayLoopMotion(const motActorMotionPtr& motion)
{
    dlStatic* display = StaticDisplay();
    if (!display)
        return;
    if (display->GetObjectFlags() & dlStatic::eFlag_MOTION)
        display->StopMotion(true);
    // Looping from time 0 at normal speed. The motion may be null, as when PlayDefaultMotion has
    // filled the display's idle list instead.
    display->PlayOrRandom(MakeRequest(*display, motion, 0.0f, 1.0f, true, 0u, true));
}

void lsnActorStatic::PlayDefaultMotion()
{
    dlStatic* display = StaticDisplay();
    const lsnPrototype_Static* prototype = StaticPrototype();
    if (!display || !prototype || prototype->m_strDefaultAnimation.IsEmpty())
        return;
    // Static, pawn and vehicle actors leave their default motion to the scenes.
    if (!IsKindOf(lsnEActorClass_AVATAR) && !IsKindOf(lsnEActorClass_PEDESTRIAN))
        return;
    if (!m_strMotionPrefix.IsEmpty())
    {
        // A filled list means the default motions were already fetched, so a repeated call neither
        // adds them twice nor restarts the motion.
        if (!display->GetIdleMotions().empty())
            return;
        lsnDBAnimation* database = lsnDBAnimation::s_GetInstance();
        if (database)
            database->GetMotionList(display->GetIdleMotions(), m_strMotionPrefix.c_str(),
                                    prototype->m_strDefaultAnimation.c_str());
        // Requested even when there is no database and the list stayed empty.
        PlayLoopMotion(motActorMotionPtr());
        return;
    }
    // Without a prefix the default animation's name goes to the motion bank, and a motion the
    // display already has is kept.
    if (!display->GetMotion())
        PlayLoopMotion(GetMotion(prototype->m_strDefaultAnimation.c_str()));
}

bool lsnActorStatic::IsMotionPlaying(bool strict) const
{
    const dlStatic* display = StaticDisplay();
    if (!display)
        return false;
    const u32 flags = display->GetObjectFlags();
    if (!(flags & dlStatic::eFlag_MOTION))
        return false;
    // A motion with both the MOTION and STOP flags set counts as playing, except to a strict
    // caller.
    return !strict || !(flags & dlStatic::eFlag_STOP);
}

motActorMotionPtr lsnActorStatic::GetPlayingMotion() const
{
    const dlStatic* display = StaticDisplay();
    return display ? display->GetMotion() : motActorMotionPtr();
}

mmTransform lsnActorStatic::s_GetBipedRootTransform(const motActorMotionPtr& motion, f32 time, u32 bipedIndex)
{
    mmTransform root;
    if (!motion)
        return root;
    // Bipeds are numbered from 1, and 0 stands for the first: 0 and 1 both read "Bip01" and "Bip01
    // Footsteps", while 12 reads "Bip12".
    const u32 index = bipedIndex == 0 ? 1u : bipedIndex;
    char bip[32];
    char footsteps[48];
    std::snprintf(bip, sizeof(bip), "Bip%02u", index);
    std::snprintf(footsteps, sizeof(footsteps), "Bip%02u Footsteps", index);
    mmTransform feet;
    motion->GetBoneTransform(root, time, oxString(bip));
    motion->GetBoneTransform(feet, time, oxString(footsteps));
    // The footsteps bone adds its position alone; the rest of the result is the biped bone's
    // transform.
    root.m_Position = root.m_Position + feet.m_Position;
    return root;
}
