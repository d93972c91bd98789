/*
 * Owns the view camera, the camera data objects and the lists that group them, and keeps one data
 * object current. Init creates the data objects by name from the camera file; Ignite then fills
 * them, reads the extra file and builds the lists. SelectCamera carries out a camera change, and
 * callers such as NextCamera and SetCamera follow it with ApplyCameraData on the view camera.
 * m_uCurrentCamera and the list entries hold indexes into m_vpCameraData, so the order of that
 * vector must not change while they are in use. A saved scene carries the camera's name and yaw.
 */
#include "v3CameraManager.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "camEvent.h"
#include "cbPools.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cbSave.h"
#include "cmNotification.h"
#include "cmeMessage.h"
#include "ggCameraData.h"
#include "ggManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CursorManager.h"
#include "vbViewManager.h"
#include "vbViewMessenger.h"
#include "vcmCommandBase.h"

namespace
{
constexpr const char* kCameraModule = "CAMERAMANAGER";
constexpr const char* kCameraFileDefault = "Data/Config/Camera.cfg";
constexpr const char* kCameraListFileDefault = "Data/Config/CameraList.cfg";
constexpr const char* kCameraExtraFileDefault = "Data/Config/CameraEx.cfg";

// The camera data of one name in the manager the set is bound to; null when that
// manager has no camera of the name.
class CameraDataByName : public mpAggregationAccessMethod<v3CameraManager, v3CameraData>
{
public:
    explicit CameraDataByName(const oxFixedString& name) : m_Name(name) {}
    v3CameraData* GetMember(v3CameraManager* owner) const override
    {
        // Looked up by name on each access instead of keeping a pointer, because Exit deletes the
        // data objects and a later Init makes new ones. A missing camera is an ordinary answer
        // here, so it is not reported.
        const s32 index = owner ? owner->FindCamera(m_Name, false) : -1;
        return index >= 0 ? owner->GetCameraData((u32)index) : nullptr;
    }

private:
    oxFixedString m_Name;
};

// Null counts as empty text. The cast to unsigned char is needed because toupper is undefined for
// negative values, which bytes above 0x7F become where char is signed.
std::string CameraUpper(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        c = (char)std::toupper((unsigned char)c);
    return out;
}

// Strips spaces and tabs at both ends only, so " GAME " becomes "GAME" and "A B" stays as it is.
// Text of blanks alone gives an empty string, which s_BuildList uses to drop empty items.
std::string CameraTrim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Null both when the document failed to load and when it has no top element, so callers need a
// single test. They hold the shared pointer for as long as they use the element.
const oxXMLElement* CameraDocumentTop(const std::shared_ptr<oxXML>& document)
{
    return document ? document->GetFirstChild() : nullptr;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(v3CameraManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(v3CameraManager)

void v3CameraManager::s_FillPropertySet(mpPropertySet<v3CameraManager>& set)
{
    // The paths are made from the names of the existing cameras, so the data objects must have
    // been created before the set is filled. Without a manager or a v3CameraData set no camera
    // paths are added.
    v3CameraManager* manager = s_FindInstance();
    mpPropertySet<v3CameraData>* data = sbGetClassPropertySet<v3CameraData>();
    if (!manager || !data)
        return;
    for (const v3CameraData* camera : manager->m_vpCameraData)
    {
        // One class set serves all the cameras, and the access method picks the object. The height
        // of camera GAME is thus found at "CAMERADATA/GAME/Height".
        oxString prefix;
        prefix.Format("CAMERADATA/%s", camera->GetName().c_str());
        set.Aggregate(data, mpMakeAccessMethod<CameraDataByName>(camera->GetName()), prefix.c_str());
    }
}

// A null file name selects the default path. The files themselves are first read in Init and
// Ignite.
v3CameraManager::v3CameraManager(const vcmViewContext* context, const char* cameraFile, const char* listFile,
                                 const char* extraFile)
    : m_pViewContext(context)
    , m_sCameraFile(cameraFile ? cameraFile : kCameraFileDefault)
    , m_sListFile(listFile ? listFile : kCameraListFileDefault)
    , m_sExtraFile(extraFile ? extraFile : kCameraExtraFileDefault)
{
    m_sName = s_szInstanceName;
}

// Does the same cleanup as Exit for a manager destroyed without it. After Exit the vectors are
// empty and m_pCamera is null, so nothing is deleted twice.
v3CameraManager::~v3CameraManager()
{
    // Disconnected first, so the timer cannot call Update while the objects it works on are being
    // deleted.
    m_UpdateConnection.disconnect();
    for (v3CameraData* data : m_vpCameraData)
        OX_DELETE(data);
    m_vpCameraData.clear();
    OX_DELETE(m_pCamera);
    m_pCamera = nullptr;
    DeleteLists();
}

bool v3CameraManager::Init()
{
    const bool result = cmBaseManager::Init();
    // This test and the one on m_vpCameraData let a repeated Init keep the objects it already has
    // instead of leaking or duplicating them.
    if (!m_pCamera)
    {
        m_pCamera = OX_NEW(E_POOL_VIEW) v3Camera(m_pViewContext);
        m_pCamera->Reset();
    }
    if (m_vpCameraData.empty())
        CreateCameraData();
    return result;
}

// Creates the objects with name and index only; their values stay at the defaults until
// LoadCameraConfig runs in Ignite. A missing CAMERADATA section leaves the vector empty, which
// does not change the result of Init.
void v3CameraManager::CreateCameraData()
{
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sCameraFile.c_str());
    const oxXMLElement* top = CameraDocumentTop(document);
    const oxXMLElement* cameras = top ? top->FindPath("CAMERADATA") : nullptr;
    if (!cameras)
    {
        OX_WARNING(kCameraModule, "v3CameraManager: no camera data in <%s>", m_sCameraFile.c_str());
        return;
    }
    // Grown one camera at a time: nothing is sized from the file before it is read.
    for (const oxXMLElement* child = cameras->GetFirstChild(); child; child = child->GetNextSibling())
    {
        v3CameraData* data = OX_NEW(E_POOL_VIEW) v3CameraData();
        data->SetName(child->GetName());
        // Taken before the push, so the index equals the object's position: the first camera gets
        // 0. FindCamera returns the same number.
        data->SetIndex((s32)m_vpCameraData.size());
        m_vpCameraData.push_back(data);
    }
}

bool v3CameraManager::Exit()
{
    m_UpdateConnection.disconnect();
    const bool result = cmBaseManager::Exit();
    // The view camera was handed one of these objects by SelectCamera, so it lets go of it before
    // they are deleted.
    if (m_pCamera)
        m_pCamera->ClearCameraData();
    for (v3CameraData* data : m_vpCameraData)
        OX_DELETE(data);
    m_vpCameraData.clear();
    OX_DELETE(m_pCamera);
    m_pCamera = nullptr;
    DeleteLists();
    // The index must not outlive the vector it points into; a new Init starts again at the first
    // camera.
    m_uCurrentCamera = 0;
    return result;
}

// The manager owns both the lists and their entries. m_pCurrentList only points at one of them, so
// it is cleared along with them.
void v3CameraManager::DeleteLists()
{
    for (v3CameraList* list : m_vpLists)
    {
        for (v3CameraListEntry* entry : *list)
            OX_DELETE(entry);
        OX_DELETE(list);
    }
    m_vpLists.clear();
    m_pCurrentList = nullptr;
}

bool v3CameraManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Drops the connection of an earlier Ignite, so that Update is not called twice for one
    // signal.
    m_UpdateConnection.disconnect();
    if (context.m_pFirstSignal)
        m_UpdateConnection =
            cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& time) { Update(time); });
    // The order matters: the settings items must exist before LoadCameraConfig, because that also
    // reads the extra file into them. The lists come after the cameras because their entries are
    // resolved to camera indexes.
    CreateAdditionalData();
    LoadCameraConfig(true);
    LoadCameraLists();
    // The items of the starting camera are applied directly, since otherwise only a change through
    // SelectCamera would do it. This has to follow the load to use the values from the file.
    if (v3CameraData* current = GetCurrentCameraData(); current && current->m_pAdditionnalData)
        current->m_pAdditionnalData->Apply(true);
    DeclareActions(context);
    RegisterScript();
    return result;
}

