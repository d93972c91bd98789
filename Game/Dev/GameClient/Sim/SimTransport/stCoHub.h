#pragma once
// The hub component: an entity a building brings along, to which nearby
// buildings whose plugs reach no road are attached. It knows the plugs it
// serves and the hubs it is linked with.
#include "ceComponent.h"
#include "oxVector.h"

class ceEntity;
class stConnectorBase;
class stConnectorPlug;

class stCoHub : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 82, // STCOHUB
    };
    static constexpr u16 E_CHUNK_VERSION = 2;
    // The tag hubs are registered under in a save: "THUB".
    static constexpr u32 E_SAVE_TAG = 0x42554854u;

    stCoHub();
    ~stCoHub() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    void PostLoad(cbSave* save) override;
    // Linked hubs, owner connector and owner entity; the plugs come back by
    // attaching them again. False (logged) for a chunk that cannot be right.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Adds the plug when absent; the plug's hub becomes this hub.
    void AddPlug(stConnectorPlug* plug);
    // Removes the plug when listed; the plug's hub becomes null.
    void RemovePlug(stConnectorPlug* plug);
    // Clears the hub of every listed plug pointing here, then empties the list.
    void ClearPlugs();
    // One direction only.
    void LinkHub(stCoHub* hub);
    void UnlinkHub(stCoHub* hub);
    // Removes this hub from every linked hub's list, then empties its own.
    void UnlinkAll();

    const oxVector<stConnectorPlug*>& GetPlugs() const { return m_vpPlug; }
    const oxVector<stCoHub*>& GetLinkedHubs() const { return m_vpLinkedHub; }
    stConnectorBase* GetOwnerConnector() const { return m_pOwnerConnector; }
    void SetOwnerConnector(stConnectorBase* connector) { m_pOwnerConnector = connector; }
    bool IsPreview() const { return m_bPreview; }
    void SetPreview(bool preview) { m_bPreview = preview; }
    ceEntity* GetOwnerEntity() const { return m_pOwnerEntity; }
    void SetOwnerEntity(ceEntity* entity) { m_pOwnerEntity = entity; }

private:
    oxVector<stConnectorPlug*> m_vpPlug;
    oxVector<stCoHub*> m_vpLinkedHub;
    stConnectorBase* m_pOwnerConnector = nullptr;
    bool m_bPreview = true;
    ceEntity* m_pOwnerEntity = nullptr;
};
