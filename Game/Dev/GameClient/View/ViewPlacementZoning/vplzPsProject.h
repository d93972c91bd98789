#pragma once
// The PROJECT prototype section: binds a project (an entity whose elements the
// player lays out one after the other) to the scripts. It names a Lua global
// table whose functions are called when the project or one of its elements is
// opened or closed and when the project is validated, and holds the Lua texts
// queued at the same moments.
#include <memory>

#include "cePrototypeSection.h"
#include "oxString.h"

class ceEntity;
class vplzProjectState;
namespace LuaPlus
{
class LuaObject;
}

class vplzPsProject : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(vplzPsProject)

public:
    static constexpr const char* s_szPoolName = "PROJECT";
    enum : s32
    {
        E_SECTION_TYPE = 23, // PROJECT
        E_CHUNK_VERSION = 2,
    };

    vplzPsProject();
    ~vplzPsProject() override;

    bool Create(oxXML*, oxXMLElement*) override { return true; }
    bool Destroy() override { return true; }
    // Chunk version 2: name, element open, element close and validation texts;
    // from version 1 the open and close texts; in version 2 the table name.
    bool Serialize(oxStreamIO& stream) override;

    // The hooks queue their text, then call the table's function under a
    // protected call, the entity given as its handle; false when no function ran
    // or the script failed.
    bool OnOpen(ceEntity* project);
    // Queues the close text only: no table function is called.
    void OnClose();
    bool OnElementOpen(ceEntity* element);
    bool OnElementClose(const vplzProjectState& state, bool flag);
    // Without a table name the record is marked valid (true); otherwise the
    // table's answer replaces the record's feedbacks and validity, and a
    // validation that fails leaves the record invalid.
    bool OnProjectValidation(vplzProjectState& state);

    const oxString& GetName() const { return m_sName; }
    void SetName(const oxString& name);
    const oxString& GetTableName() const { return m_sTableName; }
    // The global of that name taken as the table object, then the name copied.
    void SetTableName(const oxString& name);
    const LuaPlus::LuaObject* GetTable() const { return m_pTable.get(); }

    // A Lua name: a letter or '_', then letters, digits or '_', and no keyword.
    static bool s_IsPlainLuaName(const char* name);

    oxString m_sName;
    oxString m_sElementOpenText;
    oxString m_sElementCloseText;
    oxString m_sValidationText;
    oxString m_sTableName;
    oxString m_sOpenText;
    oxString m_sCloseText;

private:
    // The table object dropped, unreleased, when its Lua state is not the
    // script manager's any more.
    void ForgetStaleTable();
    // The text queued to the script manager when it is not empty.
    static void Queue(const oxString& text);
    // The table's function of that name called with the state's table built from
    // the record (and the flag when asked), or with the entity; false when no
    // function ran.
    bool CallWithEntity(const char* function, ceEntity* entity) const;
    bool CallWithState(const char* function, const vplzProjectState& state, const bool* flag,
                       vplzProjectState* readBack) const;

    std::unique_ptr<LuaPlus::LuaObject> m_pTable;
};