bool v3CameraManager::Stop()
{
    LogCameraAtStop();
    m_UpdateConnection.disconnect();
    return cmBaseManager::Stop();
}

// Gives each camera its own settings items. It expects that none has any yet, and without a
// graphics manager it leaves the pointers null, which is why the users of m_pAdditionnalData test
// it first.
void v3CameraManager::CreateAdditionalData()
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    if (!graphics)
        return;
    for (v3CameraData* data : m_vpCameraData)
    {
        OX_ASSERT_TEXT(!data->m_pAdditionnalData, kCameraModule, "NULL == pCameraData->m_pAdditionnalData",
                       "CameraData shouldn't have Additionnal Data at the moment...");
        data->m_pAdditionnalData = graphics->CreateCameraAdditionalData();
    }
}

bool v3CameraManager::SerializeExtraFile(bool read)
{
    // The items register their values under the camera's name in a tree of their own.
    mpPropertyTree tree;
    // Tells two cases apart: without a graphics manager no camera has items and that is normal,
    // while with one a camera lacking them trips the assert. Either way the camera is skipped and
    // the others are still handled.
    const bool expected = ggManager::s_GetInstanceIfAny() != nullptr;
    for (v3CameraData* data : m_vpCameraData)
    {
        if (!data->m_pAdditionnalData)
        {
            if (expected)
                OX_ASSERT_TEXT(false, kCameraModule, "pCameraData->m_pAdditionnalData",
                               "CameraData should have Additionnal Data at the moment...");
            continue;
        }
        data->m_pAdditionnalData->RegisterProperties(&tree, oxString(data->GetName().c_str()));
    }
    mpProperty* root = tree.GetRoot();
    if (read)
    {
        // The extra file is optional, so its absence counts as success and the items keep their
        // values. A file that exists but gives no top element is an error.
        if (!oxFileFunc::FileExist(m_sExtraFile))
            return true;
        std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sExtraFile.c_str());
        const oxXMLElement* top = CameraDocumentTop(document);
        if (!top)
        {
            OX_ERROR(kCameraModule, "Can't serialize <%s>", m_sExtraFile.c_str());
            return false;
        }
        return !root || sbReadPropertiesXML(root, mpPropertyTree::s_GetPlaceholderInstance(), top, false);
    }
    // Built from nothing, so saving replaces the whole extra file. The camera file is treated
    // differently: LoadCameraConfig loads it and updates it in place.
    oxXML document;
    oxXMLElement* top = document.AddChild("CameraEx");
    if (root && top && !sbWritePropertiesXML(root, mpPropertyTree::s_GetPlaceholderInstance(), top))
        return false;
    return document.SaveToFile(m_sExtraFile.c_str());
}

