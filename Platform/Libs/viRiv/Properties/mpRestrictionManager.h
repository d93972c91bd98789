#pragma once
// Keeper of value restrictions: creates them by kind name and holds the
// restriction registered for each property path, which a node hands to a
// variable attached under that path (mpProperty::SetVariable).
// Owned by the property manager when it is created with restriction support;
// s_GetInstance is null otherwise, and then no restriction is applied by path.
// The restriction kinds themselves and the file and folder listings build on
// this class.
#include "mpBaseRestriction.h"
#include "oxTypes.h"

class mpBaseVariable;
class mpProperty;
#include "oxString.h"
class oxVString;

class mpRestrictionManager
{
public:
    // A new restriction of one kind, with empty data.
    typedef mpRestrictionPtr (*Creator)();

    mpRestrictionManager();
    ~mpRestrictionManager();
    mpRestrictionManager(const mpRestrictionManager&) = delete;
    mpRestrictionManager& operator=(const mpRestrictionManager&) = delete;

    // The global restriction manager (set by the property manager); may be null.
    static mpRestrictionManager* s_GetInstance() { return ms_pInstance; }
    static void s_SetInstance(mpRestrictionManager* manager) { ms_pInstance = manager; }

    // Kind names compare without regard to case; a second registration replaces the creator.
    void RegisterCreator(const char* kindName, Creator creator);
    u32 GetCreatorCount() const;
    // Empty when the kind is not registered.
    mpRestrictionPtr CreateRestriction(const char* kindName) const;

    // Stores restriction at the path (replacing one there); a path that does not split
    // is ignored.
    void AddRestriction(const oxVString& path, const mpRestrictionPtr& restriction);
    void AddRestriction(const char* path, const mpRestrictionPtr& restriction);
    // The restriction stored at the path; empty when none.
    mpRestrictionPtr FindRestriction(const oxVString& path) const;
    mpRestrictionPtr FindRestriction(const char* path) const;
    // Gives the restriction of the path to variable when it applies to the variable's
    // value type (element type for vectors); false, variable unchanged, otherwise.
    bool ApplyRestriction(const oxVString& path, mpBaseVariable* variable) const;
    // The same for the path of node (names from below its root), without building it.
    bool ApplyRestriction(const mpProperty& node, mpBaseVariable* variable) const;

    // A new File restriction sharing the listing record of its folder and patterns
    // ("sg", ".sg" and "*.sg" are one pattern). The second form splits patterns on ';'.
    mpRestrictionPtr GetFileRestriction(const oxString& folder, const oxVString& patterns);
    mpRestrictionPtr GetFileRestriction(const oxString& folder, const char* patterns);
    // A new Directory restriction sharing the folder's listing record.
    mpRestrictionPtr GetDirectoryRestriction(const oxString& folder);
    // List the folder into its shared record (asserts when nobody asked for that record).
    void RefreshFileRestriction(const oxString& folder, const oxVString& patterns);
    void RefreshDirectoryRestriction(const oxString& folder);
    // Every record must be listed again.
    void ResetListings();

private:
    struct Impl;
    Impl* m_pImpl;

    static mpRestrictionManager* ms_pInstance;
};
