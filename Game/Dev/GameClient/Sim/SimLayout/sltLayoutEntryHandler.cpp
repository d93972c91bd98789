/*
 * Makes layout entries from editor paths. A handler pairs an entry kind with a class file; its
 * CreateFromClassFile tests the path, calls the virtual CreateEntry and fills in the ID, prototype
 * or model that suits the kind, or returns null for a path it does not recognise. Simple kinds get
 * their constructor and factory from one macro, while placement dummies, decorations and
 * sublayouts bring their own path test. The handlers keep no pointer to the entries they return.
 */
#include "sltLayoutEntryHandler.h"

#include <cctype>
#include <string>

#include "oxFileUtils.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "sltLayoutEntryCollisionBox.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutEntryTree.h"

namespace
{
std::string sltHandlerLower(const char* text)
{
    // A null text counts as an empty one, since std::string cannot be built from null.
    std::string out(text ? text : "");
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and a signed char is negative for bytes above 127.
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

// Passes null through, so callers can hand over CreateEntry's result unchecked. The prototype is
// the path as the caller wrote it, neither lowered nor normalised.
sltLayoutEntry* sltHandlerNamedEntry(sltLayoutEntry* entry, const oxString& path)
{
    if (entry)
    {
        entry->SetID(oxFileFunc::GetFileTitle(path));
        entry->SetPrototypeFile(path);
    }
    return entry;
}
} // namespace

sltELayoutEntryType* sltLayoutEntryHandler::GetType(sltELayoutEntryType& out) const
{
    out = m_eType;
    return &out;
}

oxString& sltLayoutEntryHandler::GetClassFile()
{
    // Filled on first use. The reference is writable, so a non-empty text put in by a caller stays
    // and becomes the path that the base CreateFromClassFile compares with.
    if (m_ClassFile.IsEmpty())
        m_ClassFile = m_szClassFile;
    return m_ClassFile;
}

sltLayoutEntry* sltLayoutEntryHandler::CreateFromClassFile(const oxString& path)
{
    // Back-slashes are compared as they stand.
    if (sltHandlerLower(path.c_str()) != sltHandlerLower(GetClassFile().c_str()))
        return nullptr;
    return sltHandlerNamedEntry(CreateEntry(), path);
}

// Defines the constructor and CreateEntry of a handler whose class declares both. Path matching
// stays with the base unless the class overrides it, as the placement dummy's does.
#define SLT_DEFINE_ENTRY_HANDLER(Name, Entry, Type, Path) \
    Name::Name() : sltLayoutEntryHandler(Type, Path) {}   \
    sltLayoutEntry* Name::CreateEntry() const { return new Entry(); }

SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryDummyHandler, sltLayoutEntryDummy, sltELayoutEntryType_DUMMY,
                         "Data/Design/Editor/Dummy.class")
SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryJunctionHandler, sltLayoutEntryJunction, sltELayoutEntryType_JUNCTION,
                         "Data/Design/Editor/Junction.class")
SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryTrackHandler, sltLayoutEntryTrack, sltELayoutEntryType_TRACK,
                         "Data/Design/Editor/Track.class")
SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryPlugHandler, sltLayoutEntryPlug, sltELayoutEntryType_PLUG,
                         "Data/Design/Editor/Plug.class")
SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryLinearHandler, sltLayoutEntryLinear, sltELayoutEntryType_LINEAR,
                         "Data/Design/Editor/Linear.class")
SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryCarpetPatternHandler, sltLayoutEntryCarpetPattern,
                         sltELayoutEntryType_CARPETPATTERN, "Data/Design/Editor/CarpetPattern.class")
SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryCollisionBoxHandler, sltLayoutEntryCollisionBox,
                         sltELayoutEntryType_COLLISIONBOX, "Data/Design/Editor/CollisionBox.class")
SLT_DEFINE_ENTRY_HANDLER(sltLayoutEntryPlacementDummyHandler, sltLayoutEntryPlacementDummy,
                         sltELayoutEntryType_PLACEMENTDUMMY, "Data/Design/Editor/PlacementDummy.class")