// Runs in both directions: true reads the camera file into the data objects, false writes them
// back. The extra file is handled in the same direction afterwards, even if the camera file
// failed.
bool v3CameraManager::LoadCameraConfig(bool read)
{
    // Without camera data (the file was missing at Init, which was reported) there
    // is nothing to read or write.
    if (m_vpCameraData.empty())
        return false;
    mpPropertySet<v3CameraData>* set = sbGetClassPropertySet<v3CameraData>();
    bool ok = set != nullptr;
    if (read)
    {
        std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sCameraFile.c_str());
        const oxXMLElement* top = CameraDocumentTop(document);
        const oxXMLElement* cameras = top ? top->FindPath("CAMERADATA") : nullptr;
        if (!cameras)
            ok = false;
        // A camera without an element keeps its values and is no failure, and one that fails to
        // read does not stop the rest. The ApplyHeight pass that follows replaces the DistanceMin
        // and DistanceMax just read when UseHeight is on and neither pitch limit has a sine of 0.
        for (v3CameraData* data : m_vpCameraData)
        {
            const oxXMLElement* element = cameras ? cameras->FindPath(data->GetName().c_str()) : nullptr;
            if (element && set && !sbReadPropertiesXML(set->GetRoot(), data, element, false))
                ok = false;
        }
        // The pitch limits of the whole file count for the distances.
        for (v3CameraData* data : m_vpCameraData)
            data->ApplyHeight();
    }
    else
    {
        // The existing document is loaded and updated, so content outside the camera elements is
        // carried over. Saving therefore needs a file that already has a top element.
        std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sCameraFile.c_str());
        oxXMLElement* top = document ? document->GetFirstChild() : nullptr;
        oxXMLElement* cameras = top ? sbFindOrAddXMLPath(top, "CAMERADATA") : nullptr;
        ok = ok && cameras != nullptr;
        for (v3CameraData* data : m_vpCameraData)
            if (oxXMLElement* element = cameras ? sbFindOrAddXMLPath(cameras, data->GetName().c_str()) : nullptr)
                ok = sbWritePropertiesXML(set->GetRoot(), data, element) && ok;
        // Saved only if all the steps before succeeded, so a failed write leaves the file on disk
        // as it was.
        ok = ok && document->SaveToFile(m_sCameraFile.c_str());
    }
    if (!ok)
        OX_ERROR(kCameraModule, "Can't serialize <%s>", m_sCameraFile.c_str());
    // The extra file's result is not the load's: its items are optional settings.
    SerializeExtraFile(read);
    return ok;
}

