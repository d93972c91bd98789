#pragma once
// Groups the selected elements into one new group element, or splits the
// selected groups into their elements, undoably. The entities it makes are
// made disabled; doing it enables the added ones and disables the removed
// ones (the selection becomes the added), undoing it the opposite (the
// selection becomes the removed), so undo and redo can alternate.
#include "oxEnumText.h"
#include "oxString.h"
#include "oxVector.h"
#include "vcmCommandEdition.h"

OX_ENUM(vcmECommandEditionGroupType, vcmECommandEditionGroupType_GROUP = 0, vcmECommandEditionGroupType_MERGE,
        vcmECommandEditionGroupType_UNGROUP)

class ceEntity;

class vcmCommandEditionGroup : public vcmCommandEdition
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandEditionGroup)

public:
    // The group class used when the command names none.
    static constexpr const char* s_szDefaultPrototype = "data/design/editor/group.class";

    explicit vcmCommandEditionGroup(ccmCommandDesc* desc, bool record = true);
    ~vcmCommandEditionGroup() override;
    ccmCommand* Clone() override;
    // first: the action (a value name without the prefix, any case, or a number;
    // absent or unreadable: GROUP); second: the group class file (absent or empty:
    // the default), which must be a design file below "data/design/" without "..".
    // GROUP makes the group element from the class file and puts a copy of every
    // selected element's layout entry into the group's layout; it fails (with an
    // Error, leaving no entity) for a refused or unreadable file or an empty
    // selection. UNGROUP makes one element per entry of every selected group.
    // MERGE, and any other number, succeeds with nothing to do.
    bool Init(const oxString* first, const oxString* second) override;
    vcmCommandEdition* Duplicate() override;
    bool Do() override;
    bool Undo() override;

    s32 GetAction() const { return m_eAction; }
    const oxString& GetPrototypeFile() const { return m_strPrototype; }
    const oxVector<ceEntity*>& GetAdded() const { return m_vAdded; }
    const oxVector<ceEntity*>& GetRemoved() const { return m_vRemoved; }

private:
    bool InitGroup(const oxVector<ceEntity*>& selection);
    void InitUngroup(const oxVector<ceEntity*>& selection);

    s32 m_eAction = vcmECommandEditionGroupType_GROUP;
    oxString m_strPrototype;
    bool m_bCaptured = false; // made by Init (a replayed record carries no entities)
    oxVector<ceEntity*> m_vAdded;
    oxVector<ceEntity*> m_vRemoved;
};
