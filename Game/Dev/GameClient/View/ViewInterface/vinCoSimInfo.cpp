/*
 * Keeps an entity's sim-info messages and hangs icon billboards on its display node. Messages
 * enter through AddMessage, which accepts only ids that the manager's catalogue defines, and are
 * read back through property paths or a script message. Icons are put up by s_Hang and removed by
 * s_TakeDown: a single event icon, replaced by ShowIcon, and a list of alert icons, rebuilt by
 * ShowAlertIcons. One switch shared by all components decides whether new icons appear. The s_Link
 * functions offer the same services to callers that hold only a ceComponent pointer.
 */
#include "vinCoSimInfo.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "LuaPlus.h"
#include "cbSave.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "dbDisplayUtils.h"
#include "dgBillboardManager.h"
#include "fxEffectManager.h"
#include "fxGameEffectFactory.h"
#include "ggBillboard.h"
#include "oxStreamIO.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "saCoSimAlert.h"
#include "sbPropertyXML.h"
#include "sgNode.h"
#include "vinSimInfoManager.h"

namespace
{
// The icon switch: read once, on the first OnCreate of the process.
bool s_bSimInfoIconsRead = false;
// Shared by all components. Turning it off stops new icons but does not by itself take down those
// already shown.
bool s_bSimInfoIcons = true;

// The component's message collection, for the paths below "SimInfo/Messages".
class vinSimInfoMessagesAccess : public mpAggregationAccessMethod<vinCoSimInfo, vinMessageCollection>
{
public:
    // Points into the owner, so the result is good only as long as the component lives.
    vinMessageCollection* GetMember(vinCoSimInfo* owner) const override
    {
        return owner ? &owner->GetMessages() : nullptr;
    }
};

// These three values apply only to event icons whose caller brings no effect.
constexpr f32 kEventIconAmplitude = 12.5f;
constexpr f32 kEventIconRate = 1.0f;
constexpr f32 kEventIconDuration = 2.0f;
} // namespace

MP_IMPLEMENT_PROPERTY_SET(vinCoSimInfo)

void vinCoSimInfo::s_FillPropertySet(mpPropertySet<vinCoSimInfo>& set)
{
    // Without the collection's own set nothing is aggregated, and paths below "SimInfo/Messages"
    // are not found.
    if (mpPropertySet<vinMessageCollection>* messages = vinMessageCollection::s_GetPropertySet())
        set.Aggregate(messages, mpMakeAccessMethod<vinSimInfoMessagesAccess>(), "SimInfo/Messages");
}

mpProperty* vinCoSimInfo::GetProperty(const char* path)
{
    // The inner sets are asked for first, because s_FillPropertySet leaves the messages out when
    // the collection's set is missing.
    sbGetClassPropertySet<vinMessage>();
    sbGetClassPropertySet<vinMessageCollection>();
    mpPropertySet<vinCoSimInfo>* set = sbGetClassPropertySet<vinCoSimInfo>();
    return set && path ? set->FindByPath(path) : nullptr;
}

vinCoSimInfo::vinCoSimInfo() { BindPool("VINCOSIMINFO"); }

vinCoSimInfo::~vinCoSimInfo()
{
    // A component deleted without OnDestroy leaves no billboard behind on the node.
    s_TakeDown(m_oEventIcon);
    for (ShownIcon& icon : m_vAlertIcons)
        s_TakeDown(icon);
}

bool vinCoSimInfo::s_IsDisplayingIcons() { return s_bSimInfoIcons; }

// With reset the read flag is cleared, so the next OnCreate reads the switch again and replaces
// the value given here. Without it the value stays, because OnCreate then skips its read.
void vinCoSimInfo::s_SetDisplayingIcons(bool on, bool reset)
{
    s_bSimInfoIcons = on;
    s_bSimInfoIconsRead = !reset;
}

bool vinCoSimInfo::AddMessage(const oxString& id)
{
    const vinSimInfoManager* manager = vinSimInfoManager::s_FindInstance();
    const vinSimInfoMessageProto* proto = manager ? manager->GetMessageProto(id.c_str()) : nullptr;
    if (!proto)
        return false;
    // A negative priority becomes 0. Cast directly to u32, -1 would turn into 4294967295 and rank
    // as the highest.
    vinMessage message(id, (u32)std::max(proto->m_iPriority, 0), proto);
    m_oMessages.AddMessage(message);
    return true;
}

