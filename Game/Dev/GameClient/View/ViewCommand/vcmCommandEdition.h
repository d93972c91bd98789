#pragma once
// Base of the undoable editor commands. A command made to act for the user
// (record flag set) leaves a copy of itself in the edition history when it
// runs; running that copy with "Undo" set reverts the change, without it
// does the change again.
#include "vcmCommandBase.h"

class vcmCommandEdition : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandEdition)

public:
    vcmCommandEdition(ccmCommandDesc* desc, bool record);
    ~vcmCommandEdition() override;

    bool Execute() override;
    // Sets the record flag; concrete classes call it first.
    bool Init(const oxString* first, const oxString* second) override;

    // A new command of the same class with the state to repeat or revert this one.
    virtual vcmCommandEdition* Duplicate() = 0;
    virtual bool Do() = 0;
    virtual bool Undo() = 0;
    // The name its type descriptor holds.
    virtual const char* GetTypeName() const;
    // The name the edition history shows: the type name unless a class says otherwise.
    virtual const char* GetLabel() const { return GetTypeName(); }

    bool IsUndo() const { return m_bUndo; }
    void SetUndo(bool undo) { m_bUndo = undo; }
    bool IsRecord() const { return m_bRecord; }
    void SetRecord(bool record) { m_bRecord = record; }

protected:
    // Copies the base fields and both flags (for Duplicate).
    void CopyEditionFields(const vcmCommandEdition& source);

    bool m_bUndo = false;
    bool m_bRecord;
};
