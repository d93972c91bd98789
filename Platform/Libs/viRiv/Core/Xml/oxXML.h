#pragma once
// XML element trees.
//
// A document (oxXML) is the root element of a tree of oxXMLElement nodes. Names,
// texts, attribute names and values are interned in the fixed-string table, so
// the table must outlive every document.
//
// Inheritance: a document may inherit another one (an "Inherits" element at its
// top). Inherited elements are merged in with an include level above zero (1 for
// the inherited file, 2 for the file that one inherits, ...); the document's own
// elements (level 0) override them. Saving writes the Inherits line and only what
// the document defines itself.
//
// Nodes come from the node pools while the XML bank has them installed, else from
// the memory manager; each node remembers where it came from.
#include "oxFixedString.h"
#include "oxPath.h"
#include "oxString.h"
#include "oxTypes.h"

class oxMemoryPool;
class oxXML;
class oxXMLAttribute;
class oxXMLDTD;
class oxXMLElement;
struct oxXMLHistory;
struct oxXMLElementVector;
struct oxXMLAttributeVector;
struct oxXMLStringPool;

// Include callback of the reader: (document being parsed, output text, full path, name as
// written, level, user data). True with a text: the reader reads that text in place of the
// file. True with an empty text: the callback merged the file itself. False: the file could
// not be opened. Level is the inheritance level + 1 for an inherited file, 0 for an include.
typedef bool (*oxXMLIncludeCallback)(oxXML* document, oxString& outText, const oxString& fullPath,
                                     const oxString& nameAsWritten, u32 level, void* userData);

enum oxEXMLOutput : s32
{
    oxEXMLOutput_INDENTED = 0, // Windows-1252 header, tabs and line breaks
    oxEXMLOutput_COMPACT = 1,  // no header, no indentation
    oxEXMLOutput_UTF8 = 2,     // utf-8 header, indented
};

// ---- node pools ------------------------------------------------------------------------

enum oxEXMLNodeKind : u32
{
    oxEXMLNodeKind_ELEMENT = 0,
    oxEXMLNodeKind_ATTRIBUTE = 1,
    oxEXMLNodeKind_VECTOR = 2,  // the children / attributes vector objects
    oxEXMLNodeKind_HISTORY = 3, // the history queue objects
    oxEXMLNodeKind_COUNT = 4,
};

// A fixed-size pool for one kind of XML node. While installed, every new node of that
// kind comes from it. A node always goes back to where it came from, so a pool that
// still has live nodes when its owner retires it is kept until the last one is freed.
class oxXMLNodePool
{
public:
    // A pool of slots for one node of kind, elementsPerBlock slots per block.
    static oxXMLNodePool* Create(oxEXMLNodeKind kind, s32 elementsPerBlock);
    // Makes this pool the source of new nodes of its kind.
    void Install();
    // New nodes of kind come from the memory manager again.
    static void Uninstall(oxEXMLNodeKind kind);
    static oxXMLNodePool* GetInstalled(oxEXMLNodeKind kind);
    // Ends the owner's use: the pool is destroyed now when no node lives in it, else when
    // its last node is freed. The pool must not be installed any more.
    void Retire();

    oxEXMLNodeKind GetKind() const { return m_eKind; }
    s32 GetLiveCount() const;
    const oxMemoryPool& GetPool() const { return *m_pPool; }
    // Bytes of one slot (node plus its origin header).
    static u32 GetSlotSize(oxEXMLNodeKind kind);

    // Internal: node allocation for the XML module.
    static void* AllocNode(oxEXMLNodeKind kind);
    static void FreeNode(void* node);

private:
    oxXMLNodePool(oxEXMLNodeKind kind, s32 elementsPerBlock);
    ~oxXMLNodePool();
    static void DeletePool(oxXMLNodePool* pool);
    struct State;

    oxEXMLNodeKind m_eKind;
    oxMemoryPool* m_pPool;
    State* m_pState;
};

// ---- attributes and history ------------------------------------------------------------

class oxXMLAttribute final
{
public:
    oxXMLAttribute() = default;
    oxXMLAttribute(const oxXMLAttribute&) = delete;
    oxXMLAttribute& operator=(const oxXMLAttribute&) = delete;
    // A new value on an attribute of an inherited element makes that element local.
    virtual void SetValue(const char* value);

    const char* GetName() const { return m_Name.c_str(); }
    const char* GetValue() const { return m_Value.c_str(); }
    const oxFixedString& GetNameFS() const { return m_Name; }
    const oxFixedString& GetValueFS() const { return m_Value; }