// Turns one list element into entries, one for each camera named in a group, each with its group's
// transition. GROUP1 holding "Game, Far" and a transition "Group1 = Planet" give GAME and FAR,
// both with PLANET. The caller owns the list, which may be empty, and still has to fill
// m_iCameraData.
v3CameraList* v3CameraManager::s_BuildList(const oxXMLElement& element, const char* fileName)
{
    struct Group
    {
        std::string name;
        std::string names;
    };
    // Groups and transitions are collected first and joined afterwards, so a transition may stand
    // before or after the group it belongs to.
    std::vector<Group> groups;
    std::vector<std::pair<std::string, std::string>> transitions;
    for (const oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
    {
        const std::string name = CameraUpper(child->GetName());
        const std::string text = CameraUpper(child->GetData());
        // True when the name begins with GROUP, so any suffix is allowed. The full name, suffix
        // included, is what the left side of a transition must match.
        if (name.rfind("GROUP", 0) == 0)
            groups.push_back({name, text});
        else if (name.rfind("TRANSITION", 0) == 0)
        {
            // Splits at the first equals sign: "GROUP1 = PLANET" gives "GROUP1" and "PLANET". If
            // the sign is missing or either side is blank, the transition is reported and dropped,
            // and the rest of the list is still read.
            const size_t equals = text.find('=');
            const std::string left = equals == std::string::npos ? std::string() : CameraTrim(text.substr(0, equals));
            const std::string right = equals == std::string::npos ? std::string() : CameraTrim(text.substr(equals + 1));
            if (equals == std::string::npos || equals == 0 || equals + 1 == text.size() || left.empty() ||
                right.empty())
            {
                OX_ERROR(kCameraModule, "Can't Load Camera List <%s>, invalid transition <%s>", fileName, text.c_str());
                continue;
            }
            // A second transition for the same group replaces the first, so there is at most one
            // for each group.
            bool replaced = false;
            for (auto& transition : transitions)
                if (transition.first == left)
                {
                    transition.second = right;
                    replaced = true;
                }
            if (!replaced)
                transitions.emplace_back(left, right);
        }
    }
    v3CameraList* list = OX_NEW(E_POOL_VIEW) v3CameraList();
    for (const Group& group : groups)
    {
        const std::string* transition = nullptr;
        for (const auto& entry : transitions)
            if (entry.first == group.name)
                transition = &entry.second;
        size_t start = 0;
        // The limit includes the size itself, so a trailing comma yields one last empty item,
        // which is skipped. For "A,B" start runs 0, 2, 4 and the loop ends as 4 exceeds the size
        // of 3.
        while (start <= group.names.size())
        {
            size_t comma = group.names.find(',', start);
            if (comma == std::string::npos)
                comma = group.names.size();
            const std::string camera = CameraTrim(group.names.substr(start, comma - start));
            start = comma + 1;
            if (camera.empty())
                continue;
            // A group without a transition adds no entries; the error is logged once for each
            // camera it names.
            if (!transition)
            {
                OX_ERROR(kCameraModule, "Transition not found for group <%s>", group.name.c_str());
                continue;
            }
            v3CameraListEntry* entry = OX_NEW(E_POOL_VIEW) v3CameraListEntry();
            entry->m_CameraName = oxFixedString(camera.c_str());
            entry->m_TransitionName = oxFixedString(transition->c_str());
            list->push_back(entry);
        }
    }
    return list;
}

bool v3CameraManager::LoadCameraLists()
{
    // The lists are rebuilt from scratch. No list is current afterwards until SelectCamera or
    // SwitchList picks one.
    DeleteLists();
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sListFile.c_str());
    const oxXMLElement* top = CameraDocumentTop(document);
    if (!top)
    {
        OX_WARNING(kCameraModule, "v3CameraManager: no camera lists in <%s>", m_sListFile.c_str());
        return false;
    }
    for (const oxXMLElement* child = top->GetFirstChild(); child; child = child->GetNextSibling())
    {
        const oxXMLElement* source = top->FindPath(child->GetName());
        v3CameraList* list = s_BuildList(source ? *source : *child, m_sListFile.c_str());
        // Names are resolved once here, so later searches compare indexes. An unknown camera is
        // reported and gets -1, but its entry keeps its place in the list.
        for (v3CameraListEntry* entry : *list)
            entry->m_iCameraData = FindCamera(entry->m_CameraName, true);
        m_vpLists.push_back(list);
    }
    return true;
}

