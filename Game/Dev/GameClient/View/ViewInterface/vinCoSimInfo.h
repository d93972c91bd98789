#pragma once
// The sim-info component: an entity's voice towards the player. It keeps the entity's
// interface messages (those the sim-info manager's catalogue defines, at most ten, highest
// priority first) and shows icons over the entity: one short-lived event icon and one alert
// icon per alert of its sim-alert component, camera-facing billboards of the interface icon
// atlas hung under the entity's display node and moved by game effects.
#include <vector>

#include "ceComponent.h"
#include "fxEffect.h"
#include "vinMessageCollection.h"

class ggBillboard;
class mpProperty;
class saCoSimAlert;
class sgNode;

class vinCoSimInfo : public ceComponent
{
    MP_DECLARE_PROPERTY_SET(vinCoSimInfo)

public:
    enum : s32
    {
        E_COMPONENT_TYPE = 11,     // VINCOSIMINFO
        E_BASE_POSITION_TYPE = 26, // SBCOBASEPOSITION, or a type derived from it
        E_MESSAGE_SCRIPT_INFO = 13,
    };
    static constexpr const char* s_szIconAtlas = "Data/Interface/Icons/icon_atlas.xml";
    static constexpr f32 s_fAlertIconSize = 30.0f;
    // How far a positioned alert's icon stands above the alert's position.
    static constexpr f32 s_fAlertRaise = 12.5f;

    // One icon shown: the billboard under the display node and the effect that moves it (null
    // when no effect could be made; the billboard is still taken down with the icon).
    struct ShownIcon
    {
        fxEffectPtr m_pEffect;
        oxRefPtr<ggBillboard> m_pBillboard;
    };

    vinCoSimInfo();
    ~vinCoSimInfo() override;

    // False (nothing changes, nothing logged) for an id the catalogue does not hold (exact
    // case) or without a sim-info manager; else the message, with its prototype's default
    // priority (a negative one as 0), goes to the collection.
    bool AddMessage(const oxString& id);
    void ClearMessages() { m_oMessages.Clear(); }
    // The messages become those of the entity's alerts that the catalogue defines, each
    // alert name looked up in upper case.
    void UpdateFromAlerts(const saCoSimAlert& alerts);
    const vinMessageCollection& GetMessages() const { return m_oMessages; }
    vinMessageCollection& GetMessages() { return m_oMessages; }

    // The event icon: the element of the atlas (the default atlas when null or empty) at the
    // size, at the display height over the node, moved by the effect given or by a bob of
    // amplitude 12.5 and rate 1 that ends after 2. Nothing while the icon switch is off; the
    // previous event icon goes first, even when no new one can be shown.
    void ShowIcon(const char* name, f32 size, const fxEffectPtr& effect = fxEffectPtr(), const char* atlas = nullptr);
    void RemoveIcon();
    // One icon per alert with a position (relative to the display node and raised by 12.5
    // when the entity has a base position component) and one for the first alert without
    // one, at the display height. The earlier alert icons go first.
    void ShowAlertIcons(const saCoSimAlert& alerts);
    void ClearAlertIcons();
    const ShownIcon& GetEventIcon() const { return m_oEventIcon; }
    const std::vector<ShownIcon>& GetAlertIcons() const { return m_vAlertIcons; }

    // The icon switch ("Render/SimInfo/DisplayIcons") is read on the first call in the process.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Both kinds of icons go.
    bool OnDestroy() override;
    // Disabled: the alert icons go, the event icon stays.
    void OnEnable(bool enable) override;
    // Message 13 with a Lua table: the table gets "SimInfo" = {"Messages" = the messages'
    // localisation keys from index 1, in stored order}.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // An empty chunk; a loaded, enabled component is listed once with the save.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The messages under "SimInfo/Messages" ("Message1" to "Message10" and "NbMessages"); null
    // for a path the set does not hold.
    mpProperty* GetProperty(const char* path);

    static bool s_IsDisplayingIcons();
    // For tests: the switch as if read, or (with reset) to be read again by the next OnCreate.
    static void s_SetDisplayingIcons(bool on, bool reset = false);

    // The sim-info link entries (sbSimLinks) this component answers.
    static void s_LinkClear(ceComponent* simInfo);
    static bool s_LinkAdd(ceComponent* simInfo, const char* message);
    static void s_LinkPost(ceComponent* simInfo, const char* icon, f32 size);

private:
    static vinCoSimInfo* s_Of(ceComponent* component);
    static void s_TakeDown(ShownIcon& icon);
    // A 3D billboard of the atlas's element at the position under the node; null without a
    // billboard manager or when the atlas's renderer cannot be had.
    static oxRefPtr<ggBillboard> s_Hang(sgNode& node, const char* atlas, f32 size, const char* name,
                                        const P3f& position);

    vinMessageCollection m_oMessages;
    ShownIcon m_oEventIcon;
    std::vector<ShownIcon> m_vAlertIcons;
};
