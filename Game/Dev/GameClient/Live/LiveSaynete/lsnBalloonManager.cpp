/*
 * Turns balloon messages into records and draws them each frame. AddBalloon measures the text and
 * fixes an anchor above the entity; FrameUpdate then projects the anchors, separates balloons that
 * share one, ages the messages and hands expired ones back, and passes the rest through Animate to
 * Draw. Init fills the animation table that Animate calls through, so it has to run before the
 * first FrameUpdate. The pedestrian flag kept from the previous frame tells FrameUpdate when
 * visibility has just switched on.
 */
#include "lsnBalloonManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "cloLocalizationManager.h"
#include "dbCoBaseDisplay.h"
#include "dbCursorManager.h"
#include "dgBalloonManager.h"
#include "gtTextEntry.h"
#include "gtTextManager.h"
#include "lbLiveLinks.h"
#include "lsnActor.h"
#include "lviLiveInfo.h"
#include "mmAABB.h"
#include "mpColor.h"
#include "oxLog.h"
#include "oxStringUtils.h"
#include "sbCoEntityPosition.h"
#include "sgNode.h"

namespace
{
constexpr f32 kBalloonHalfPi = 1.57079632679489661923f;

constexpr cbSettingDecl kBalloonSettings[] = {
    cbSettingDecl::F32(lsnBalloonManager::s_szAnimationDurationSetting, "0.5"),
};

// The full form's text: centred across in its frame, drawn above its point, with its shadow.
constexpr u8 kBalloonTextStyle = gtTextEntry::E_CENTRE | gtTextEntry::E_SHADOW;

// Replaces the top byte and keeps the three colour bytes: 0xFF112233 with alpha 0x80 gives
// 0x80112233.
u32 BalloonWithAlpha(u32 colour, u32 alpha) { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }

// The message's text box: its localised text measured in the text manager's font 1, widened by the
// renderer's margins and base width, centred on 0.
void BalloonTextBox(const lviLiveInfoBalloon& message, f32 (&box)[4])
{
    const oxString text = lsnBalloonManager::s_LocalisedText(message.m_TextKey.c_str());
    // Both sizes stay 0 without a text manager, so the box is then made of the renderer's margins
    // alone, or is empty without a renderer too.
    u32 w = 0, h = 0;
    if (const gtTextManager* texts = gtTextManager::s_GetInstance())
        texts->GetTextSize(oxStringUtil::Utf8ToWide(text.c_str()), 1, w, h);
    f32 width = (f32)w, height = (f32)h;
    if (const dgBalloonManager* renderer = dgBalloonManager::s_GetInstance())
    {
        width += renderer->GetHorizontalTextMargin() + renderer->GetBaseWidth();
        height += renderer->GetVerticalTextMargin();
    }
    // Left, top, right, bottom: a padded size of 120 x 40 gives (-60, -20, 60, 20). Box[3] -
    // box[1] is thus the full height, which the offsets are built from.
    box[0] = -width * 0.5f;
    box[1] = -height * 0.5f;
    box[2] = width * 0.5f;
    box[3] = height * 0.5f;
}

// Counts as not visible when the camera link is not set or its call fails.
bool BalloonPedestriansVisible()
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    lbLiveCameraData data;
    return links.m_pfnCameraData && links.m_pfnCameraData(data) && data.m_LiveData.m_bPedestrianVisible;
}
} // namespace

bool lsnBalloonAnimation::Apply(f32 duration, f32 time, P2f& scale, P2f& offset) const
{
    // At the end of the animation the caller's scale and offset stay as they were, so callers set
    // their defaults first. This also keeps the part below 1.
    if (time >= duration)
        return false;
    const f32 s = Scale(duration > 0.f ? time / duration : 0.f);
    scale = P2f(s, s);
    offset = P2f(0.f, 0.f);
    return true;
}