// Returns the index of the first camera with exactly this name, or -1. The name must already be
// upper case, as SetName stores it. Pass report as false where a missing camera is an expected
// case.
s32 v3CameraManager::FindCamera(const oxFixedString& name, bool report) const
{
    for (u32 i = 0; i < m_vpCameraData.size(); ++i)
        if (m_vpCameraData[i]->GetName() == name)
            return (s32)i;
    if (report)
        OX_ERROR(kCameraModule, "Camera <%s> not found", name.c_str());
    return -1;
}

void v3CameraManager::SelectCamera(s32 index)
{
    // A -1 from a failed FindCamera, as SelectCameraByName may pass on, ends here with the current
    // camera unchanged.
    if (index < 0 || (u32)index >= m_vpCameraData.size())
    {
        OX_ASSERT_TEXT(false, kCameraModule, "_iCamData < m_vpCameraData.size()", "CameraData index out of range");
        return;
    }
    // Must come before m_uCurrentCamera changes, because GetCurrentCameraData reads that index.
    // Selecting the current camera again takes its items off and puts them back on.
    if (v3CameraData* previous = GetCurrentCameraData(); previous && previous->m_pAdditionnalData)
        previous->m_pAdditionnalData->Apply(false);
    m_uCurrentCamera = (u32)index;
    v3CameraData* data = m_vpCameraData[(u32)index];
    if (m_pCamera)
        m_pCamera->SetCameraData(data);
    if (data->m_pAdditionnalData)
        data->m_pAdditionnalData->Apply(true);

    // A current list that contains the camera is kept. Otherwise the first list in file order that
    // contains it becomes current, and if there is none the pointer stays null, which makes
    // NextCamera and PreviousCamera do nothing.
    if (!m_pCurrentList && !m_vpLists.empty())
        m_pCurrentList = m_vpLists[0];
    if (!m_pCurrentList || FindInCurrentList(index) < 0)
    {
        m_pCurrentList = nullptr;
        for (v3CameraList* list : m_vpLists)
        {
            for (const v3CameraListEntry* entry : *list)
                if (entry->m_iCameraData == index)
                {
                    m_pCurrentList = list;
                    break;
                }
            if (m_pCurrentList)
                break;
        }
    }

    // The messenger of this manager's own view context comes first; the global instance is used
    // only when the context has none.
    vbViewMessenger* messenger = m_pViewContext ? m_pViewContext->m_pViewMessenger : nullptr;
    if (!messenger)
        messenger = vbViewMessenger::s_FindInstance();
    // The message and the notification go out last, so that receivers asking for the current
    // camera already get the new one.
    if (messenger)
        messenger->Send(cmeMessage(vbEMessageType_ONCAMERACHANGE, nullptr));
    cmNotification::SendAll(255, 9, index, data);
}

