#pragma once
// The live information records an entity carries: the base record (ordering key, life time,
// elapsed time, kind, held flag) and the balloon record of kind 1 with its text key, colours,
// icon, styles, fade animations, anchor index and follow flag. Kinds 2 and 3 use the base layout
// with a chunk of their own around the base chunk.
#include "oxFixedString.h"
#include "oxTypes.h"

class cbSave;
class oxStreamIO;

class lviLiveInfo
{
public:
    enum : s32
    {
        E_KIND_NONE = 0,
        E_KIND_BALLOON = 1,
        E_KIND_SAYNETE = 2,
        E_KIND_ANIMATION = 3,
        E_KIND_COUNT = 4,
    };

    static constexpr u16 E_CHUNK_VERSION = 1;

    virtual ~lviLiveInfo() = default;
    // Every field of the other record; for a balloon also its own fields when both are balloons.
    virtual void CopyFrom(const lviLiveInfo& other);
    // The base chunk of version 1: the record registered with the save (when there is one), then
    // identifier, key, duration, elapsed time, kind (4 bytes each) and held flag (1 byte). A read
    // changes the record only when the whole chunk was read and its kind is 0 to 3 (else false,
    // reported).
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);
    // True for a record that is not in use (identifier -1, kind 0, not held).
    bool IsFree() const { return m_iId == -1 && m_eInfoType == E_KIND_NONE && !m_bHeld; }

    s32 m_iId = -1;
    u32 m_uOrder = 0;
    f32 m_fDuration = 0.f;
    f32 m_fElapsed = 0.f;
    s32 m_eInfoType = E_KIND_NONE;
    bool m_bHeld = false;

protected:
    // The base chunk (what the base Serialize does) with this record registered and the fields
    // of `fields` written or read (a read fills them only when it succeeds).
    bool SerializeBase(oxStreamIO& stream, cbSave* save, lviLiveInfo& fields);
    // A chunk of the version holding the base chunk; a newer stored version is refused.
    bool SerializeWrapped(oxStreamIO& stream, cbSave* save, u16 version);
};

// Kind 2: a record of the base layout in a chunk of version 1 around the base chunk.
class lviLiveInfoSaynete : public lviLiveInfo
{
public:
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
};

// Kind 3: a record of the base layout in a chunk of version 1 around the base chunk.
class lviLiveInfoAnimation : public lviLiveInfo
{
public:
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
};

class lviLiveInfoBalloon : public lviLiveInfo
{
public:
    static constexpr u16 E_BALLOON_CHUNK_VERSION = 2;

    void CopyFrom(const lviLiveInfo& other) override;
    // A chunk of version 2: the base chunk, then the two texts, the two colours, icon, styles and
    // fades (4 bytes each) and the follow flag (1 byte), then the fade-out once more (version 2 and
    // up; the copy read last is kept). The anchor index is not saved. A read changes the record
    // only when the whole chunk was read.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The localisation key of the balloon's text.
    oxFixedString m_TextKey;
    // A second text; nothing reads it.
    oxFixedString m_Second;
    // Colours with the alpha in the top byte.
    u32 m_uTextColour = 0xFFFFFFFFu;
    u32 m_uBalloonColour = 0xFFFFFFFFu;
    // The renderer's frame style of the balloon.
    u32 m_uIcon = 0;
    // The renderer's two icon slots shown in the balloon (slot 1 is empty).
    u32 m_uStyle1 = 0;
    u32 m_uStyle2 = 1;
    // Animation indices: 0 none, 1 grow, 2 shrink; 3 or more leaves the balloon still.
    u32 m_uFadeIn = 1;
    u32 m_uFadeOut = 2;
    // The point of a road's path the balloon stands at.
    u32 m_uAnchor = 0;
    // The balloon follows a traffic actor near its object when one is found.
    bool m_bFollow = false;
};
