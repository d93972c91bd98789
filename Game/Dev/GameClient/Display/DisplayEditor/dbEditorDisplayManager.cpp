// The editor display manager; named for DisplayBase, kept with the editor objects it drives (see
// the header).
#include "dbEditorDisplayManager.h"

#include <boost/signals2/connection.hpp>

#include "cbXMLBank.h"
#include "ceEntity.h"
#include "dbCoEditorDisplay.h"
#include "deObjectBaseCollection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "oxXML.h"
#include "sbGridManager.h"
#include "sbPropertyXML.h"
#include "sbSimManager.h"
#include "sltCoEditableData.h"

MP_IMPLEMENT_PROPERTY_SET(dbEditorDisplayParam)

namespace
{
// ReadParams checks value names against this list, and s_FillPropertySet binds the same four names
// to members. Keep the two in step: a name registered there but absent here would be logged as
// unknown and make ReadParams return false.
constexpr const char* kEditorParamKeys[] = {"DisplayType", "DisplayName", "DisplaySize", "DisplayColor"};

bool dbEditorTextEquals(const oxString& value, const char* text)
{
    return oxStringUtil::EqualsNoCase(value.c_str(), text ? text : "");
}
} // namespace

void dbEditorDisplayParam::s_FillPropertySet(mpPropertySet<dbEditorDisplayParam>& set)
{
    set.AddVariable("DisplayType", &dbEditorDisplayParam::m_strDisplayType, 0, "");
    set.AddVariable("DisplayName", &dbEditorDisplayParam::m_strDisplayName, 0, "");
    set.AddVariable("DisplaySize", &dbEditorDisplayParam::m_DisplaySize, 0, "");
    set.AddVariable("DisplayColor", &dbEditorDisplayParam::m_DisplayColor, 0, "");
}

// Defined here so that the header needs no boost include. The unique_ptr to it needs the complete
// type when it is destroyed, which is why the manager's destructor must stay in this file, below
// this definition.
struct dbEditorDisplayManager::MoveConnection
{
    boost::signals2::scoped_connection m_Moves;
};

// Only the address of the slot is stored, so the simulation manager may be put there after
// construction. The slot itself must still exist when Ignite dereferences it.
dbEditorDisplayManager::dbEditorDisplayManager(sbSimManager* const* simSlot)
    : m_ppSimManager(simSlot)
    , m_pMoveConnection(std::make_unique<MoveConnection>())
{
    m_sName = "dbEditorDisplayManager";
}

dbEditorDisplayManager::~dbEditorDisplayManager()
{
    // The connected lambda captures a raw this, so the connection is cut before anything else is
    // torn down.
    m_pMoveConnection->m_Moves.disconnect();
    ClearParams();
}

bool dbEditorDisplayManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    // The connection is kept so that a grid manager outliving this manager never calls it.
    m_pMoveConnection->m_Moves.disconnect();
    sbGridManager* grid = nullptr;
    // Both the slot and the pointer in it may be null. The grid is then looked up globally, and
    // without any grid the manager still ignites but receives no moves.
    if (m_ppSimManager && *m_ppSimManager)
        grid = (*m_ppSimManager)->GetGridManager();
    if (!grid)
        grid = sbGridManager::s_FindInstance();
    if (grid)
        m_pMoveConnection->m_Moves = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    // ReadParams appends, so a second Ignite without this clear would hold each set twice. The
    // result of the load is not passed on: Ignite reports only what the base returned.
    ClearParams();
    LoadParams(s_szConfigFile);
    return result;
}

bool dbEditorDisplayManager::Stop()
{
    ClearParams();
    m_pMoveConnection->m_Moves.disconnect();
    return ceComponentManager::Stop();
}

void dbEditorDisplayManager::ClearParams()
{
    // The vector owns its sets. Pointers obtained from FindDisplayParam or GetParams dangle after
    // this, which happens at Stop, at each Ignite and at destruction.
    for (dbEditorDisplayParam* param : m_vpParams)
        OX_DELETE(param);
    m_vpParams.clear();
}

bool dbEditorDisplayManager::LoadParams(const char* path)
{
    if (cbXMLBank::s_HasInstance())
    {
        const oxXMLPtr document = cbXMLBank::s_GetInstance()->GetXML(path, true);
        // False stands both for a document that did not load and for one whose entries logged an
        // error; in the second case the sets are filled all the same.
        return document && ReadParams(document.get());
    }
    oxXML document;
    return document.LoadFromFile(path) && ReadParams(&document);
}