void v3CameraManager::SelectCameraByName(const oxFixedString& name) { SelectCamera(FindCamera(name, true)); }

void v3CameraManager::SetCamera(const oxFixedString& name)
{
    // Checked here so that an unknown name is only logged and does not reach the assert in
    // SelectCamera.
    const s32 index = FindCamera(name, true);
    if (index < 0)
        return;
    SelectCamera(index);
    if (m_pCamera)
        m_pCamera->ApplyCameraData(true);
    // The cursor has to follow the camera change: each camera data names its cursor camera in
    // m_CursorCamera. As with the messenger, the view context's manager is preferred to the global
    // one.
    v3CursorManager* cursors = nullptr;
    if (m_pViewContext && m_pViewContext->m_pViewManager)
        cursors = m_pViewContext->m_pViewManager->GetCursorManager();
    if (!cursors)
        cursors = v3CursorManager::s_FindInstance();
    if (cursors)
        cursors->SetCursorCameraByName(m_vpCameraData[(u32)index]->m_CursorCamera.c_str());
}

// The time step is the size of the key's effect, so the turn depends on how long the key is held
// and not on the number of frames. An event without a time description gives 0 and turns nothing.
f32 v3CameraManager::s_EventValue(const camEvent& event)
{
    return event.m_pTimeDesc ? event.m_pTimeDesc->m_fDeltaTime : 0.f;
}

// Changes the yaw, while the RotateAroundY pair changes the pitch. A step of 0.02 with a factor of
// 2 passes 0.04, and the Neg variant passes -0.04.
void v3CameraManager::RotateAroundX(const camEvent& event)
{
    if (m_pCamera)
        m_pCamera->Yaw(s_EventValue(event) * m_fKeyRotationFactor);
}

void v3CameraManager::RotateAroundXNeg(const camEvent& event)
{
    if (m_pCamera)
        m_pCamera->Yaw(-s_EventValue(event) * m_fKeyRotationFactor);
}

void v3CameraManager::RotateAroundY(const camEvent& event)
{
    if (m_pCamera)
        m_pCamera->Pitch(s_EventValue(event) * m_fKeyRotationFactor);
}

void v3CameraManager::RotateAroundYNeg(const camEvent& event)
{
    if (m_pCamera)
        m_pCamera->Pitch(-s_EventValue(event) * m_fKeyRotationFactor);
}

void v3CameraManager::RotateByArrow(const camEvent& event)
{
    // The arrow keys' virtual key codes.
    switch (event.GetKey())
    {
    // Left and right turn the yaw in opposite directions, up and down do so for the pitch, and
    // other keys are ignored.
    case 0x25:
        RotateAroundX(event);
        break;
    case 0x27:
        RotateAroundXNeg(event);
        break;
    case 0x26:
        RotateAroundY(event);
        break;
    case 0x28:
        RotateAroundYNeg(event);
        break;
    default:
        break;
    }
}

void v3CameraManager::ApplyCurrentCameraData()
{
    if (!m_pCamera)
        return;
    // The pitch is reset unless the camera's entry in the current list has the transition PLANET.
    // A camera outside the list, or no list at all, also means a reset.
    bool resetPitch = true;
    const s32 position = m_pCurrentList ? FindInCurrentList((s32)m_uCurrentCamera) : -1;
    if (position >= 0 && (*m_pCurrentList)[(u32)position]->m_TransitionName == "PLANET")
        resetPitch = false;
    m_pCamera->ApplyCameraData(resetPitch);
}

// Returns a position in the list, not a camera index: in a list of cameras 4, 2, 7 the answer for
// camera 2 is 1. Calling it without a current list trips the assert, so callers test that first.
s32 v3CameraManager::FindInCurrentList(s32 cameraData) const
{
    if (!m_pCurrentList)
    {
        OX_ASSERT_TEXT(false, kCameraModule, "m_pCurrentList", "m_pCameraList is NULL!");
        return -1;
    }
    for (u32 i = 0; i < m_pCurrentList->size(); ++i)
        if ((*m_pCurrentList)[i]->m_iCameraData == cameraData)
            return (s32)i;
    return -1;
}

