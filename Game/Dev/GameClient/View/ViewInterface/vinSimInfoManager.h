#pragma once
// The view's sim-info manager: the catalogue of message prototypes read from
// "Data/Config/MessagesInfo.xml", looked up by upper-case message id; the live
// sim-info components; every frame the alerts that changed in the simulation
// reach the sim-info components of their entities; and the buildings that carry
// an "unplugged" alert show a small box on each of their plugs joined to nothing.
#include <boost/signals2/connection.hpp>

#include <map>
#include <string>

#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mpColor.h"
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class cglTimeDesc;
class oxXMLElement;
class saCoSimAlert;
class stConnectorPlug;
class vinCoSimInfo;

// One message prototype of the catalogue. Its class property set ("CategoryID", "TypeID",
// "DurationInSteps", "DefaultPriority", "Comment") is read-only: messages reach it through a
// pointer and never change the catalogue.
struct vinSimInfoMessageProto
{
    MP_DECLARE_PROPERTY_SET(vinSimInfoMessageProto)
public:
    oxString m_strCategoryId;
    oxString m_strTypeId;
    s32 m_iPriority = 0;
    s32 m_iDuration = 0;
    oxString m_strComment;
};

class vinSimInfoManager : public ceComponentManager, public cmManagerInstance<vinSimInfoManager>
{
public:
    static constexpr const char* s_szInstanceName = "vinSimInfoManager";
    static constexpr const char* s_szInstanceModule = "vinSimInfoManager";
    static constexpr const char* s_szCatalogue = "Data/Config/MessagesInfo.xml";

    // The class property set: "SimInfoManager/ActivateRender" (the display text
    // flag) and "SimInfoManager/UpdateCounter".
    CM_DECLARE_MANAGER_PROPERTIES(vinSimInfoManager)

    vinSimInfoManager();
    ~vinSimInfoManager() override;

    // The settings read at Ignite ("Render/SimInfo/...").
    static cbSettingTable s_GetSettings();
    // "Render/SimInfo/DisplayIcons" (true without settings or when it does not read).
    static bool s_ReadDisplayIcons();

    // The base's; the per-frame alert update joins the first update signal; the
    // settings; the catalogue, a damaged one reported ("Corrupted file <path>")
    // and what was read before the damage kept.
    bool Ignite(const cmIgniteContext& context) override;
    // Leaves the update signal.
    bool Stop() override;
    // An empty chunk of version 0.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    // With false: the component, unplugged and plug lists are emptied.
    bool Reset(s32 flag) override;
    // Components of the sim-info pool's own type.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Reads the catalogue file (through the XML bank when there is one).
    bool LoadCatalogue(const char* path);
    // The "messagelist" element's "message" children, in order; false at the first
    // one that lacks one of its six elements or whose priority or duration is not an
    // integer (those read before stay).
    bool ReadCatalogue(const oxXMLElement* root);
    // Exact look-up (ids are kept in upper case); null when absent.
    const vinSimInfoMessageProto* GetMessageProto(const char* id) const;
    u32 GetNbMessageProtos() const { return (u32)m_oProtos.size(); }
    const oxVector<vinCoSimInfo*>& GetComponents() const { return m_vpComponents; }

    // The frame's work: each alert component that changed updates the sim-info
    // component of its entity and the unplugged list; the changed list is emptied.
    void Update(const cglTimeDesc& timeDesc);
    // The unplugged list follows the entity of the component (null: nothing).
    void TestUnplugged(vinCoSimInfo* info);
    // The interface's render step, only while plugs are drawn: drops the entries
    // that went null or whose entity is no longer valid, collects the free plugs of
    // the others and asks the terraform display for one box on each.
    void Render();

    // The alert names ("Render/SimInfo/UnpluggedPlugs/Alerts" split at ';').
    void SetUnpluggedAlerts(const char* names);
    const oxVector<oxFixedString>& GetUnpluggedAlerts() const { return m_vUnpluggedAlerts; }
    const oxVector<vinCoSimInfo*>& GetUnplugged() const { return m_vpUnplugged; }
    const oxVector<stConnectorPlug*>& GetUnpluggedPlugs() const { return m_vpUnpluggedPlugs; }
    void SetRenderPlugs(bool render) { m_bRenderPlugs = render; }
    bool GetRenderPlugs() const { return m_bRenderPlugs; }
    f32 GetPlugSize() const { return m_fPlugSize; }
    const mgColor& GetPlugColor() const { return m_PlugColor; }
    bool GetDisplayText() const { return m_bDisplayText; }
    u32 GetUpdateCounter() const { return m_uUpdateCounter; }

private:
    void ReadSettings();
    bool IsUnplugged(const saCoSimAlert* alerts) const;

    std::map<std::string, vinSimInfoMessageProto> m_oProtos;
    u32 m_uUpdateCounter = 0;
    bool m_bDisplayText = true;
    oxVector<vinCoSimInfo*> m_vpComponents;
    oxVector<stConnectorPlug*> m_vpUnpluggedPlugs;
    oxVector<vinCoSimInfo*> m_vpUnplugged;
    oxVector<oxFixedString> m_vUnpluggedAlerts;
    mgColor m_PlugColor{255, 0, 0, 150};
    f32 m_fPlugSize = 4.5f;
    bool m_bRenderPlugs = false;
    boost::signals2::connection m_UpdateConnection;
};