sltLayoutEntry* sltLayoutEntryPlacementDummyHandler::CreateFromClassFile(const oxString& path)
{
    oxString normalised = path;
    oxFileFunc::NormalizePath(normalised);
    // A negative result means not found, so a match at index 0 counts. Paths without this folder
    // text still get the exact class file comparison of the base.
    if (normalised.Find("data/design/editor/placementdummy") < 0)
        return sltLayoutEntryHandler::CreateFromClassFile(path);
    return sltHandlerNamedEntry(CreateEntry(), path);
}

sltLayoutEntry* sltLayoutEntryDecorationHandler::CreateFromClassFile(const oxString& path)
{
    oxString normalised = path;
    oxFileFunc::NormalizePath(normalised);
    // The prototype folder is tested first, so a path containing both folder texts is taken as a
    // prototype. A prototype keeps the caller's path, whereas a model gets the normalised one.
    if (normalised.Find(m_szPrototypeFolder) >= 0)
    {
        sltLayoutEntry* entry = CreateEntry();
        if (entry)
            entry->SetPrototypeFile(path);
        return entry;
    }
    if (normalised.Find(m_szModelFolder) >= 0)
    {
        sltLayoutEntry* entry = CreateEntry();
        if (entry)
        {
            SetModel(entry, normalised);
            entry->SetID(oxString(m_szID));
        }
        return entry;
    }
    return nullptr;
}

// The folder texts are searched for in a normalised path and so must be written in that form. The
// base stores the pointers, not copies, so the texts have to outlive the handler, as literals do.
sltLayoutEntryTreeHandler::sltLayoutEntryTreeHandler()
    : sltLayoutEntryDecorationHandler(sltELayoutEntryType_TREE, "Data/Design/Editor/Tree.class",
                                      "data/design/decoration/tree", "gfx/trees", "Tree")
{}
sltLayoutEntry* sltLayoutEntryTreeHandler::CreateEntry() const { return new sltLayoutEntryTree(); }
void sltLayoutEntryTreeHandler::SetModel(sltLayoutEntry* entry, const oxString& file) const
{
    // The cast holds because CreateFromClassFile passes on only what this handler's own
    // CreateEntry made.
    static_cast<sltLayoutEntryTree*>(entry)->SetResourceFile(file);
}

sltLayoutEntryFurnitureHandler::sltLayoutEntryFurnitureHandler()
    : sltLayoutEntryDecorationHandler(sltELayoutEntryType_FURNITURE, "Data/Design/Editor/Furniture.class",
                                      "data/design/decoration/furniture", "gfx/furnitures", "Furniture")
{}
sltLayoutEntry* sltLayoutEntryFurnitureHandler::CreateEntry() const { return new sltLayoutEntryFurniture(); }
void sltLayoutEntryFurnitureHandler::SetModel(sltLayoutEntry* entry, const oxString& file) const
{
    static_cast<sltLayoutEntryFurniture*>(entry)->SetResourceFile(file);
}

sltLayoutEntrySubLayoutHandler::sltLayoutEntrySubLayoutHandler()
    : sltLayoutEntryHandler(sltELayoutEntryType_SUBLAYOUT, "Data/Design/Editor/SubLayout.class")
{}
sltLayoutEntry* sltLayoutEntrySubLayoutHandler::CreateEntry() const { return new sltLayoutEntrySubLayout(); }

sltLayoutEntry* sltLayoutEntrySubLayoutHandler::CreateFromClassFile(const oxString& path)
{
    oxString normalised = path;
    oxFileFunc::NormalizePath(normalised);
    // Both texts must occur: "data/design/layout/a.sublayout" is taken, while
    // "data/design/layout/a.layout" gives null.
    if (normalised.Find("data/design/layout") < 0 || normalised.Find(".sublayout") < 0)
        return nullptr;
    auto* entry = new sltLayoutEntrySubLayout();
    // Only the name is stored here; the definition is looked up when GetDefinition is first
    // called.
    entry->SetFilename(normalised);
    entry->SetID(oxString("SubLayout"));
    return entry;
}
