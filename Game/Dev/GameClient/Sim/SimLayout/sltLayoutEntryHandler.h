#pragma once
// Entry handlers: per entry kind, the creation of an empty entry, the editor
// class file of the kind ("Data/Design/Editor/<Kind>.class") and the
// recognition of a path from which an entry of the kind can be made.
#include "oxString.h"
#include "sltLayoutTypes.h"

class sltLayoutEntry;

class sltLayoutEntryHandler
{
public:
    sltLayoutEntryHandler(sltELayoutEntryType type, const char* classFile) : m_eType(type), m_szClassFile(classFile) {}
    sltLayoutEntryHandler(const sltLayoutEntryHandler&) = delete;
    sltLayoutEntryHandler& operator=(const sltLayoutEntryHandler&) = delete;

    virtual ~sltLayoutEntryHandler() = default;
    // Writes the handler's kind into out and returns its address.
    virtual sltELayoutEntryType* GetType(sltELayoutEntryType& out) const;
    // A new entry of the kind with its defaults; null when it cannot be made.
    virtual sltLayoutEntry* CreateEntry() const = 0;
    // The base rule: the path equal, without case, to the class file gives an
    // entry whose ID is the path's file title and whose prototype is the path.
    virtual sltLayoutEntry* CreateFromClassFile(const oxString& path);
    // The same string on every call, set again when a caller emptied it.
    virtual oxString& GetClassFile();

    sltELayoutEntryType GetEntryType() const { return m_eType; }

private:
    sltELayoutEntryType m_eType;
    const char* m_szClassFile;
    oxString m_ClassFile;
};

#define SLT_DECLARE_ENTRY_HANDLER(Name)               \
    class Name : public sltLayoutEntryHandler         \
    {                                                 \
    public:                                           \
        Name();                                       \
        sltLayoutEntry* CreateEntry() const override; \
    };

SLT_DECLARE_ENTRY_HANDLER(sltLayoutEntryDummyHandler)
SLT_DECLARE_ENTRY_HANDLER(sltLayoutEntryJunctionHandler)
SLT_DECLARE_ENTRY_HANDLER(sltLayoutEntryTrackHandler)
SLT_DECLARE_ENTRY_HANDLER(sltLayoutEntryPlugHandler)
SLT_DECLARE_ENTRY_HANDLER(sltLayoutEntryLinearHandler)
SLT_DECLARE_ENTRY_HANDLER(sltLayoutEntryCarpetPatternHandler)
SLT_DECLARE_ENTRY_HANDLER(sltLayoutEntryCollisionBoxHandler)

// A path naming a decoration prototype (prototype file kept, no ID) or a model
// folder (model file kept, normalised, with the kind's ID); the class file
// itself matches neither.
class sltLayoutEntryDecorationHandler : public sltLayoutEntryHandler
{
public:
    sltLayoutEntryDecorationHandler(sltELayoutEntryType type, const char* classFile, const char* prototypeFolder,
                                    const char* modelFolder, const char* id)
        : sltLayoutEntryHandler(type, classFile)
        , m_szPrototypeFolder(prototypeFolder)
        , m_szModelFolder(modelFolder)
        , m_szID(id)
    {}
    sltLayoutEntry* CreateFromClassFile(const oxString& path) override;

protected:
    // Gives the new entry its model file.
    virtual void SetModel(sltLayoutEntry* entry, const oxString& file) const = 0;

private:
    const char* m_szPrototypeFolder;
    const char* m_szModelFolder;
    const char* m_szID;
};

class sltLayoutEntryTreeHandler : public sltLayoutEntryDecorationHandler
{
public:
    sltLayoutEntryTreeHandler();
    sltLayoutEntry* CreateEntry() const override;

protected:
    void SetModel(sltLayoutEntry* entry, const oxString& file) const override;
};

class sltLayoutEntryFurnitureHandler : public sltLayoutEntryDecorationHandler
{
public:
    sltLayoutEntryFurnitureHandler();
    sltLayoutEntry* CreateEntry() const override;

protected:
    void SetModel(sltLayoutEntry* entry, const oxString& file) const override;
};

// A ".sublayout" path below "data/design/layout" (normalised) as its file, ID
// "SubLayout"; the class file itself does not match.
class sltLayoutEntrySubLayoutHandler : public sltLayoutEntryHandler
{
public:
    sltLayoutEntrySubLayoutHandler();
    sltLayoutEntry* CreateEntry() const override;
    sltLayoutEntry* CreateFromClassFile(const oxString& path) override;
};

// Also takes any path below "data/design/editor/placementdummy".
class sltLayoutEntryPlacementDummyHandler : public sltLayoutEntryHandler
{
public:
    sltLayoutEntryPlacementDummyHandler();
    sltLayoutEntry* CreateEntry() const override;
    sltLayoutEntry* CreateFromClassFile(const oxString& path) override;
};
