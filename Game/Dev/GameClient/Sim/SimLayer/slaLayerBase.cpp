/*
 * Holds what simulation layers have in common: settings read from XML, a versioned save chunk,
 * named properties and default behaviour for a layer that stores no values. Loading a save is a
 * two-step affair, because Serialize leaves prototype pointers for the save to resolve and
 * DropUnresolvedShapedPrototypes removes those that stayed null. The default hooks report success
 * or a value of 0. The free functions at the end check paths, bound reads by the bytes left and
 * turn map offsets into cell indices.
 */
#include "slaLayerBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "oxXMLValue.h"
#include "sbCoBasePosition.h"
#include "strTrackManager.h"

MP_IMPLEMENT_PROPERTY_SET(slaLayerBase)

void slaLayerBase::s_FillPropertySet(mpPropertySet<slaLayerBase>& set)
{
    // The name can be looked up but carries the read-only flag; the other entries pass no flags.
    set.AddVariable("LayerName", &slaLayerBase::m_LayerName, mpEFlag_READONLY);
    set.AddVariable("RangeMin", &slaLayerBase::m_fRangeMin, 0);
    set.AddVariable("RangeMax", &slaLayerBase::m_fRangeMax, 0);
    set.AddVariable("Gradient", &slaLayerBase::m_fGradient, 0);
    set.AddVariable("RefreshStepModulo", &slaLayerBase::m_uRefreshStepModulo, 0);
    set.AddVariable("LastUpdateDuration", &slaLayerBase::m_fLastUpdateDuration, 0);
}

slaLayerBase::slaLayerBase() : m_SpecificGemTimer("Sim") {}

slaLayerBase::~slaLayerBase() = default;

