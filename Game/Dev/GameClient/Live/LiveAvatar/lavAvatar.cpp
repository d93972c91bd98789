/*
 * Runs one visitor's avatar as a state machine advanced once a frame. The Queue methods store what
 * is wanted in members and append a stamped command; FrameUpdate first builds the actor from the
 * description, then takes a command while idle, runs its step in the same call and goes back to
 * idle. Moves, emotes and turns play as a scene held in m_pSaynete, one at a time, with the
 * avatar's actor bound as "x01". Init has to create the command list and Setup has to succeed
 * before the first FrameUpdate; Shutdown has to empty the list before Destroy.
 */
#include "lavAvatar.h"

#include <lua.h>

#include <cmath>
#include <cstdio>

#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "dgBalloonManager.h"
#include "dlActor.h"
#include "dlStatic.h"
#include "fxEffectManager.h"
#include "fxNodeEffect.h"
#include "lavAvatarManager.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnSaynete.h"
#include "mmAABB.h"
#include "mmIntersection.h"
#include "mmMatrix44.h"
#include "mmPrimitives.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStringUtils.h"
#include "sbGridManager.h"
#include "sgNode.h"

namespace
{
const char* const kChannel = "LIVE";
const char* const kHeadBone = "Bip01 Head";

// Gives GetCommands something to return by reference while no command list exists, that is before
// Init and after Destroy.
const std::vector<lavAvatarCommand>& NoCommands()
{
    static const std::vector<lavAvatarCommand> s_None;
    return s_None;
}

// The first node of that name (without case) in the subtree below the node.
sgNodePtr FindNamed(const sgNodePtr& node, const char* name)
{
    // An empty node gives an empty result, so callers can pass an actor's node unchecked. The
    // search goes depth first, finishing one child's subtree before the next child, and doesn't
    // test the starting node itself.
    if (!node)
        return sgNodePtr();
    for (u32 i = 0, n = node->GetNbChild(); i < n; ++i)
    {
        sgNodePtr child = node->FindChild(i);
        if (!child)
            continue;
        if (oxStringUtil::EqualsNoCase(child->GetName().c_str(), name))
            return child;
        if (sgNodePtr found = FindNamed(child, name))
            return found;
    }
    return sgNodePtr();
}

// A balloon style: the text colour first, no background.
ggBlendFactorsPtr MakeStyle(const mgColor& text)
{
    ggBalloonRenderDesc* style = OX_NEW(2) ggBalloonRenderDesc();
    style->m_aColours[0] = text;
    style->m_aColours[1] = mgColor(0, 0, 0, 0);
    return ggBlendFactorsPtr(style);
}

// The balloon node raised to the height over its parent and redrawn there.
void PlaceBalloon(sgNode& balloon, f32 height)
{
    const mmTransform& local = balloon.GetLocalTransform();
    // Sideways offsets are set to zero so the balloon stands directly over its parent's origin;
    // rotation and scale are carried over.
    balloon.SetLocalTransform(P3f(0.f, 0.f, height), local.m_Rotation, local.m_Scale);
    balloon.Invalidate();
}

// An exact test: for Euler angles, all zeros is taken to mean that no facing was asked for.
bool IsZero(const P3f& v) { return v.x == 0.f && v.y == 0.f && v.z == 0.f; }

// Left squared to spare the root, so compare it with squared limits.
f32 SquaredDistance(const P3f& a, const P3f& b)
{
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Decides how the avatar is built: "hero.actor" or "HERO.ACTOR" uses that file's prototype,
// anything else becomes the resource file of the default one.
bool HasActorExtension(const oxString& description)
{
    return oxStringUtil::EqualsNoCase(oxFileFunc::GetExtension(description).c_str(), "actor");
}
} // namespace

lavAvatar::lavAvatar() = default;

lavAvatar::~lavAvatar()
{
    // The scene goes first, because it was given the actor as a binding. It is held by a bare
    // pointer, so it has to be destroyed explicitly.
    DestroySaynete();
    m_pNameBalloon = ggTextBalloonPtr();
    m_pChatBalloon = fxEffectPtr();
    m_pFaceTarget.reset();
    m_pActor.reset();
    m_pOwnPrototype.reset();
}

bool lavAvatar::Init()
{
    const bool result = clSimpleton::Init();
    // Created whatever the base step returned; until then the Queue methods store their values but
    // add no command.
    m_pCtCommands = std::make_unique<std::vector<lavAvatarCommand>>();
    return result;
}

bool lavAvatar::Shutdown()
{
    DestroySaynete();
    if (m_pCtCommands)
        m_pCtCommands->clear();
    m_pActor.reset();
    return clSimpleton::Shutdown();
}

bool lavAvatar::Destroy()
{
    // Holds only when Init created the list and Shutdown emptied it, so skipping either one shows
    // up here.
    OX_ASSERT_TEXT(m_pCtCommands && m_pCtCommands->empty(), kChannel, "m_pCtCommands && m_pCtCommands->empty()",
                   "[lavAvatar] Corruption.");
    m_pCtCommands.reset();
    m_pActor.reset();
    return clSimpleton::Destroy();
}

bool lavAvatar::Setup(const lavAvatarDesc& desc)
{
    const bool result = Start();
    m_Desc = desc;
    // The description is stored even when Start fails, but the status stays as it was, and an
    // avatar still UNDEFINED asserts in FrameUpdate.
    if (result)
        SetStatus(lavEStatus_CREATED);
    return result;
}

const std::vector<lavAvatarCommand>& lavAvatar::GetCommands() const
{
    return m_pCtCommands ? *m_pCtCommands : NoCommands();
}

void lavAvatar::GetActorPosition(P3f& out) const
{
    // Without an actor the output is left alone, so the caller has to set a default first, as
    // StepMove does with the origin.
    if (m_pActor)
        out = m_pActor->GetPosition();
}

void lavAvatar::QueuePRS(const mmTransform& target, s32 stamp)
{
    // There is one target, not one per command: with two moves waiting, both steps go to the later
    // position. StepBuild also uses it to place a new actor.
    m_Target = target;
    if (m_pCtCommands)
        m_pCtCommands->push_back(lavAvatarCommand{E_COMMAND_MOVE, stamp});
}

void lavAvatar::QueueMotion(const oxString& motion, bool loop, s32 stamp)
{
    m_strMotion = motion;
    m_bLoop = loop;
    if (m_pCtCommands)
        m_pCtCommands->push_back(lavAvatarCommand{E_COMMAND_MOTION, stamp});
}

void lavAvatar::QueueSaynete(const oxString& path, ceEntity* place, s32 stamp)
{
    // Without a place given, the scene keeps the avatar's place at the time of queuing.
    m_pPendingPlace = place ? place : m_pPlace;
    m_strSaynetePath = path;
    if (m_pCtCommands)
        m_pCtCommands->push_back(lavAvatarCommand{E_COMMAND_SAYNETE, stamp});
}

void lavAvatar::QueueChat(const boost::shared_ptr<lavAvatar>& faceTarget, const oxUniString& text, bool chat, bool red,
                          const mgColor* color)
{
    m_pFaceTarget = faceTarget;
    m_strChatText = text;
    m_bChat = chat;
    m_bRed = red;
    // Without a colour the text is opaque white. The red flag takes precedence over either when
    // the balloon is made.
    m_ChatColor = color ? *color : mgColor(255, 255, 255, 255);
    // Read as unsigned, the stamp -1 is the largest value there is, so the stamp test in StepIdle
    // never drops a chat line as outdated.
    if (m_pCtCommands)
        m_pCtCommands->push_back(lavAvatarCommand{E_COMMAND_CHAT, -1});
}

lavEStatus lavAvatar::FrameUpdate(const cglTimeDesc& time)
{
    // A new avatar spends one call going from CREATED to BUILD, and the build is tried from the
    // next call on. A command taken while idle runs at once, so the status returned is normally
    // IDLE again.
    switch (m_eStatus)
    {
    case lavEStatus_UNDEFINED:
        OX_ASSERT_TEXT(false, kChannel, "( lavEStatus_UNDEFINED != m_eStatus)", "[lavAvatar] FrameUpdate: Corruption.");
        break;
    case lavEStatus_CREATED:
        SetStatus(lavEStatus_BUILD);
        break;
    case lavEStatus_BUILD:
        StepBuild();
        break;
    case lavEStatus_IDLE:
        if (StepIdle(time))
            RunCommandStep();
        break;
    default:
        RunCommandStep();
        break;
    }
    return m_eStatus;
}

void lavAvatar::RunCommandStep()
{
    // Reads the status afresh, because StepIdle has just changed it to the command's own.
    switch (m_eStatus)
    {
    case lavEStatus_MOVE:
        StepMove();
        break;
    case lavEStatus_MOTION:
        StepMotion();
        break;
    case lavEStatus_SAYNETE:
        StepSaynete();
        break;
    case lavEStatus_CHAT:
        StepChat();
        break;
    default:
        break;
    }
}

lsnActorPtr lavAvatar::SpawnFrom(const lsnPrototypePtr& prototype)
{
    if (!prototype || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    return lsnFactory::s_GetInstance()->SpawnFromHandle(prototype);
}

void lavAvatar::StepBuild()
{
    // Every early return here leaves the status at BUILD, so the build is tried again next frame.
    // An avatar without a description simply waits for one.
    if (m_Desc.m_strDescription.IsEmpty())
        return;
    // The description is a visitor's text that becomes a file name: only a place below the
    // install tree is taken (reported once per refused text).
    if (!oxIsConfinedPath(m_Desc.m_strDescription.c_str()))
    {
        if (m_strRefusedDescription != m_Desc.m_strDescription)
            OX_ERROR(kChannel, "[lavAvatar] refused description \"%s\" for avatar \"%s\": not below the install tree.",
                     m_Desc.m_strDescription.c_str(), m_Desc.m_strName.c_str());
        // This branch runs again each frame while the text stays the same; remembering it keeps
        // the log to one line, and a different refused text is reported anew.
        m_strRefusedDescription = m_Desc.m_strDescription;
        return;
    }
    lsnDBPrototype* prototypes = lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance() : nullptr;
    lsnActorPtr actor;
    if (HasActorExtension(m_Desc.m_strDescription))
    {
        // The shared prototype of the file: a missing one leaves the avatar waiting, silently.
        lsnPrototypePtr prototype =
            prototypes ? prototypes->Resolve(m_Desc.m_strDescription.c_str()) : lsnPrototypePtr();
        if (!prototype)
            return;
        // Other avatars from the same file use this object too, so the name is written again on
        // each build.
        prototype->GetDisplayDesc().m_strText = m_Desc.m_strName;
        actor = SpawnFrom(prototype);
    }
    else
    {
        lsnPrototypePtr fresh;
        if (prototypes)
            prototypes->Resolve(s_szDefaultPrototype, &fresh, lsnEActorClass_UNDEFINED);
        if (!fresh)
        {
            OX_ERROR_BUILD(kChannel, "[lavAvatar] cannot find reference avatar prototype: \"%s\"",
                           s_szDefaultPrototype);
            return;
        }
        // Kept in a member, so this prototype lives as long as the avatar uses it and carries the
        // avatar's own resource file and name.
        m_pOwnPrototype = fresh;
        m_pOwnPrototype->GetDisplayDesc().m_strResourceFile = m_Desc.m_strDescription;
        m_pOwnPrototype->GetDisplayDesc().m_strText = m_Desc.m_strName;
        actor = SpawnFrom(m_pOwnPrototype);
    }
    if (!actor)
        return;
    m_pActor = actor;
    // A move queued before the actor existed has already set the target, so the avatar appears
    // there and not at the origin.
    m_pActor->SetTransform(m_Target, true);
    m_pActor->SetVisible(true);
    m_fHeadHeight = s_fDefaultHeadHeight;
    const sgNodePtr node = m_pActor->GetNode();
    // The height runs from the actor's root to its head bone plus a margin: a head at 1.75 over a
    // root at 0.5 gives 1.5. Without that bone the default stays. A bone can only be found below
    // an existing node, so the node needs no check of its own.
    if (sgNodePtr head = FindNamed(node, kHeadBone))
        m_fHeadHeight = head->GetWorldPosition().z - node->GetWorldPosition().z + 0.25f;
    // A rebuild's new balloon replaces the one over the previous actor.
    if (m_pNameBalloon)
        m_pNameBalloon->DetachFromParent();
    m_pNameBalloon = ggTextBalloonPtr();
    if (dgBalloonManager* balloons = dgBalloonManager::s_GetInstance(); balloons && node)
    {
        m_pNameBalloon = balloons->CreateBalloonNode(node, m_Desc.m_strName, sgNodePtr());
        if (m_pNameBalloon)
        {
            m_pNameBalloon->SetFadeState(MakeStyle(mgColor(255, 255, 255, 255)));
            PlaceBalloon(*m_pNameBalloon, m_fHeadHeight);
        }
    }
    // Reached only with an actor in place; from the next call on, queued commands are taken.
    SetStatus(lavEStatus_IDLE);
}

bool lavAvatar::IsLocalOrFacedByLocal() const
{
    lavAvatarManager* avatars = lavAvatarManager::s_FindInstance();
    // True for the local visitor's own avatar and for the one that avatar is facing. Without a
    // manager or a local avatar the answer is false.
    const boost::shared_ptr<lavAvatar> local = avatars ? avatars->GetLocalAvatar() : boost::shared_ptr<lavAvatar>();
    if (!local)
        return false;
    return local.get() == this || local->m_pFaceTarget.get() == this;
}

void lavAvatar::HideChatBalloon()
{
    if (m_pChatBalloon && m_pChatBalloon->IsRunning())
        m_pChatBalloon->Stop(false);
}

bool lavAvatar::StepIdle(const cglTimeDesc& time)
{
    std::vector<lavAvatarCommand>* commands = m_pCtCommands.get();
    while (commands && !commands->empty())
    {
        // Copied, because erasing the front element would leave a reference dangling.
        const lavAvatarCommand command = commands->front();
        // Outdated commands are dropped until one is current or the list is empty. At a current
        // stamp of 10, a command stamped 8 is dropped and one stamped 10 still runs.
        if ((u32)command.m_iStamp < (u32)m_iCurrentStamp)
        {
            commands->erase(commands->begin());
            continue;
        }
        if (m_pActor)
        {
            // Must come before the command is erased: StopSaynete looks through the list for a
            // move, and finding this one keeps it from reporting a position that is about to
            // change.
            StopSaynete();
            HideChatBalloon();
            if (m_pFaceTarget && command.m_iType == E_COMMAND_MOVE && IsLocalOrFacedByLocal())
                m_pFaceTarget.reset();
        }
        // The cast relies on each E_COMMAND value being equal to the matching lavEStatus value, so
        // the two enumerations have to change together.
        SetStatus((lavEStatus)command.m_iType);
        m_iCurrentStamp = command.m_iStamp;
        commands->erase(commands->begin());
        return true;
    }
    // With no command to run, the current scene is advanced, or destroyed once it is dead. A frame
    // that takes a command doesn't advance it.
    if (m_pSaynete)
    {
        if (m_pSaynete->GetState() == lsnSaynete::EState_DEAD)
            DestroySaynete();
        else
            m_pSaynete->FrameUpdate(time);
    }
    return false;
}

void lavAvatar::StepMove()
{
    if (m_Desc.m_strDescription.IsEmpty())
    {
        SetStatus(lavEStatus_IDLE);
        return;
    }
    const P3f& target = m_Target.m_Position;
    sbGridManager* grid = sbGridManager::s_FindInstance();
    // Set before any scene starts, because StartSaynete hands the pending place to the scene. It
    // becomes the avatar's place at the end of the step.
    m_pPendingPlace = grid ? grid->PickEntityAt(P2f(target.x, target.y)) : nullptr;
    m_vGivenPath.clear();
    m_bPathGiven = false;
    P3f rotation;
    m_Target.GetEulerAngles(rotation);
    bool instant = m_bInstant;
    if (!instant)
    {
        P3f from(0.f, 0.f, 0.f);
        GetActorPosition(from);
        const f32 d2 = SquaredDistance(from, target);
        // Very short and very long moves jump instead of walking. The near limit is already
        // squared and the far one is not, hence the root on that side alone.
        instant = d2 <= s_fInstantSquared || std::sqrt(d2) >= s_fInstantDistance;
        if (!instant)
        {
            // A distance exactly at the limit runs.
            const bool run = !(d2 < s_fRunSquared);
            bool started = false;
            // With a facing requested, the scene that ends in a rotation is tried first; if it
            // can't be created, the plain walk or run is used.
            if (!IsZero(rotation))
                started = StartSaynete(run ? s_szRunToRotation : s_szGotoRotation);
            if (!started)
                started = StartSaynete(run ? s_szRunTo : s_szGoto);
            if (started)
            {
                lsnActor* marker = lsnFactory::SpawnByName(s_szMarkerPrototype);
                if (marker)
                {
                    // The spawned marker comes as a bare pointer; this handle gives it back
                    // through the factory when the last holder lets go. Bound as "d01", it gives
                    // the scene the target transform.
                    lsnActorPtr handle(marker, &lsnFactory::ReleaseActor);
                    handle->SetTransform(m_Target, true);
                    m_pSaynete->SetBinding("d01", handle);
                }
            }
        }
    }
    if (instant && m_pActor)
    {
        // Copied before the jump, because the direction is worked out from the old position. From
        // (1,1,0) to (4,5,0) the avatar faces along (3,4,0).
        const P3f from = m_pActor->GetPosition();
        m_pActor->SetTransform(m_Target, true);
        if (IsZero(rotation))
            m_pActor->SetDirection(P3f(target.x - from.x, target.y - from.y, target.z - from.z), true, false);
        // A motion started earlier would otherwise go on playing at the new spot.
        if (auto* display = dynamic_cast<dlStatic*>(m_pActor->GetDisplayObject());
            display && display->IsMotionStarted())
            display->StopMotion(true);
    }
    m_pPlace = m_pPendingPlace;
    m_pPendingPlace = nullptr;
    SetStatus(lavEStatus_IDLE);
}

bool lavAvatar::s_IsMotionNameSafe(const oxString& motion)
{
    const char* text = motion.c_str();
    if (!text || !*text)
        return false;
    // Refuses separators, a drive colon and two dots in a row, while a single dot passes: "wave.1"
    // is accepted, "a..b" is not. Looking one character ahead stays inside the string, since the
    // last character is followed by the terminator.
    for (const char* c = text; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || (c[0] == '.' && c[1] == '.'))
            return false;
    return true;
}

void lavAvatar::StepMotion()
{
    if (!m_pActor)
    {
        SetStatus(lavEStatus_IDLE);
        return;
    }
    // A visitor's motion name becomes part of a file name: one that could leave the folder is
    // refused before formatting.
    if (!s_IsMotionNameSafe(m_strMotion))
    {
        OX_ERROR(kChannel, "[lavAvatar] SetMotion : refused motion name \"%s\" for avatar \"%s\"", m_strMotion.c_str(),
                 m_Desc.m_strName.c_str());
        SetStatus(lavEStatus_IDLE);
        return;
    }
    char path[512];
    std::snprintf(path, sizeof(path), s_szEmoteFormat, m_strMotion.c_str());
    m_strSaynetePath = path;
    // StepSaynete replaces the place with the pending one, so the current place is put there to
    // keep it unchanged.
    m_pPendingPlace = m_pPlace;
    StepSaynete();
    // StepIdle stopped any earlier scene before this step, so a scene found here is the emote's
    // own and no fallback is needed.
    if (m_pSaynete || !m_pActor)
        return;
    auto* actor = dynamic_cast<lsnActorStatic*>(m_pActor.get());
    // The fallback looks in the actor's own motions under a bracketed name, so "wave" becomes
    // "emote[wave]". An actor that isn't static has none and ends in the error below.
    const oxString name = oxString("emote[") + m_strMotion + oxString("]");
    motActorMotionPtr motion = actor ? actor->GetMotion(name.c_str()) : motActorMotionPtr();
    if (!motion)
    {
        OX_ERROR(kChannel, "[lavAvatar] SetMotion : unknown motion \"%s\" for avatar \"%s\"", m_strMotion.c_str(),
                 m_Desc.m_strName.c_str());
        return;
    }
    actor->PlayMotion(motion, 0.0f, 1.0f, m_bLoop ? 1 : 0, 0, 1);
}

void lavAvatar::StepSaynete()
{
    if (!m_Desc.m_strDescription.IsEmpty())
    {
        StartSaynete(m_strSaynetePath.c_str());
        // The place changes even if the scene could not be created.
        m_pPlace = m_pPendingPlace;
        m_pPendingPlace = nullptr;
    }
    SetStatus(lavEStatus_IDLE);
}

void lavAvatar::StepChat()
{
    if (m_Desc.m_strDescription.IsEmpty())
    {
        SetStatus(lavEStatus_IDLE);
        return;
    }
    // Turning needs both actors, so a target whose own actor isn't built yet is ignored and the
    // text is still shown.
    if (m_pFaceTarget && m_pActor && m_pFaceTarget->m_pActor)
    {
        // The default stands when there are no settings to read. It is a plain distance, so it is
        // squared for the comparison below.
        f32 minimum = lavAvatarManager::s_fMinDistanceToTurnDefault;
        if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
            settings->GetFloat(lavAvatarManager::s_szMinDistanceToTurnSetting, minimum);
        const f32 d2 = SquaredDistance(m_pActor->GetPosition(), m_pFaceTarget->m_pActor->GetPosition());
        if (d2 <= minimum * minimum)
        {
            StopSaynete();
            // The second actor is bound only after success, because m_pSaynete then points to the
            // new turning scene.
            if (StartSaynete(s_szTurnTo))
                m_pSaynete->SetBinding("x02", m_pFaceTarget->m_pActor);
        }
    }
    // The old line is stopped before its pointer is replaced, so two texts don't hang over one
    // head.
    HideChatBalloon();
    dgBalloonManager* balloons = dgBalloonManager::s_GetInstance();
    if (balloons && m_pActor && fxEffectManager::GetInstance())
    {
        const mgColor colour = m_bRed ? mgColor(255, 0, 0, 255) : m_ChatColor;
        m_pChatBalloon = balloons->CreateBalloonEffect(m_pActor->GetNode(),
                                                       oxString(oxStringUtil::WideToUtf8(m_strChatText).c_str()),
                                                       sgNodePtr(), s_fChatSeconds);
        // Each cast gives null for a null or differently typed object, so an effect without a text
        // balloon is simply left unstyled.
        auto* effect = dynamic_cast<fxNodeEffect*>(m_pChatBalloon.Get());
        sgNode* shape = effect ? effect->GetTarget().Get() : nullptr;
        if (auto* balloon = dynamic_cast<ggTextBalloon*>(shape))
        {
            balloon->SetFadeState(MakeStyle(colour));
            // Sits 0.25 above the name balloon so the two don't overlap: a head height of 1.5 puts
            // the chat text at 1.75.
            PlaceBalloon(*balloon, m_fHeadHeight + 0.25f);
        }
    }
    SetStatus(lavEStatus_IDLE);
}

bool lavAvatar::StartSaynete(const char* path)
{
    // The new scene is created before the old one is destroyed, so a path that fails returns false
    // and leaves the running scene in place.
    lsnSaynete* scene = lsnSaynete::s_Create(path, nullptr);
    if (!scene)
        return false;
    if (m_pActor)
        scene->SetBinding("x01", m_pActor);
    scene->SetEntity(m_pPendingPlace);
    DestroySaynete();
    m_pSaynete = scene;
    return true;
}

void lavAvatar::DestroySaynete()
{
    if (!m_pSaynete)
        return;
    lsnSaynete* scene = m_pSaynete;
    // Cleared before the scene is destroyed, so anything that calls back into the avatar meanwhile
    // finds no scene and can't destroy it twice.
    m_pSaynete = nullptr;
    lsnSaynete::s_Destroy(scene);
}

void lavAvatar::StopSaynete()
{
    if (!m_pActor || !m_pSaynete)
        return;
    DestroySaynete();
    // A waiting move will set a new position anyway, so sending the present one would be
    // pointless.
    for (const lavAvatarCommand& command : GetCommands())
        if (command.m_iType == E_COMMAND_MOVE)
            return;
    SendPRSToVisitors();
}

void lavAvatar::SendPRSToVisitors()
{
    if (!m_pActor)
        return;
    const P3f& at = m_pActor->GetPosition();
    const P3f& target = m_Target.m_Position;
    if (at.x == target.x && at.y == target.y && at.z == target.z)
        return;
    // A scene may have carried the actor away from its target. The target is brought up to date
    // before the call, since the script function receives no arguments; when the two are already
    // equal, nothing is sent.
    m_Target.m_Position = at;
    s_CallSendPRSToVisitors();
}

bool lavAvatar::RayTest(const mmRay& ray, P3f& hit) const
{
    if (!m_pActor)
        return false;
    // Starts inside out, with the minimum at the largest float and the maximum at the lowest, so a
    // box that nobody filled counts as empty and the test fails.
    mmAABB box(P3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), P3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    if (!m_pActor->GetBoundingBox(box) || box.IsEmpty())
        return false;
    // The display's box is in the node's own space: the ray meets it where the node stands.
    mmAABB world = box;
    // Without a node the box is used as it is.
    if (const sgNodePtr node = m_pActor->GetNode())
        mmAABB::Transform(world, node->GetWorldMatrix(), box);
    return mmIntersection::SegmentIntersectAABB(hit, ray, world);
}

void lavAvatar::s_CallSendPRSToVisitors()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = lua ? lua->GetCState() : nullptr;
    if (!L)
    {
        OX_ERROR("SCRIPT", "Can't find LUA function : %s", s_szSendPRSFunction);
        return;
    }
    // Both ways out below cut the stack back to this height; otherwise each call would leave
    // values behind. A global that doesn't exist still pushes a nil.
    const int top = lua_gettop(L);
    lua_getglobal(L, s_szSendPRSFunction);
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        OX_ERROR("SCRIPT", "Can't find LUA function : %s", s_szSendPRSFunction);
        return;
    }
    // The stack is restored only after the report, so whatever a failed call left on it is still
    // there to be read.
    lua->ReportError(csScriptGuard::s_ProtectedCall(L, 0, 0, 0));
    lua_settop(L, top);
}