s32 v3CameraManager::FindInCurrentListByName(const oxFixedString& name) const
{
    if (!m_pCurrentList)
        return -1;
    return FindInCurrentList(FindCamera(name, true));
}

void v3CameraManager::NextCamera()
{
    if (!m_pCurrentList)
        return;
    const s32 position = FindInCurrentList((s32)m_uCurrentCamera);
    if (position < 0)
    {
        OX_ERROR(kCameraModule, "Camera data n\xB0<%d> not found in CameraList", (s32)m_uCurrentCamera);
        return;
    }
    const v3CameraListEntry* entry = (*m_pCurrentList)[(u32)position];
    // Stepping does not wrap around: it stops at the last entry, and also at FLYBY wherever that
    // stands.
    if (entry->m_CameraName == "FLYBY" || (u32)position + 1 >= m_pCurrentList->size())
        return;
    // If the following entry names an unknown camera, the current one stays; the search does not
    // go on to the entry after it.
    const s32 next = FindCamera((*m_pCurrentList)[(u32)position + 1]->m_CameraName, true);
    if (next < 0)
        return;
    // Selection comes first because ApplyCurrentCameraData looks up the transition of the camera
    // that is current by then.
    SelectCamera(next);
    ApplyCurrentCameraData();
}

void v3CameraManager::PreviousCamera()
{
    if (!m_pCurrentList)
        return;
    const s32 position = FindInCurrentList((s32)m_uCurrentCamera);
    if (position < 0)
    {
        OX_ERROR(kCameraModule, "Camera data n\xB0<%d> not found in CameraList", (s32)m_uCurrentCamera);
        return;
    }
    // Stops at the first entry without wrapping. Unlike NextCamera, going back has no special case
    // for FLYBY.
    if (position == 0)
        return;
    const s32 previous = FindCamera((*m_pCurrentList)[(u32)position - 1]->m_CameraName, true);
    if (previous < 0)
        return;
    SelectCamera(previous);
    ApplyCurrentCameraData();
}

// Moves to the next list and to the camera that the current entry names as its transition. A
// current camera that is not in the current list changes nothing.
void v3CameraManager::SwitchList()
{
    if (m_vpLists.empty())
        return;
    if (!m_pCurrentList)
    {
        m_pCurrentList = m_vpLists[0];
        // Without a GAME camera the current camera stays a valid one.
        const s32 game = FindCamera(oxFixedString("GAME"), true);
        if (game >= 0)
            m_uCurrentCamera = (u32)game;
    }
    const s32 position = FindInCurrentList((s32)m_uCurrentCamera);
    if (position < 0)
        return;
    // Read from the old list before m_pCurrentList moves on, since the transition belongs to the
    // entry being left.
    const oxFixedString transition = (*m_pCurrentList)[(u32)position]->m_TransitionName;
    u32 current = 0;
    for (u32 i = 0; i < m_vpLists.size(); ++i)
        if (m_vpLists[i] == m_pCurrentList)
            current = i;
    // Wraps around: with three lists, index 2 leads to (2 + 1) % 3 = 0. A single list leads back
    // to itself.
    m_pCurrentList = m_vpLists[(current + 1) % m_vpLists.size()];
    const s32 target = FindCamera(transition, true);
    if (target < 0)
        return;
    // SelectCamera keeps the new list if it contains the target; otherwise it looks for one that
    // does.
    SelectCamera(target);
    if (m_pCamera)
        m_pCamera->ApplyCameraData(true);
}

void v3CameraManager::SnapActiveCamera()
{
    if (m_pCamera)
        m_pCamera->Snap();
}

void v3CameraManager::GetViewDirection(P3f& out) const
{
    out = P3f(0.f, 0.f, 0.f);
    if (m_pCamera)
    {
        // The camera's axes in world space are read from the view matrix, and the direction is the
        // negated third one because the camera looks along its negative z axis. An identity matrix
        // gives direction (0, 0, -1), up (0, 1, 0) and right (1, 0, 0). Without a camera the three
        // getters return a zero vector, not a unit one.
        const f32* m = m_pCamera->GetEngineCamera().m_View.m;
        out = P3f(-m[2], -m[6], -m[10]);
    }
}