void vinCoSimInfo::UpdateFromAlerts(const saCoSimAlert& alerts)
{
    // The alerts replace the old messages. "Fire" is looked up as "FIRE", since the catalogue
    // keeps its ids in upper case, and an alert the catalogue does not define is passed over.
    ClearMessages();
    for (const saSimAlert& alert : alerts.GetAlerts())
    {
        std::string id = alert.GetName().c_str();
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return (char)std::toupper(c); });
        AddMessage(oxString(id.c_str()));
    }
}

// The position is relative to the node; the rest of the billboard's transform stays as it was
// created. Returns null, with nothing added to the node, when there is no billboard manager or no
// billboard could be made.
oxRefPtr<ggBillboard> vinCoSimInfo::s_Hang(sgNode& node, const char* atlas, f32 size, const char* name,
                                           const P3f& position)
{
    dgBillboardManager* billboards = dgBillboardManager::s_GetInstance();
    oxRefPtr<ggBillboard> billboard;
    if (!billboards || !billboards->CreateBillboard(billboard, atlas, size, name ? name : "", true) || !billboard)
        return oxRefPtr<ggBillboard>();
    mmTransform transform = billboard->GetLocalTransform();
    transform.m_Position = position;
    billboard->SetLocalTransformRaw(transform);
    node.AddChild(sgNodePtr(billboard.Get()));
    return billboard;
}

// The effect is ended while its billboard still hangs on the node, and the billboard is detached
// after that. Resetting the record drops both references and makes a second call do nothing.
void vinCoSimInfo::s_TakeDown(ShownIcon& icon)
{
    if (icon.m_pEffect)
    {
        if (fxEffectManager* effects = fxEffectManager::GetInstance())
            effects->Remove(icon.m_pEffect.Get());
        // A running effect ends at once: its end state is applied before the node goes.
        if (icon.m_pEffect->IsRunning())
            icon.m_pEffect->Stop(true);
        icon.m_pEffect->ReleaseContent();
    }
    if (icon.m_pBillboard)
        icon.m_pBillboard->DetachFromParent();
    icon = ShownIcon();
}

// With the switch off an icon already up stays. With it on, the old icon goes first, even when no
// new one can then be made.
void vinCoSimInfo::ShowIcon(const char* name, f32 size, const fxEffectPtr& effect, const char* atlas)
{
    if (!s_bSimInfoIcons)
        return;
    RemoveIcon();
    const sgNodePtr node = dbDisplayUtils::s_GetDisplayObject(GetEntity());
    if (!node)
        return;
    const f32 height = dbDisplayUtils::s_GetDisplayHeight(GetEntity());
    // A null or empty atlas path selects the default atlas.
    const char* path = atlas && *atlas ? atlas : s_szIconAtlas;
    oxRefPtr<ggBillboard> billboard = s_Hang(*node, path, size, name, P3f(0.0f, 0.0f, height));
    if (!billboard)
        return;
    m_oEventIcon.m_pBillboard = billboard;
    m_oEventIcon.m_pEffect = effect;
    // An effect from the caller is used as it is. Without one the factory makes it, and without a
    // factory the billboard is shown with no effect.
    if (!m_oEventIcon.m_pEffect)
        if (const fxGameEffectFactory* factory = fxGameEffectFactory::s_GetInstance())
            m_oEventIcon.m_pEffect =
                factory->Create(sgNodePtr(billboard.Get()), kEventIconAmplitude, kEventIconRate, kEventIconDuration);
    if (m_oEventIcon.m_pEffect)
        if (fxEffectManager* effects = fxEffectManager::GetInstance())
            effects->Add(m_oEventIcon.m_pEffect);
}

void vinCoSimInfo::RemoveIcon() { s_TakeDown(m_oEventIcon); }

