#pragma once
// One value per culture index, sized to the number of cultures loaded when the
// table is built. Every live table is known by address, so an address that comes
// from a script can be checked before it is used.
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;

class scuCultureValueTable
{
public:
    scuCultureValueTable();
    virtual ~scuCultureValueTable();
    scuCultureValueTable(const scuCultureValueTable&) = delete;
    scuCultureValueTable& operator=(const scuCultureValueTable&) = delete;

    // The value of the culture index as f32; 0 past the table's end.
    virtual f32 GetValue(u32 culture) const = 0;
    // A chunk of version 0 holding the vector (count, then the values). A count the
    // chunk cannot hold fails the read, reported, the table unchanged.
    virtual bool Serialize(oxStreamIO& stream) = 0;

    virtual u32 GetSize() const = 0;
    // Grows the table to at least count entries (new ones 0).
    virtual void Grow(u32 count) = 0;

    // The live table at that address, or null.
    static const scuCultureValueTable* s_Find(const void* address);
};

// The table of one value type: u32 (job counts) or f32 (attractivities).
template <class T>
class scuCultureValueTableOf : public scuCultureValueTable
{
public:
    // scuCultureManager::s_uNbCultures entries of 0.
    scuCultureValueTableOf();
    f32 GetValue(u32 culture) const override;
    bool Serialize(oxStreamIO& stream) override;
    u32 GetSize() const override { return (u32)m_vValues.size(); }
    void Grow(u32 count) override;

    oxVector<T>& GetValues() { return m_vValues; }
    const oxVector<T>& GetValues() const { return m_vValues; }

private:
    oxVector<T> m_vValues;
};

class scuCultureValueTableU32 : public scuCultureValueTableOf<u32>
{};

class scuCultureValueTableF32 : public scuCultureValueTableOf<f32>
{};
