#pragma once
// Converters rewrite the entries of a layout definition in bulk, one action of
// a conversion file each: the move-and-replace converter shifts matching
// entries away from the line y = 0, stretches them and swaps their prototype or
// linear model; the delete converter takes matching entries out. Both descend
// into the definitions of sub-layout entries first.
#include "oxString.h"
#include "oxVector.h"
#include "sltLayoutTypes.h"
#include "strTrackTypes.h"

class oxXMLElement;
class sltLayoutDefinition;
class sltLayoutEntry;

class sltLayoutConverter
{
    STR_DECLARE_PROPERTY_SET(sltLayoutConverter)
public:
    sltLayoutConverter() = default;
    sltLayoutConverter(const sltLayoutConverter&) = delete;
    sltLayoutConverter& operator=(const sltLayoutConverter&) = delete;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sltLayoutConverter() = default;
    virtual void GetConverterType(sltELayoutConverter& out) const = 0;
    // True when the entry is not to be converted: here, when its kind is not Type.
    virtual bool Rejects(const sltLayoutEntry* entry) const;
    // parent: the sub-layout entry through which the definition was reached,
    // null for the top definition.
    virtual void Apply(sltLayoutDefinition* definition, const sltLayoutEntry* parent) = 0;

    // Reads the properties from the children of an "Action" element.
    void Read(oxXMLElement* element);
    // A converter of that kind with its defaults; null for COUNT or another value.
    static sltLayoutConverter* s_Create(sltELayoutConverter type);

    sltELayoutConverterFilter m_eFilter = sltELayoutConverterFilter_ALL;
    sltELayoutEntryType m_eType = sltELayoutEntryType_DUMMY;

protected:
    // The entries of the definition this converter accepts, after descending
    // into every sub-layout's definition with the sub-layout entry as parent.
    void Collect(sltLayoutDefinition* definition, oxVector<sltLayoutEntry*>& out);
    // Takes the entries out of the definition and hands them to the layout
    // manager, which frees them at its Exit (instances may still bind them).
    static void Retire(sltLayoutDefinition* definition, const oxVector<sltLayoutEntry*>& entries);

private:
    // The definitions being converted, outermost first: a sub-layout that
    // leads back to one of them is not entered again.
    oxVector<const sltLayoutDefinition*> m_vpPath;
};

class sltLayoutConverterMoveReplace : public sltLayoutConverter
{
    STR_DECLARE_PROPERTY_SET(sltLayoutConverterMoveReplace)
public:
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    void GetConverterType(sltELayoutConverter& out) const override { out = sltELayoutConverter_MOVEREPLACE; }
    bool Rejects(const sltLayoutEntry* entry) const override;
    void Apply(sltLayoutDefinition* definition, const sltLayoutEntry* parent) override;

    oxString m_From;
    oxString m_To;
    f32 m_fMove = 0.0f;
    f32 m_fScale = 0.0f;

private:
    void Filter(oxVector<sltLayoutEntry*>& candidates, const sltLayoutEntry* parent) const;
    // The replacement of the entry: a clone of To's template that takes every
    // value in which the entry differs from From's template; null when To names
    // no prototype with a template.
    sltLayoutEntry* MakeReplacement(sltLayoutEntry* entry) const;
};

class sltLayoutConverterDelete : public sltLayoutConverter
{
    STR_DECLARE_PROPERTY_SET(sltLayoutConverterDelete)
public:
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    void GetConverterType(sltELayoutConverter& out) const override { out = sltELayoutConverter_DELETE; }
    // Kind Type and PrototypeFile equal to From (an empty From takes the
    // entries without prototype file).
    bool Rejects(const sltLayoutEntry* entry) const override;
    void Apply(sltLayoutDefinition* definition, const sltLayoutEntry* parent) override;

    oxString m_From;
};
