// Menus and building lists built from XML files into a panel's movie.
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cbXMLBank.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"
#include "tfGFx.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kMenusChannel = "INTERFACE";

// The attribute's value, "none" when the element does not have it.
std::string MenusAttribute(const oxXMLElement* element, const char* name)
{
    // A missing attribute and one written as "none" look the same to callers; AddBuildings relies
    // on this to test for both at once.
    const oxXMLAttribute* attribute = element->FindAttribute(name);
    return attribute ? attribute->GetValue() : "none";
}

// The loop stops at the end of the shorter text, and the last line demands that both have ended,
// so "None" equals "none" but "non" does not. The casts are needed because tolower is undefined
// for negative char values.
bool MenusEqualNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return i == a.size() && !b[i];
}

// Splits at white space. Leading or repeated blanks give no empty words, and a null path gives an
// empty list.
std::vector<std::string> MenusWords(const char* path)
{
    std::vector<std::string> words;
    std::istringstream stream(path ? path : "");
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// A panel name becomes a folder and a file name: one plain part only.
bool MenusPanelNameIsConfined(const char* panel)
{
    if (!panel || !oxIsConfinedPath(panel))
        return false;
    // oxIsConfinedPath alone would let a name with subfolders through, and the caller uses the
    // name twice, as folder and as file title, so both kinds of slash are refused.
    for (const char* c = panel; *c; ++c)
        if (*c == '/' || *c == '\\')
            return false;
    return std::string(panel) != ".";
}
} // namespace

// The container is created in the movie before the items are sent. Path "0" then selects the first
// child of the document's top element, whose children become the main menu.
void vinInterfaceManager::CreateMainMenuContainer(const char* panel)
{
    if (!IsInterfaceActive())
        return;
    if (GFxMovieView* movie = GetPanelMovie(panel))
        movie->Invoke("CreateMainMenuContainer", "%d", 0);
    OpenXmlNodeForMenu(panel, "0");
}

// The path is a list of child indexes counted from 0, walked down from the top element. "0 2"
// means the top element's first child, then the third child of that; the children of the element
// reached become the menu items.
void vinInterfaceManager::OpenXmlNodeForMenu(const char* panel, const char* path)
{
    if (!IsInterfaceActive() || !panel)
        return;
    if (!MenusPanelNameIsConfined(panel))
    {
        OX_ERROR(kMenusChannel, "OpenXmlNodeForMenu: the panel name <%s> is not a plain name; no menu is read", panel);
        return;
    }
    const std::string file = m_sFolder + "/Panels/" + panel + "/" + panel + ".xml";
    // Dropped before the file test, so a panel without an XML file does not leave the previous
    // panel's document in the member.
    m_pMenuDocument.reset();
    if (!oxFileFunc::FileExist(oxString(file.c_str())))
        return;
    GFxMovieView* movie = GetPanelMovie(panel);
    if (movie)
        movie->Advance(0.0f);
    if (cbXMLBank* bank = cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance() : nullptr)
        m_pMenuDocument = bank->GetXML(file.c_str());
    if (!movie || !m_pMenuDocument)
        return;
    const std::vector<std::string> words = MenusWords(path);
    const oxXMLElement* element = m_pMenuDocument->GetFirstChild();
    for (const std::string& word : words)
    {
        if (!element)
            return;
        // A word that is not a number reads as 0 and so selects the first child; a negative number
        // does too, since the loop below does not run for it.
        const long n = std::strtol(word.c_str(), nullptr, 10);
        element = element->GetFirstChild();
        // For "2" this takes two sibling steps from the first child. An index past the last child
        // ends in null, and then no items are created.
        for (long i = 0; i < n && element; ++i)
            element = element->GetNextSibling();
    }
    // The depth is the word count less one: "0" gives 0, "0 2" gives 1, and an empty path gives -1
    // and lists the top element's own children.
    if (element)
        CreateMainMenuItems(movie, element, (s32)words.size() - 1, path);
}

void vinInterfaceManager::CreateMainMenuItems(GFxMovieView* movie, const oxXMLElement* element, s32 depth,
                                              const char* path)
{
    const std::vector<std::string> words = MenusWords(path);
    s32 sum = 0;
    std::string joined;
    for (const std::string& word : words)
    {
        // The sum of the indexes is sent with each item: path "0 2 1" gives 3. The words are also
        // joined again with single blanks, whatever spacing the path had.
        sum += (s32)std::strtol(word.c_str(), nullptr, 10);
        joined += (joined.empty() ? "" : " ") + word;
    }
    s32 index = 0;
    for (const oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling(), ++index)
    {
        const std::string name = MenusAttribute(child, "name");
        const std::string action = MenusAttribute(child, "action");
        const std::string variables = MenusAttribute(child, "variables");
        const std::string status = MenusAttribute(child, "status");
        const std::string image = MenusAttribute(child, "image");
        // Has the form OpenXmlNodeForMenu reads, so it can be passed back to open this item: child
        // 1 under "0 2" gets "0 2 1". With an empty path it starts with a blank, which MenusWords
        // ignores.
        const std::string itemPath = joined + " " + std::to_string(index);
        // The arguments are matched to the format by position, so a change in either needs the
        // same change in the other and in the movie's function.
        movie->Invoke("CreateMainMenuItem", "%s %d %d %s %s %s %s %s %s %d", child->GetName(), (int)index, (int)sum,
                      action.c_str(), variables.c_str(), name.c_str(), status.c_str(), image.c_str(), itemPath.c_str(),
                      (int)depth);
    }
}

void vinInterfaceManager::LoadBuildingsFromXml(const char* panel, const char* file)
{
    if (!IsInterfaceActive() || !panel || !file)
        return;
    // Unlike a panel name, the file may contain folders here; it is only held to oxIsConfinedPath.
    if (!oxIsConfinedPath(file))
    {
        OX_ERROR(kMenusChannel, "LoadBuildingsFromXml: the file <%s> lies outside the game's folders", file);
        return;
    }
    cbXMLBank* bank = cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance() : nullptr;
    // This local shared pointer keeps the document alive while AddBuildings walks its raw element
    // pointers.
    const std::shared_ptr<oxXML> document = bank ? bank->GetXML(file) : std::shared_ptr<oxXML>();
    if (!document)
        return;
    if (GFxMovieView* movie = GetPanelMovie(panel))
        AddBuildings(movie, document->GetFirstChild());
}

// Walks an element and its following siblings, and calls itself for the children of each element
// that is not a building. Buildings are thus found at any depth of grouping and sent as one flat
// list in document order; a null element ends the walk.
void vinInterfaceManager::AddBuildings(GFxMovieView* movie, const oxXMLElement* element)
{
    for (; element; element = element->GetNextSibling())
    {
        const std::string name = MenusAttribute(element, "name");
        const std::string action = MenusAttribute(element, "action");
        const std::string variables = MenusAttribute(element, "variables");
        const std::string tags = MenusAttribute(element, "tags");
        const bool incomplete = MenusEqualNoCase(name, "none") || MenusEqualNoCase(action, "none") ||
                                MenusEqualNoCase(variables, "none") || MenusEqualNoCase(tags, "none");
        // An element sent as a building is not searched further. One that lacks any of the four
        // attributes, or has another action, is treated as a group and its children are searched.
        if (!incomplete && MenusEqualNoCase(action, "PlaceBuilding"))
            movie->Invoke("AddBuilding", "%s %s %s", name.c_str(), variables.c_str(), tags.c_str());
        else
            AddBuildings(movie, element->GetFirstChild());
    }
}
