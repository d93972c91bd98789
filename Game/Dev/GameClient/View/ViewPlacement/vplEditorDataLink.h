#pragma once
// What the editor element tool asks of the building editor's editable data (the
// editable data manager of gc_editor, reached through vbViewLinks).
class sltCoEditableLayout;

class vplEditorDataLink
{
public:
    virtual ~vplEditorDataLink() = default;
    // The layout at the root of the edited prototype's tree; null while there is none.
    virtual sltCoEditableLayout* GetRootLayout() = 0;
};