    static oxXMLAttribute* Create(const char* name, const char* value);
    static oxXMLAttribute* Create(const oxFixedString& name, const oxFixedString& value);
    static void Destroy(oxXMLAttribute* attribute);

private:
    friend class oxXMLElement;
    oxFixedString m_Name;
    oxFixedString m_Value;
    oxXMLElement* m_pOwner = nullptr; // the element holding it (null while unattached)
};

struct oxXMLHistoryEntry
{
    oxFixedString m_Value;
    u8 m_uIncludeLevel = 0;
};

// ---- elements --------------------------------------------------------------------------

class oxXMLElement
{
public:
    oxXMLElement();
    explicit oxXMLElement(bool* allowOverloading);
    oxXMLElement(const oxXMLElement&) = delete;
    oxXMLElement& operator=(const oxXMLElement&) = delete;

    // Sets the text. An inherited element (level above 0) keeps its old value in its
    // history and becomes local together with its inherited ancestors.
    virtual void SetData(const char* text);
    virtual ~oxXMLElement();
    // Appends the element's path ("a/b/c", starting at a root child). Always true.
    virtual bool GetPath(oxString& out) const;
    // Empties the element: text, level, attributes, children and history.
    virtual void Clear();

    // Pool-aware creation and destruction of elements that live in a tree.
    static oxXMLElement* Create(bool* allowOverloading);
    static void Destroy(oxXMLElement* element);

    const char* GetName() const { return m_Name.c_str(); }
    const char* GetData() const { return m_Data.c_str(); }
    const oxFixedString& GetNameFS() const { return m_Name; }
    const oxFixedString& GetDataFS() const { return m_Data; }
    void SetName(const char* name) { m_Name = name; }
    u32 GetIncludeLevel() const { return m_uIncludeLevel; }
    void SetIncludeLevel(u32 level) { m_uIncludeLevel = (u8)level; }
    bool GetWriteAttributes() const { return m_bWriteAttributes; }
    void SetWriteAttributes(bool write) { m_bWriteAttributes = write; }
    bool IsOverloadingAllowed() const { return m_pAllowOverloading && *m_pAllowOverloading; }
    // The line of its source (the file, or the file it was included from) at which the reader
    // read the element's start tag; 0 for an element made otherwise.
    u32 GetLine() const { return m_uLine; }
    // The document the element belongs to (the root of its tree when that is a document).
    const oxXML* GetDocument() const;

    oxXMLElement* GetParent() const { return m_pParent; }
    oxXMLElement* GetNextSibling() const { return m_pNextSibling; }
    oxXMLElement* GetFirstChild() const;
    oxXMLElement* GetChild(u32 index) const;
    u32 GetChildCount() const;
    bool GetChildText(const char* path, oxString& out) const;

    u32 GetAttributeCount() const;
    oxXMLAttribute* GetAttribute(u32 index) const;
    oxXMLAttribute* FindAttribute(const char* name) const;
    // Searches after position (start with -1); position becomes the match's index.
    oxXMLAttribute* FindAttribute(const char* name, s32& position) const;

    // Descendant by a "/" or "\" separated path, names matched without case.
    oxXMLElement* FindPath(const char* path, s32* outPosition = nullptr) const;
    oxXMLElement* FindPathNoCase(const char* path) const { return FindPath(path, nullptr); }

    // Every edit of an inherited element (text, attribute added, changed or removed, child
    // added) makes it local with its inherited ancestors, so saving writes it.
    oxXMLElement* AddChild(const char* name, const char* text = nullptr);
    oxXMLAttribute* AddAttribute(const char* name, const char* value);
    bool RemoveAttribute(const char* name);
    bool RemoveChild(const char* path);
    bool RemoveChild(oxXMLElement* child);
    // Removes this element from its parent, or destroys it when it has none.
    void Delete();
    bool MoveTo(oxXMLElement* newParent);
    // True when a descendant holds something of the document's own (level 0).
    bool HasLocalContent() const;

    // The values the element had before it was overridden or edited, oldest first.
    u32 GetHistoryCount() const;
    const oxXMLHistoryEntry* GetHistoryEntry(u32 index) const;

    oxXMLElement* MergeChild(const oxXMLElement& source, u32 levelOffset);
    void MergeTree(const oxXMLElement& source, u32 levelOffset);
    void MergeDocument(const oxXML& source, u32 levelOffset);

    bool Write(oxString& out, bool skipInherited, u32 depth, s32 outputType) const;

protected:
    friend class oxXML;
    friend class oxXMLParser;
    friend class oxXMLAttribute;

    // Turns an inherited element into one of the document's own (with its inherited
    // ancestors); the inherited value goes to the history. Nothing for a local element.
    void MakeLocal();
    // An attribute was added, changed or removed: local, and its attributes written.
    void OnAttributesEdited();
    void AdoptAttributes(); // points the attributes' owner at this element