bool dbEditorDisplayManager::ReadParams(const oxXMLElement* tree)
{
    if (!tree)
        return false;
    mpPropertySet<dbEditorDisplayParam>* set = sbGetClassPropertySet<dbEditorDisplayParam>();
    if (!set)
        return false;
    bool clean = true;
    for (const oxXMLElement* node = tree->GetFirstChild(); node; node = node->GetNextSibling())
    {
        if (!oxStringUtil::EqualsNoCase(node->GetName(), "DISPLAYPARAMS"))
            continue;
        for (const oxXMLElement* value = node->GetFirstChild(); value; value = value->GetNextSibling())
        {
            bool known = false;
            // An unknown name only costs the clean result. The remaining values and nodes are
            // still read.
            for (const char* key : kEditorParamKeys)
                known = known || oxStringUtil::EqualsNoCase(value->GetName(), key);
            if (!known)
            {
                OX_ERROR("DISPLAY", "[dbEditorDisplayManager] %s: unknown value '%s' in DISPLAYPARAMS", s_szConfigFile,
                         value->GetName());
                clean = false;
            }
        }
        dbEditorDisplayParam* param = OX_NEW(2) dbEditorDisplayParam();
        if (!sbReadPropertiesXML(set->GetRoot(), param, node, false))
        {
            OX_ERROR("DISPLAY", "[dbEditorDisplayManager] %s: a DISPLAYPARAMS value does not read (default kept)",
                     s_szConfigFile);
            clean = false;
        }
        // Pushed even when a value failed to read, so a faulty entry is still found by type and
        // name, with size 1, 1, 1 or a zero colour where nothing was read.
        m_vpParams.push_back(param);
    }
    return clean;
}

const dbEditorDisplayParam* dbEditorDisplayManager::FindDisplayParam(const char* type, const char* name) const
{
    // With duplicate type and name pairs the earliest entry wins; later ones are reachable only
    // through GetParams.
    for (const dbEditorDisplayParam* param : m_vpParams)
        if (dbEditorTextEquals(param->m_strDisplayType, type) && dbEditorTextEquals(param->m_strDisplayName, name))
            return param;
    return nullptr;
}

void dbEditorDisplayManager::OnEntityMoved(ceEntity* entity, const sbMoveContext&)
{
    if (!entity)
        return;
    if (auto* display = dynamic_cast<dbCoEditorDisplay*>(entity->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE)))
        display->UpdateTransform();
}

deObjectBase* dbEditorDisplayManager::CreateDisplayObject(ceEntity* entity)
{
    deObjectBaseCollection* collection = deObjectBaseCollection::s_Find();
    return collection && entity ? collection->CreateForEntity(entity) : nullptr;
}

void dbEditorDisplayManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    auto* data =
        entity ? dynamic_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE)) : nullptr;
    // This runs for whatever component is added, so the pointer comparison limits the work to the
    // moment the editable data itself arrives, not a later component on the same entity.
    if (data && data == component)
    {
        // Sub-entities are enabled before the displays are told about the data. Those already
        // enabled are skipped, so Enable is not called on them twice.
        for (ceComponent* sub : data->GetSubEntityComponents())
            if (ceEntity* subEntity = sub ? sub->GetEntity() : nullptr; subEntity && !subEntity->IsEnabled())
                subEntity->Enable();
        for (ceComponent* listed : data->GetDisplayComponents())
            if (auto* display = dynamic_cast<dbCoEditorDisplay*>(listed))
                display->OnEditableDataAdded(data);
    }
    ceComponentManager::OnComponentAdded(entity, component);
}

void dbEditorDisplayManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    auto* data =
        entity ? dynamic_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE)) : nullptr;
    if (data && data == component)
    {
        // Mirrors OnComponentAdded in the same order, sub-entities first and displays second, but
        // Disable is called without looking at the current state.
        for (ceComponent* sub : data->GetSubEntityComponents())
            if (ceEntity* subEntity = sub ? sub->GetEntity() : nullptr)
                subEntity->Disable();
        for (ceComponent* listed : data->GetDisplayComponents())
            if (auto* display = dynamic_cast<dbCoEditorDisplay*>(listed))
                display->OnEditableDataRemoved(data);
    }
    ceComponentManager::OnComponentRemoved(entity, component);
}
