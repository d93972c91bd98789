#pragma once
// The editor display manager: what the building and layout editors draw over their scene.
// It reads the marker size and colour of every kind of editor object from "Data/Config/Editor.cfg",
// keeps the editor display components in step with their entities' moves, and enables or disables
// the entities an editable data brings along when that data arrives at or leaves its entity.
// Named for DisplayBase, it stands with the editor objects and their display component it drives.
#include <memory>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxVector.h"

class ceEntity;
class deObjectBase;
class oxXMLElement;
class sbSimManager;
struct sbMoveContext;

// One DISPLAYPARAMS entry of the editor configuration.
class dbEditorDisplayParam
{
    MP_DECLARE_PROPERTY_SET(dbEditorDisplayParam)

public:
    oxString m_strDisplayType;
    oxString m_strDisplayName;
    P3f m_DisplaySize{1.0f, 1.0f, 1.0f};
    mgColor m_DisplayColor{0, 0, 0, 0};
};

class dbEditorDisplayManager : public ceComponentManager, public cmManagerInstance<dbEditorDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbEditorDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr const char* s_szConfigFile = "Data/Config/Editor.cfg";

    // simSlot: where the display manager keeps its simulation manager, read at Ignite.
    explicit dbEditorDisplayManager(sbSimManager* const* simSlot = nullptr);
    ~dbEditorDisplayManager() override;

    // The move handler connected to the grid manager, then the configuration read.
    bool Ignite(const cmIgniteContext& context) override;
    // The parameter sets destroyed, the move handler disconnected, then the base.
    bool Stop() override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The first set, in file order, of that type and name (both without case); null when none.
    const dbEditorDisplayParam* FindDisplayParam(const char* type, const char* name) const;
    // The entity's editor display component moves its display object to the entity's editor
    // position; entities without one are left alone.
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& move);
    // The editor object of the entity, made by the editor object collection; null when it has none.
    deObjectBase* CreateDisplayObject(ceEntity* entity);

    // Appends a set for every top-level DISPLAYPARAMS node of the tree (name without case).
    // Unknown values are logged and skipped; a value that does not read keeps its default and is
    // logged. False when something was logged.
    bool ReadParams(const oxXMLElement* tree);
    // Reads the file through the XML bank (the file layer without one); nothing when it yields no tree.
    bool LoadParams(const char* path);
    void ClearParams();
    const oxVector<dbEditorDisplayParam*>& GetParams() const { return m_vpParams; }

private:
    struct MoveConnection;

    sbSimManager* const* m_ppSimManager = nullptr;
    oxVector<dbEditorDisplayParam*> m_vpParams;
    std::unique_ptr<MoveConnection> m_pMoveConnection;
};
