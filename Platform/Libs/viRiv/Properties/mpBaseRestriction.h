#pragma once
// Abstract value restriction shared by the variables that hold it.
// A variable asks Check before it stores a value, then Correct when Check
// refused; Correct may change the value in place (a limit clamps it).
// Only what the variables need is declared here: the kinds, their file forms
// and the restriction manager build on this base.
#include <boost/shared_ptr.hpp>

#include "mpValueTypes.h"
#include "oxTypes.h"

class oxXMLElement;

class mpBaseRestriction
{
public:
    virtual ~mpBaseRestriction() = default;

    // Type number of the value type the restriction applies to (element type for vectors).
    virtual s32 GetFullType() const = 0;
    virtual s32 GetKind() const = 0;
    virtual const char* GetName() const = 0;

    // Attributes of the variable's element: mode 3 writes "Restriction" (the kind name) and
    // the kind's own data, mode 1 reads the kind's data; other modes do nothing. False when
    // data the kind requires is missing.
    virtual bool SerializeXML(oxXMLElement* element, s32 mode);
    // Whether an editor may take a typed text as it stands (every kind but Enum).
    virtual bool AcceptsFreeText(const void* value, const void* editor) const { return true; }

    // value points to a value of the restricted type.
    virtual bool Check(const void* value) = 0;
    // May change the value so that it becomes acceptable; true when it may be stored as left.
    virtual bool Correct(void* value) { return false; }
};

typedef boost::shared_ptr<mpBaseRestriction> mpRestrictionPtr;

// Typed layer: fixes the type number from the value type.
template <class T>
class mpRestriction : public mpBaseRestriction
{
public:
    s32 GetFullType() const override { return mpGetBindedNumber((const T*)nullptr); }

    // The file-name restriction an editor offers files by: the restriction manager's, sharing
    // the listing of that start folder and ';'-separated patterns (none: "*.*"). Empty when
    // there is no restriction manager. Only the text type has it.
    static mpRestrictionPtr MakeFileFilter(const oxString& folder, const char* patterns);
};
