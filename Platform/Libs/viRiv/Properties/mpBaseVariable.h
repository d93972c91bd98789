#pragma once
// The reflected view of one value of the game (a setting, a field of an
// object, a member of a command): its type number and name, how the value is
// reached (the genre), a flags byte and an optional shared restriction.
// Callers work through this abstract base; mpVariable<T> (mpVariable.h) fixes
// the value type and the genres (mpGenre.h) fix where the value lives.
#include "mpBaseRestriction.h"
#include "oxEnumText.h"
#include "oxTypes.h"

class oxStreamIO;

OX_ENUM(mpEFlag, mpEFlag_NONE = 0x0000, mpEFlag_INHERITED = 0x0001, mpEFlag_DEBUG = 0x0002, mpEFlag_FREE_SLOT = 0x0004,
        mpEFlag_READONLY = 0x0008, mpEFlag_SAVABLE = 0x0010, mpEFlag_REPLICATED = 0x0020, mpEFlag_CDATA = 0x0040,
        mpEFlag_LUA = 0x0080, mpEFlag_LAST = 0x0100)

enum mpEGenre
{
    mpEGenre_None = 0, // a multiple variable without members
    mpEGenre_Ref = 1,
    mpEGenre_Static = 2,
    mpEGenre_Dyn = 3,
    mpEGenre_Protected = 4,
    mpEGenre_Functor = 5,
};

enum : u32
{
    E_MP_VECTOR_BIT = 0x80000000u,
    E_MP_TYPE_MASK = 0x7FFFFFFFu,
    E_MP_ALLOCATOR = 38, // property system pool of the memory manager
};

class mpBaseVariable
{
public:
    typedef oxEnumTextBase::NameMap::const_iterator NameIterator;
    typedef oxEnumTextBase::ValueMap::const_iterator ValueIterator;

    // Keeps the low 8 bits of flags (mpEFlag bits); no restriction.
    explicit mpBaseVariable(u32 flags) : m_Flags((u8)flags) {}
    mpBaseVariable(const mpBaseVariable&) = delete;
    mpBaseVariable& operator=(const mpBaseVariable&) = delete;
    virtual ~mpBaseVariable();

    // Type number, bit 31 set for a vector of the type in the low bits.
    virtual s32 GetFullType() const = 0;
    virtual s32 GetType() const { return (s32)((u32)GetFullType() & E_MP_TYPE_MASK); }
    virtual bool IsMultiple() const { return false; }
    virtual mpEGenre GetGenre() const = 0;
    virtual const char* GetTypeName() const = 0;
    // A new reference variable on element index (owned by the caller); null when out of
    // range. Scalars report "Variable is not a vector" and answer null.
    virtual mpBaseVariable* GetElement(u32 index) = 0;
    // Enumeration variables give their table's ranges and answer true; others false.
    virtual bool GetEnumNameRange(NameIterator& first, NameIterator& last) const = 0;
    virtual bool GetEnumValueRange(ValueIterator& first, ValueIterator& last) const = 0;
    // One variable record (framed, with its end position and type number). skip jumps
    // over a stored value when reading.
    virtual bool Serialize(oxStreamIO& stream, bool skip) = 0;
    // Member-bound genres bind to the object; the others ignore it.
    virtual void SetInstance(void* instance) {}
    virtual bool NeedsInstance() const = 0;
    // Parses the text form and stores it through SetValue.
    virtual bool FromString(const oxString& text) = 0;
    // Writes the text form (numbers append, strings assign).
    virtual bool ToString(oxString& out) = 0;
    // Conversions through the text form and its first number; numeric types override.
    virtual bool GetAsF32(f32& out);
    virtual bool GetAsS32(s32& out);
    virtual bool GetAsU32(u32& out);
    // New variables owned by the caller (null when no memory is left).
    virtual mpBaseVariable* Clone() = 0;             // same storage, same binding
    virtual mpBaseVariable* CreateRefVariable() = 0; // same storage, fixed binding
    virtual mpBaseVariable* CreateDynVariable() = 0; // owning copy of the value
    // Base part: takes the source's flags byte and restriction; true.
    virtual bool Copy(mpBaseVariable* source);
    virtual bool IsEqual(mpBaseVariable* other) = 0;
    virtual bool SharesStorageWith(mpBaseVariable* other) = 0;

    // Multiple variables (editing several objects at once) override these two so that a
    // typed variable can copy the value their members share.
    virtual bool AreAllMembersEqual() { return false; }
    virtual mpBaseVariable* GetFirstMemberVariable() { return nullptr; }

    bool IsVector() const { return GetFullType() < 0; }
    // True when every bit of flag is set.
    bool HasFlag(u32 flag) const { return (m_Flags & flag) == flag; }
    void SetFlag(u32 flag) { m_Flags = (u8)(m_Flags | flag); }
    void ClearFlag(u32 flag) { m_Flags = (u8)(m_Flags & ~flag); }
    u8 GetFlags() const { return m_Flags; }
    void SetFlags(u32 flags) { m_Flags = (u8)flags; }

    mpRestrictionPtr GetRestriction() const { return m_pRestriction; }
    void SetRestriction(const mpRestrictionPtr& restriction) { m_pRestriction = restriction; }

protected:
    // Variable record around the typed payload. BeginRecord opens the frame and moves the
    // end-position and type words; it answers true when the payload follows, false when it
    // must be left alone (skip, or a stored type other than ours: the stream then stands at
    // the record's end). With refused given, a damaged frame or a stored type other than
    // ours sets it (the read fails; the stream then stands past the record when its frame
    // was sound). EndRecord patches the end position when writing and closes the frame; it
    // answers whether the end marker passed.
    bool BeginRecord(oxStreamIO& stream, bool skip, u32& position, bool* refused = nullptr);
    bool EndRecord(oxStreamIO& stream, u32 position, bool payloadWritten);
    // Runs store with READONLY cleared and no restriction, then restores both.
    template <class F>
    void StoreLoadedValue(F&& store)
    {
        const mpRestrictionPtr restriction = m_pRestriction;
        const u8 flags = m_Flags;
        m_pRestriction.reset();
        m_Flags = (u8)(m_Flags & ~(u32)mpEFlag_READONLY);
        store();
        m_pRestriction = restriction;
        m_Flags = flags;
    }

    u8 m_Flags;
    mpRestrictionPtr m_pRestriction;
};