// Leaves out untouched if there is no property set.
void slaLayerBase::GetIterator(mpIterator& out)
{
    if (mpPropertySet<slaLayerBase>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
}

// Returns null for a missing set, a null path or an unknown name, so callers must test the result.
mpBaseVariable* slaLayerBase::GetProperty(const char* path)
{
    mpPropertySet<slaLayerBase>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

// Appends the words of text to out without clearing it. Whitespace and ASCII punctuation separate
// words, except # $ & @ _ | ~, which belong to them: "bus-01, tram_2" gives bus, 01 and tram_2.
void slaLayerBase::s_SplitWords(const char* text, oxVector<oxFixedString>& out)
{
    auto separates = [](char c) {
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
            return true;
        const bool punctuation =
            (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
        return punctuation && !std::strchr("#$&@_|~", c);
    };
    if (!text)
        return;
    const char* p = text;
    while (*p)
    {
        while (*p && separates(*p))
            ++p;
        const char* start = p;
        while (*p && !separates(*p))
            ++p;
        if (p != start)
        {
            const std::string word(start, (size_t)(p - start));
            out.push_back(oxFixedString(word.c_str()));
        }
    }
}

bool slaLayerBase::LoadFromXML(const oxXMLElement* node)
{
    OX_ASSERT_TEXT(node != nullptr, "SimLayer", "_pXMLNode != NULL", "[slaLayerBase] : XMLNode is NULL");
    if (!node)
        return false;
    u8 rgba[4];
    // Assigned only after a successful read, so a node without a colour keeps the current one.
    if (oxXMLReadColor(node, "Color", rgba))
        m_Color = mgColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    oxXMLReadValue(node, "Gradient", m_fGradient);
    oxXMLReadValue(node, "Alpha", m_fAlpha);
    oxXMLReadValue(node, "RefreshStepModulo", m_uRefreshStepModulo);

    // Reset first, so a node with no mode, or one that cannot be read, ends up as SUM even when
    // the layer is loaded again.
    m_Mode = slaELayerMode_SUM;
    oxString mode;
    if (oxXMLReadValue(node, "Mode", mode))
    {
        oxEnum<slaELayerMode> read;
        u32 pos = 0;
        if (read.ReadText(mode, pos) && read.GetValue() == slaELayerMode_MAX)
            m_Mode = slaELayerMode_MAX;
    }
    oxXMLReadValue(node, "SpecificGemTimer", m_SpecificGemTimer);
    oxXMLReadValue(node, "Range/min", m_fRangeMin);
    oxXMLReadValue(node, "Range/max", m_fRangeMax);

    // Cleared before the lookup, so reloading from a node without this entry lifts earlier
    // restrictions.
    m_viRestrictedVehicles.clear();
    oxString restricted;
    if (oxXMLReadValue(node, "RestrictedVehiclePropagation", restricted))
    {
        oxVector<oxFixedString> words;
        s_SplitWords(restricted.c_str(), words);
        strTrackManager* tracks = strTrackManager::s_FindInstance();
        for (const oxFixedString& word : words)
        {
            // Without a track manager each word is reported and skipped. Names that resolve to no
            // vehicle are left out as well, so the list holds no E_NO_VEHICLE.
            const u32 id = tracks ? tracks->GetVehicleTypeId(word.c_str(), true) : strTrackManager::E_NO_VEHICLE;
            if (!tracks)
                OX_ERROR_BUILD("SimTrack", "Unknown vehicle <%s>, check Tags.cfg", word.c_str());
            if (id != strTrackManager::E_NO_VEHICLE)
                m_viRestrictedVehicles.push_back((s32)id);
        }
    }
    return true;
}

bool slaLayerBase::Shutdown() { return true; }

bool slaLayerBase::Initialize() { return true; }

bool slaLayerBase::Clear() { return true; }

// One routine for both directions: the stream either fills the variables or writes them. Version 1
// holds one byte that is discarded, version 2 the enabled flag, and version 3 adds the shaped
// prototypes. It returns false on the first failed step, which can leave the layer partly loaded.
bool slaLayerBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version == 1 && stream.IsLoading())
    {
        u8 dropped = 0;
        if (stream.SerializeU8(dropped) != 1)
            return false;
        m_bEnabled = true;
    }
    if (version >= 2)
    {
        // Set from the member beforehand because this is the value written when saving; when
        // loading it is overwritten.
        u8 enabled = m_bEnabled ? 1 : 0;
        if (stream.SerializeU8(enabled) != 1)
            return false;
        m_bEnabled = enabled != 0;
    }
    if (version >= 3)
    {
        // An entry left null (a prototype the save did not resolve) is not written: the
        // chunk holds what its reader takes back.
        u32 count = (u32)(m_vpShapedPrototypes.size() -
                          std::count(m_vpShapedPrototypes.begin(), m_vpShapedPrototypes.end(), nullptr));
        if (stream.SerializeU32(count) != 1)
            return false;
        if (stream.IsLoading())
        {
            // Checks the count before the list is allocated, taking at least 4 bytes per entry.
            // The u64 cast matters: in 32 bits, 0x40000000 * 4 would wrap to 0 and pass.
            if ((u64)count * 4u > slaBytesLeft(tag, stream))
            {
                OX_ERROR("SimLayer", "Layer <%s>: %u shaped prototypes run past the end of the chunk",
                         m_LayerName.c_str(), count);
                return false;
            }
            // Each entry is restored in place: a prototype registered later in the save
            // fills its entry when the save resolves its pointers; one of another kind
            // stays null. DropUnresolvedShapedPrototypes then drops the nulls.
            save.CancelPendingRange(m_vpShapedPrototypes.data(),
                                    m_vpShapedPrototypes.size() * sizeof(ceEntityPrototype*));
            m_vpShapedPrototypes.assign(count, nullptr);
            // Iterates by reference so that the save gets the address of the entry itself. The
            // vector must not be resized until the pointers are resolved.
            for (ceEntityPrototype*& prototype : m_vpShapedPrototypes)
                save.SerializePointer(prototype, ceSaveTag::E_PROTOTYPE);
        }
        else
        {
            for (ceEntityPrototype*& prototype : m_vpShapedPrototypes)
                if (prototype)
                    save.SerializePointer(prototype, ceSaveTag::E_PROTOTYPE);
        }
    }
    return true;
}

// Call it after the save has resolved its pointers; earlier, entries still waiting would be
// dropped too. The order of the rest is kept.
void slaLayerBase::DropUnresolvedShapedPrototypes()
{
    m_vpShapedPrototypes.erase(std::remove(m_vpShapedPrototypes.begin(), m_vpShapedPrototypes.end(), nullptr),
                               m_vpShapedPrototypes.end());
}

bool slaLayerBase::AddShape(slaShape*) { return true; }

void slaLayerBase::RemoveShape(slaShape*) {}

// A null position is sampled at the map origin.
f32 slaLayerBase::GetValue(sbCoBasePosition* position, void*)
{
    P3f point(0.0f, 0.0f, 0.0f);
    if (position)
        position->CopyPosition(point);
    return GetValueAt(point);
}

f32 slaLayerBase::GetValueAt(const P3f&) { return 0.0f; }

bool slaLayerBase::IsInUse() const { return true; }

void slaLayerBase::ResetUse() {}

f32 slaLayerBase::GetLineSectionValue(stCoTransportLine*, u32) { return 0.0f; }

// An unknown name gives an empty string, so the result is never null.
const char* slaGetLayerNameText(slaELayerName name)
{
    const oxFixedString* text = oxEnumText<slaELayerName>::s_GetInstance()->GetText((s32)name);
    return text ? text->c_str() : "";
}

// Takes the smaller of the two, since a chunk can claim more than the stream still holds: 100
// claimed with 40 left gives 40.
u32 slaBytesLeft(cbSerializeTag& tag, oxStreamIO& stream)
{
    const u32 chunk = tag.GetBytesLeft();
    const u32 data = stream.GetBytesLeft();
    return chunk < data ? chunk : data;
}

bool slaIsDataPath(const char* path)
{
    if (!path || !path[0])
        return false;
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text[0] == '/' || (text.size() > 1 && text[1] == ':'))
        return false;
    if (strncasecmp(text.c_str(), "data/", 5) != 0)
        return false;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('/', start), text.size());
        // Compares whole segments, so data/a..b is accepted and data/../b is not.
        if (text.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Gives a valid index for any offset if count is above 0. With cells of 10 and a count of 4,
// offset 25 gives 2, 95 is held to 3 and -5 gives 0.
u32 slaCellIndex(f32 offset, f32 cellSize, u32 count)
{
    if (count == 0 || cellSize == 0.0f)
        return 0;
    const f32 cell = std::trunc(offset / cellSize);
    if (!(cell > 0.0f)) // NaN too
        return 0;
    // Compared as floats before the cast, so an offset too large for u32, or infinite, ends at the
    // last cell.
    if (cell >= (f32)(count - 1))
        return count - 1;
    return (u32)cell;
}
