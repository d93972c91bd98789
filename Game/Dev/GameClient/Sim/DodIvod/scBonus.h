#pragma once
// The city's reputation bonus, kept by the city manager and saved with it.
#include "mpPropertySet.h"
#include "oxTypes.h"

class cbSave;
class oxStreamIO;
class mpIterator;
class mpProperty;

class scBonus
{
    MP_DECLARE_PROPERTY_SET(scBonus)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    scBonus() = default;
    virtual ~scBonus();

    // "BonusReputation", read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Chunk version 0: the bonus.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);

    f32 GetBonusReputation() const { return m_fBonusReputation; }
    void SetBonusReputation(f32 bonus) { m_fBonusReputation = bonus; }

private:
    f32 m_fBonusReputation = 0.0f;
};