    // Merge used by the reader: a new element may take over source's attributes.
    oxXMLElement* MergeChildImpl(oxXMLElement& source, u32 levelOffset, bool takeAttributes);
    void AppendChild(oxXMLElement* child);
    void UnlinkChildAt(u32 index);
    bool RevertOrRemoveChildAt(u32 index);
    void DestroyAttributes();
    void DestroyChildren();
    void DestroyHistory();
    void PushHistory(const oxFixedString& value, u32 level);
    void SetAttributeValue(const oxFixedString& name, const oxFixedString& value);
    // AddAttribute with texts already interned.
    oxXMLAttribute* AddAttributeInterned(const oxFixedString& name, const oxFixedString& value);
    void SetOverloadingFlag(bool* flag);
    void SetDataDirect(const oxFixedString& text) { m_Data = text; }

    oxFixedString m_Name;
    oxFixedString m_Data;
    oxXMLElementVector* m_pChildren;
    oxXMLAttributeVector* m_pAttributes;
    oxXMLElement* m_pParent;
    oxXMLElement* m_pNextSibling;
    oxXMLHistory* m_pHistory;
    bool* m_pAllowOverloading;
    u8 m_uIncludeLevel;
    bool m_bWriteAttributes;
    bool m_bCreated; // made by Create, so Delete may free it
    u32 m_uLine;     // see GetLine
};

// ---- documents -------------------------------------------------------------------------

class oxXML : public oxXMLElement
{
public:
    oxXML();
    ~oxXML() override;

    // The first number of the element's text or the attribute's value (leading blanks, tabs
    // and line breaks skipped; an optional minus sign and decimal digits, kept as a signed
    // 32-bit number); false, out untouched, when there is no element or no number there.
    static bool ReadS32(const oxXMLElement* element, s32& out);
    static bool ReadS32(const oxXMLAttribute* attribute, s32& out);

    // Clears, reads the whole file as text through the file layer and parses it.
    bool LoadFromFile(const char* fileName, oxXMLIncludeCallback callback = nullptr, void* userData = nullptr,
                      oxEPathType pathType = 0);
    // Clears (file name too) and parses text held in memory (source "Buffer").
    bool Parse(const char* text, oxXMLIncludeCallback callback = nullptr, void* userData = nullptr);
    // Parses into the cleared document keeping its file name (the reader's entry).
    bool ParseText(const char* text, oxXMLIncludeCallback callback = nullptr, void* userData = nullptr);
    bool ParseText(const char* text, u32 length, oxXMLIncludeCallback callback, void* userData);

    bool SaveToFile(const char* fileName, bool writeInherits = true, s32 outputType = oxEXMLOutput_INDENTED,
                    oxEPathType pathType = 0);
    bool Save(s32 outputType = oxEXMLOutput_INDENTED);
    bool WriteToString(oxString& out, bool writeInherits = true, s32 outputType = oxEXMLOutput_INDENTED) const;

    bool GetPath(oxString& out) const override;
    void Clear() override;

    oxXMLDTD* GetDTD();
    bool HasDTD() const { return m_pDTD != nullptr; }

    // Parser string pool: strings handed out stay owned by the document.
    oxString* AcquireString();
    void ReleaseString(oxString* string);
    u32 GetParserStringCount() const;
    u32 GetFreeParserStringCount() const;

    // Replaces the five predefined entities; false on an unknown or unfinished one.
    static bool ExpandEntities(oxString& text);

    const oxString& GetFileName() const { return m_strFileName; }
    void SetFileName(const char* name) { m_strFileName = name; }
    const oxString& GetIncludeName() const { return m_strInclude; }
    void SetIncludeName(const char* name) { m_strInclude = name; }
    bool GetAllowOverloading() const { return m_bAllowOverloading; }
    void SetAllowOverloading(bool allow) { m_bAllowOverloading = allow; }
    u32 GetErrorFlag() const { return m_uError; }
    const oxString& GetLastError() const { return m_strLastError; }
    void SetError(const char* text);
    bool IsInDTD() const { return m_bInDTD; }

private:
    friend class oxXMLParser;

    oxString m_strFileName;
    oxString m_strInclude;
    bool m_bAllowOverloading;
    u32 m_uError;
    oxString m_strLastError;
    oxXMLDTD* m_pDTD;
    bool m_bOwnDTD;
    oxXMLStringPool* m_pStrings;
    oxXMLElement m_Scratch;
    oxXMLElement* m_pCurrent;
    bool m_bInDTD;
};