// Quick at first, slowing towards full size: halfway through, the scale is already about 0.71.
f32 lsnBalloonAnimation_GROW::Scale(f32 part) const { return std::sin(part * kBalloonHalfPi); }

// The mirror of the growth: halfway through, about 0.29 of the size is left.
f32 lsnBalloonAnimation_SHRINK::Scale(f32 part) const { return 1.f - std::sin(part * kBalloonHalfPi); }

cbSettingTable lsnBalloonManager::s_GetSettings() { return cbMakeSettingTable(kBalloonSettings); }

lsnBalloonManager::lsnBalloonManager() = default;

lsnBalloonManager::~lsnBalloonManager()
{
    // Frees what Exit did not. Exit nulls each entry it deletes, so nothing is deleted twice.
    for (lsnBalloonAnimation*& animation : m_apAnimations)
    {
        delete animation;
        animation = nullptr;
    }
}

bool lsnBalloonManager::Init()
{
    if (!lsnMessageController::Init())
        return false;
    // A repeated Init replaces the animations instead of leaking the earlier ones; the entries are
    // refilled straight after.
    for (lsnBalloonAnimation*& animation : m_apAnimations)
        delete animation;
    // The order matters: a message's fade-in and fade-out numbers index this table directly.
    m_apAnimations[0] = new lsnBalloonAnimation_STILL();
    m_apAnimations[1] = new lsnBalloonAnimation_GROW();
    m_apAnimations[2] = new lsnBalloonAnimation_SHRINK();
    // Set before the read so that the duration has a value when there is no settings instance.
    m_fAnimationDuration = 0.5f;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kBalloonSettings, s_szAnimationDurationSetting), m_fAnimationDuration);
    return true;
}

bool lsnBalloonManager::Exit()
{
    // If the base refuses, the animations are kept and the destructor frees them later.
    if (!lsnMessageController::Exit())
        return false;
    for (lsnBalloonAnimation*& animation : m_apAnimations)
    {
        delete animation;
        animation = nullptr;
    }
    return true;
}

void lsnBalloonManager::AddMessage(lviLiveInfo* message, ceEntity* entity) { AddBalloon(message, entity); }

P2f lsnBalloonManager::s_Project(const P3f& point)
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    P2f uv(0.f, 0.f);
    P4f viewport(0.f, 0.f, 0.f, 0.f);
    if (!links.m_pfnProjectToViewport || !links.m_pfnProjectToViewport(point, uv, viewport))
        return P2f(0.f, 0.f);
    // The projection yields fractions of the viewport, scaled here by its size (z, w) and moved by
    // its whole-pixel origin (x, y). A viewport of (10.6, 0, 800, 600) with uv (0.5, 0.5) gives
    // (410, 300).
    return P2f(viewport.z * uv.x + std::trunc(viewport.x), viewport.w * uv.y + std::trunc(viewport.y));
}

oxString lsnBalloonManager::s_LocalisedText(const char* key)
{
    const cloLocalizationManager* table = cloLocalizationManager::s_FindInstance();
    // A missing table, a null key and an unknown key all end in the same empty string.
    const oxUniString* text = table && key ? table->GetText(key) : nullptr;
    return text ? oxString(oxStringUtil::WideToUtf8(*text).c_str()) : oxString();
}