void vinCoSimInfo::ShowAlertIcons(const saCoSimAlert& alerts)
{
    ClearAlertIcons();
    // Tested after the clearing, so an empty alert list or a switched-off display still removes
    // the old icons.
    if (alerts.GetAlerts().empty() || !s_bSimInfoIcons)
        return;
    ceEntity* entity = GetEntity();
    const sgNodePtr node = dbDisplayUtils::s_GetDisplayObject(entity);
    if (!node)
        return;
    // With a base position component, alert positions are taken as world positions and made
    // relative to the node. For a node at (-30, 0, -20) and an alert at (20, 0, -30), the
    // difference is (50, 0, -10), and the raise of 12.5 makes it (50, 0, 2.5). Without that
    // component the position is used unchanged and without the raise.
    const bool based = entity && entity->GetComponent(E_BASE_POSITION_TYPE) != nullptr;
    const P3f origin = based ? node->GetWorldPosition() : P3f(0.0f, 0.0f, 0.0f);
    bool unplacedShown = false;
    for (const saSimAlert& alert : alerts.GetAlerts())
    {
        P3f position;
        if (const P3f* at = alert.GetPosition())
        {
            position = *at;
            if (based)
            {
                position = position - origin;
                position.z += s_fAlertRaise;
            }
        }
        else
        {
            // Only the first alert without a position gets an icon.
            if (unplacedShown)
                continue;
            unplacedShown = true;
            position = P3f(0.0f, 0.0f, dbDisplayUtils::s_GetDisplayHeight(entity));
        }
        ShownIcon icon;
        icon.m_pBillboard = s_Hang(*node, s_szIconAtlas, s_fAlertIconSize, alert.GetName().c_str(), position);
        // One billboard that cannot be made skips only its own alert; the rest are still shown.
        if (!icon.m_pBillboard)
            continue;
        if (const fxGameEffectFactory* factory = fxGameEffectFactory::s_GetInstance())
            icon.m_pEffect = factory->Create(sgNodePtr(icon.m_pBillboard.Get()), 0.0f, 0.0f, -1.0f);
        if (icon.m_pEffect)
            if (fxEffectManager* effects = fxEffectManager::GetInstance())
                effects->Add(icon.m_pEffect);
        m_vAlertIcons.push_back(icon);
    }
}

void vinCoSimInfo::ClearAlertIcons()
{
    for (ShownIcon& icon : m_vAlertIcons)
        s_TakeDown(icon);
    m_vAlertIcons.clear();
}

bool vinCoSimInfo::OnCreate(ceEntity*, ceEntityPrototype*)
{
    // The first component created reads the switch for all later ones, until a reset clears the
    // flag.
    if (!s_bSimInfoIconsRead)
    {
        s_bSimInfoIconsRead = true;
        s_bSimInfoIcons = vinSimInfoManager::s_ReadDisplayIcons();
    }
    return true;
}

bool vinCoSimInfo::OnDestroy()
{
    RemoveIcon();
    ClearAlertIcons();
    return true;
}

void vinCoSimInfo::OnEnable(bool enable)
{
    // Only the alert icons go; the event icon stays until RemoveIcon, a new ShowIcon or
    // destruction. Enabling again does not bring the alert icons back.
    if (!enable)
        ClearAlertIcons();
}

void vinCoSimInfo::OnMessage(s32, const cmeMessage& message)
{
    if (message.GetType() != E_MESSAGE_SCRIPT_INFO)
        return;
    LuaPlus::LuaObject* table = message.GetParam<LuaPlus::LuaObject*>(0);
    if (!table || !table->IsTable())
        return;
    // The sender's own table is filled in place. Both tables are created even when there are no
    // messages, so a script finds an empty list, not nil.
    LuaPlus::LuaObject info = table->CreateTable("SimInfo");
    LuaPlus::LuaObject messages = info.CreateTable("Messages");
    // Lua lists start at 1, so message 0 goes to index 1.
    for (u32 i = 0; i < m_oMessages.GetCount(); ++i)
        messages.SetString((int)i + 1, m_oMessages.GetMessage(i).m_strId.c_str());
}

bool vinCoSimInfo::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, 0);
    if (stream.IsLoading() && IsEnabled() && save)
        save->AddUnique(this);
    return true;
}

// The s_Link functions go through this check, so a null pointer or another kind of component makes
// them do nothing.
vinCoSimInfo* vinCoSimInfo::s_Of(ceComponent* component)
{
    // Only a component of this class: the link is handed whatever the entity holds.
    return component && component->IsKindOf(E_COMPONENT_TYPE) ? dynamic_cast<vinCoSimInfo*>(component) : nullptr;
}

void vinCoSimInfo::s_LinkClear(ceComponent* simInfo)
{
    if (vinCoSimInfo* info = s_Of(simInfo))
        info->ClearMessages();
}

// True only when the message was really added: a foreign component, a null text and an id unknown
// to the catalogue all give false.
bool vinCoSimInfo::s_LinkAdd(ceComponent* simInfo, const char* message)
{
    vinCoSimInfo* info = s_Of(simInfo);
    return info && message && info->AddMessage(oxString(message));
}

// Replaces the current event icon, using ShowIcon's default effect and atlas. The caller is not
// told whether an icon appeared.
void vinCoSimInfo::s_LinkPost(ceComponent* simInfo, const char* icon, f32 size)
{
    if (vinCoSimInfo* info = s_Of(simInfo))
        info->ShowIcon(icon, size);
}