void v3CameraManager::GetViewUp(P3f& out) const
{
    out = P3f(0.f, 0.f, 0.f);
    if (m_pCamera)
    {
        const f32* m = m_pCamera->GetEngineCamera().m_View.m;
        out = P3f(m[1], m[5], m[9]);
    }
}

void v3CameraManager::GetViewRight(P3f& out) const
{
    out = P3f(0.f, 0.f, 0.f);
    if (m_pCamera)
    {
        const f32* m = m_pCamera->GetEngineCamera().m_View.m;
        out = P3f(m[0], m[4], m[8]);
    }
}

mgCamera* v3CameraManager::GetEngineCamera() const { return m_pCamera ? &m_pCamera->GetEngineCamera() : nullptr; }

v3CameraData* v3CameraManager::GetCurrentCameraData() const { return GetCameraData(m_uCurrentCamera); }

bool v3CameraManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    return stream.IsLoading() ? ReadScene(stream) : WriteScene(stream);
}

bool v3CameraManager::WriteScene(oxStreamIO& stream)
{
    // The name followed by the yaw is the order ReadScene expects, so both must change together,
    // along with k_uChunkVersion.
    cbSerializeTag tag(stream, k_uChunkVersion);
    const v3CameraData* data = GetCurrentCameraData();
    // The name is saved instead of the index, so a scene still finds its camera after the order in
    // the camera file has changed.
    oxString name(data ? data->GetName().c_str() : "");
    name.SerializeStr(stream);
    f32 yaw = m_pCamera ? m_pCamera->GetCurrent(v3Camera::k_iYaw) : 0.f;
    stream.SerializeF32(yaw);
    return true;
}

bool v3CameraManager::ReadScene(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_uChunkVersion);
    // An unreadable chunk is logged and skipped, yet the result is true, so a lost camera does not
    // count as a failed scene read.
    if (!tag.IsValid())
    {
        OX_ERROR(kCameraModule, "v3CameraManager: the camera chunk cannot be read");
        tag.Skip();
        return true;
    }
    if (tag.GetVersion() == 0)
        return true;
    oxString name;
    // The string read refuses a length the chunk cannot hold.
    if (!name.SerializeStr(stream))
    {
        OX_ERROR(kCameraModule, "v3CameraManager: the saved camera name cannot be read");
        name = "";
    }
    // Not reported by FindCamera because the warning below covers it and names the fallback,
    // camera 0.
    const s32 index = FindCamera(oxFixedString(name.c_str()), false);
    if (index >= 0)
        SelectCamera(index);
    else
    {
        OX_WARNING(kCameraModule, "v3CameraManager: the saved camera <%s> does not exist, camera 0 is used",
                   name.c_str());
        if (!m_vpCameraData.empty())
            SelectCamera(0);
    }
    SnapActiveCamera();
    m_bCityCamera = true;
    f32 yaw = 0.f;
    if (stream.SerializeF32(yaw) != 1)
        yaw = 0.f;
    // Set after the selection and the snap, so that neither can replace the saved yaw. A yaw that
    // could not be read counts as 0.
    if (m_pCamera)
        m_pCamera->SetCurrent(v3Camera::k_iYaw, yaw);
    // Moves past whatever is left of the chunk, so the stream stands at its end for the next
    // reader.
    tag.Skip();
    return true;
}

// Static, so it finds the manager itself. On false the matrix is left untouched and the caller
// must not use it.
bool v3CameraManager::s_LinkCameraFrame(f32 (&matrix)[16])
{
    const v3CameraManager* cameras = s_FindInstance();
    v3Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return false;
    // The parameter is a reference to an array, so sizeof covers all 16 values; with a plain
    // pointer it would be the size of the pointer.
    std::memcpy(matrix, camera->GetEngineCamera().m_View.m, sizeof(matrix));
    return true;
}

bool v3CameraManager::s_LinkCameraPosition(P3f& position)
{
    const v3CameraManager* cameras = s_FindInstance();
    v3Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return false;
    // Follows the same contract as s_LinkCameraFrame: the position is written only when the result
    // is true.
    position = camera->GetEngineCamera().m_Position;
    return true;
}