void lsnBalloonManager::AddBalloon(lviLiveInfo* message, ceEntity* entity)
{
    OX_ASSERT_TEXT(entity, "LIVE", "_pEntity", "[lsnBalloonManager::AddBalloon] NULL Entity !");
    auto* balloon = dynamic_cast<lviLiveInfoBalloon*>(message);
    // The assertion does not replace this test: a null entity, or a message that is not a balloon,
    // leaves without a record. FrameUpdate and Draw rely on this when they cast the message
    // statically.
    if (!entity || !balloon)
        return;
    auto* display = dynamic_cast<dbCoBaseDisplay*>(entity->GetComponent(dbCoBaseDisplay::E_COMPONENT_TYPE));
    const sgNodePtr node = display ? display->GetNode() : sgNodePtr();
    if (!node)
        return;
    lsnMessageRecord record;
    record.m_pMessage = message;
    record.m_pEntity = entity;
    record.m_Anchor = node->GetWorldPosition();
    // Taken from the node's position before the raise below; FrameUpdate projects the raised
    // anchor again before anything is drawn.
    record.m_ScreenPosition = s_Project(record.m_Anchor);
    BalloonTextBox(*balloon, record.m_afBox);
    record.m_Offset = P2f(0.f, record.m_afBox[3] - record.m_afBox[1]);
    // With valid bounds whose top is at 12 the anchor rises by 15; without a position component or
    // valid bounds it rises by 3.
    f32 raise = s_fAnchorRaise;
    if (auto* position = dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
    {
        mmAABB box;
        position->GetLocalBounds(box);
        if (box.IsValid())
            raise += box.p1.z;
    }
    record.m_Anchor.z += raise;
    if (balloon->m_bFollow && m_bPedestriansWereVisible)
        FindActorToFollow(record);
    m_vRecords.push_back(record);
}

void lsnBalloonManager::FindActorToFollow(lsnMessageRecord& record) const
{
    // An actor is asked of the traffic binding of the lane serving the building's plug, or of a
    // road's first lane; no lane carries a traffic binding, so no actor is found and the balloon
    // stays at its anchor.
    record.m_FollowedActor.reset();
}

void lsnBalloonManager::Animate(const lviLiveInfoBalloon& message, P2f& scale, u32& textColour) const
{
    scale = P2f(1.f, 1.f);
    textColour = message.m_uTextColour;
    const f32 d = m_fAnimationDuration;
    const f32 elapsed = message.m_fElapsed;
    P2f offset(0.f, 0.f);
    // An index outside the table means no animation. With d = 0.5 and growth, an elapsed time of
    // 0.25 gives a scale of about 0.71 and an alpha of 127. Fading in is tested first, so it wins
    // when a short lifetime makes both phases overlap.
    if (message.m_uFadeIn < E_ANIMATION_COUNT && elapsed < d)
    {
        m_apAnimations[message.m_uFadeIn]->Apply(d, elapsed, scale, offset);
        textColour = BalloonWithAlpha(textColour, d > 0.f ? (u32)(elapsed * 255.f / d) : 255u);
    }
    else if (message.m_uFadeOut < E_ANIMATION_COUNT && elapsed > message.m_fDuration - d)
    {
        // Time since the fade-out began: for a lifetime of 5 and d = 0.5 it starts at 4.5, so at
        // 4.75 u is 0.25 and the text alpha is 255 - 127 = 128.
        const f32 u = elapsed - (message.m_fDuration - d);
        m_apAnimations[message.m_uFadeOut]->Apply(d, u, scale, offset);
        // The cap keeps the subtraction below from wrapping around, as both values are unsigned.
        const u32 gone = d > 0.f ? std::min(255u, (u32)(u * 255.f / d)) : 255u;
        textColour = BalloonWithAlpha(textColour, 255u - gone);
    }
}

void lsnBalloonManager::FrameUpdate(const cglTimeDesc& time)
{
    for (lsnMessageRecord& record : m_vRecords)
    {
        // Offsets start afresh each frame because the stacking below adds to them; otherwise the
        // pushes would pile up frame after frame.
        record.m_Offset = P2f(0.f, record.m_afBox[3] - record.m_afBox[1]);
        record.m_ScreenPosition = s_Project(record.m_Anchor);
    }
    // Each record is pushed once for every earlier record with the same anchor, so three balloons
    // on one anchor get 0, 1 and 2 pushes.
    for (size_t i = 0; i < m_vRecords.size(); ++i)
        for (size_t j = i + 1; j < m_vRecords.size(); ++j)
        {
            if (!(m_vRecords[i].m_Anchor == m_vRecords[j].m_Anchor))
                continue;
            // Just one axis is kept. The present constants give (400, 72); 72 is not above 403, so
            // x is dropped and balloons stack vertically in steps of 72.
            P2f push(2.f * s_fStackX, 2.f * s_fStackY);
            if (std::fabs(push.y) <= std::fabs(push.x) + 3.0f)
                push.x = 0.f;
            else
                push.y = 0.f;
            m_vRecords[j].m_Offset.x += push.x;
            m_vRecords[j].m_Offset.y += push.y;
        }
    const bool pedestrians = BalloonPedestriansVisible();
    for (size_t i = 0; i < m_vRecords.size();)
    {
        lsnMessageRecord& record = m_vRecords[i];
        auto* message = static_cast<lviLiveInfoBalloon*>(record.m_pMessage);
        message->m_fElapsed += time.m_fRasterDelta[0];
        if (message->m_fElapsed > message->m_fDuration)
        {
            // The hold is released before the message goes back to its entity. The erase then
            // moves the next record to index i and invalidates the reference, hence the continue
            // without an increment.
            message->m_bHeld = false;
            s_HandBack(record.m_pEntity, message);
            m_vRecords.erase(m_vRecords.begin() + (std::ptrdiff_t)i);
            continue;
        }
        P2f scale(1.f, 1.f);
        u32 textColour = message->m_uTextColour;
        Animate(*message, scale, textColour);
        if (pedestrians && !m_bPedestriansWereVisible)
            FindActorToFollow(record);
        else if (const boost::shared_ptr<lsnActor> actor = record.m_FollowedActor.lock())
        {
            P3f point = actor->GetPosition();
            point.z += s_fActorRaise;
            Draw(record, point, scale, textColour);
        }
        else
            Draw(record, record.m_Anchor, scale, textColour);
        ++i;
    }
    // Stored after the loop so that all records of this frame are compared with the previous
    // frame's state.
    m_bPedestriansWereVisible = pedestrians;
}

void lsnBalloonManager::Draw(const lsnMessageRecord& record, const P3f& point, const P2f& scale, u32 textColour) const
{
    dgBalloonManager* renderer = dgBalloonManager::s_GetInstance();
    const auto* message = static_cast<const lviLiveInfoBalloon*>(record.m_pMessage);
    if (!renderer || !message)
        return;
    // Half the offset moves the box's centre up from the anchor point. At (500, 300) with a box 40
    // high and no push, the centre is (500, 280) and the box spans y 260 to 300.
    const P2f centre(record.m_ScreenPosition.x - record.m_Offset.x * 0.5f,
                     record.m_ScreenPosition.y - record.m_Offset.y * 0.5f);
    // Without a cursor manager the balloon stays in its icon form.
    bool inside = false;
    if (const dbCursorManager* cursors = dbCursorManager::s_FindInstance())
    {
        const P2f cursor((f32)cursors->GetCursorPosition().x, (f32)cursors->GetCursorPosition().y);
        inside = cursor.x >= centre.x + record.m_afBox[0] && cursor.x <= centre.x + record.m_afBox[2] &&
                 cursor.y >= centre.y + record.m_afBox[1] && cursor.y <= centre.y + record.m_afBox[3];
    }
    // The icon index picks the renderer's frame style, the two style indices its two icon slots.
    const mgColor balloonColour = mgColor::FromARGB(message->m_uBalloonColour);
    if (inside)
        renderer->AddTextIconBalloon(point, s_LocalisedText(message->m_TextKey.c_str()), kBalloonTextStyle,
                                     mgColor::FromARGB(textColour), balloonColour, record.m_Offset, message->m_uIcon,
                                     message->m_uStyle1, message->m_uStyle2, scale.x, scale.y);
    else
        renderer->AddIconBalloon(point, balloonColour, P2f(record.m_Offset.x, record.m_Offset.y - s_fIconRise),
                                 message->m_uIcon, message->m_uStyle1, message->m_uStyle2, scale.x, scale.y);
}
