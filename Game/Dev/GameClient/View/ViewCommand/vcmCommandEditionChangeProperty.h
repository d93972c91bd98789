#pragma once
// Changes one property of every selected element, undoably. Set up with a
// property path and a value text, it keeps the selection it found and each
// entity's value before the change; doing it writes the new value into every
// entity, undoing it writes each entity's own old value back.
#include <vector>

#include "oxString.h"
#include "oxVector.h"
#include "vcmCommandEdition.h"

class ceEntity;
class mpBaseVariable;

class vcmCommandEditionChangeProperty : public vcmCommandEdition
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandEditionChangeProperty)

public:
    explicit vcmCommandEditionChangeProperty(ccmCommandDesc* desc, bool record = true);
    ~vcmCommandEditionChangeProperty() override;
    ccmCommand* Clone() override;
    // first: the property path ("/"-separated); second: the new value as text
    // (both empty when absent). Takes the cursor's selection and reads every
    // entity's current value into its slot. An entity none of whose components
    // has the path is left alone; a read-only property is refused for that
    // entity with one Error. Always true.
    bool Init(const oxString* first, const oxString* second) override;
    vcmCommandEdition* Duplicate() override;
    bool Do() override;
    bool Undo() override;

    const oxString& GetPath() const { return m_strPath; }
    const oxString& GetValue() const { return m_strValue; }
    const oxVString& GetOldValues() const { return m_vOldValues; }
    const oxVector<ceEntity*>& GetSelection() const { return m_vSelection; }

    // The variable at the path of the first component of the entity that has
    // one, bound to that component; null when none has it.
    static mpBaseVariable* s_FindVariable(ceEntity* entity, const char* path);
    // The variable's value as text into out; false (out empty) without one.
    static bool ReadProperty(ceEntity* entity, const char* path, oxString& out);
    // The text into the variable; false without one or when it refuses the text.
    static bool WriteProperty(ceEntity* entity, const char* path, const oxString& text);

private:
    // Writes the new value (undo false) or each old one into the entities that take it.
    void WriteAll(bool undo);

    oxString m_strPath;
    oxString m_strValue;
    oxVString m_vOldValues;
    oxVector<ceEntity*> m_vSelection;
    // Per entity: its value may be written (found and not read-only).
    std::vector<bool> m_vWritable;
    bool m_bCaptured = false; // made by Init (a replayed record carries no entities)
};
