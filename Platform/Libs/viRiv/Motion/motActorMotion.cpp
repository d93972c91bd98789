/*
 * Reads, writes and evaluates an actor's animation: a list of channels, indexed values and an
 * optional sequence. Loading runs from Load through Serialize to SerializeBody, after which Finish
 * derives the length and the per-bone lists from the channels. Channels added by hand need a call
 * to Finish before EvaluateBone can find them. Evaluation leaves its results in the channels, so a
 * later evaluation at another time overwrites them.
 */
#include "motActorMotion.h"

#include <cstdio>

#include "motBinder.h"
#include "motChunk.h"
#include "motSequence.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
void ActorMotionDeleteBinder(motBinder* binder) { OX_DELETE(binder); }
} // namespace

motActorMotion::motActorMotion() = default;

motActorMotion::~motActorMotion()
{
    m_vChannels.clear();
    OX_DELETE(m_pSequence);
    m_pSequence = nullptr;
}

bool motActorMotion::Load(const oxString& fileName)
{
    oxStreamBin stream;
    if (!stream.LoadFile(fileName))
    {
        // A file that is there but gives no bytes (empty or unreadable) is reported; a missing
        // one is not.
        if (!oxFileFunc::FileExist(fileName))
            return false;
    }
    else
    {
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        if (Serialize(stream))
            return true;
    }
    OX_ERROR("MOTION", "motion file <%s> is damaged or cut short", fileName.c_str());
    return false;
}

bool motActorMotion::Save(const oxString& fileName)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // The whole motion is built in memory first, so a failed serialization never opens the file on
    // disk.
    bool ok = Serialize(stream);
    if (ok)
    {
        oxFile file;
        ok = file.Open(fileName, oxString("wb"));
        if (ok)
        {
            const u32 size = stream.GetSize();
            ok = size == 0 || file.Write(stream.GetBuffer(), 1, size) == size;
            // Close stands first in the expression so that it also runs after a failed write.
            ok = file.Close(!ok) && ok;
        }
    }
    if (!ok)
        OX_ERROR_BUILD("MOTION", "failed to save motion <%s>", fileName.c_str());
    return ok;
}

bool motActorMotion::Serialize(oxStreamIO& stream)
{
    const bool ok = SerializeBody(stream);
    // Finish runs only after a complete read; a refused one leaves whatever was read so far
    // unbound.
    if (ok && stream.IsLoading())
        Finish();
    return ok;
}

bool motActorMotion::SerializeBody(oxStreamIO& stream)
{
    const bool loading = stream.IsLoading();
    motChunk chunk(stream, E_FILE_VERSION);
    if (!chunk.IsValid())
        return false;
    // Version 1 files hold no block of values, so reading one goes straight to the channels.
    if (!loading || chunk.GetVersion() > 1)
    {
        u32 count = (u32)m_vValues.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        if (loading)
        {
            // Checked before the resize, so a damaged count cannot ask for huge memory: with 100
            // bytes left, 25 values pass and 26 do not.
            if (!motFitsInStream(stream, count, 4))
                return false;
            m_vValues.resize(count);
        }
        if (count && stream.Serialize(m_vValues.data(), 4, count) != count)
            return false;
    }
    u32 count = (u32)m_vChannels.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (loading)
    {
        if (!motFitsInStream(stream, count, E_MOT_MIN_CHANNEL_BYTES))
            return false;
        // Channels read are appended to those already held, whereas the values above are replaced.
        m_vChannels.reserve(m_vChannels.size() + count);
        for (u32 i = 0; i < count; ++i)
        {
            u32 kind = 0;
            // Codes past the last kind are refused here, before the factory would be asked.
            if (stream.SerializeU32(kind) != 1 || kind > motEKind_LAST)
                return false;
            motMotionPtr channel = motMotionFactory::Create(kind);
            if (!channel || !channel->Serialize(stream))
                return false;
            m_vChannels.push_back(channel);
        }
    }
    else
    {
        for (const motMotionPtr& channel : m_vChannels)
        {
            u32 kind = (u32)channel->GetKind();
            if (stream.SerializeU32(kind) != 1 || !channel->Serialize(stream))
                return false;
        }
    }
    return chunk.EndFollows();
}

void motActorMotion::Finish()
{
    // Starting at 0 gives a motion without channels or sequence the length 0; 90 frames at the
    // rate of 30 last 3 seconds.
    f32 frames = 0.f;
    for (const motMotionPtr& channel : m_vChannels)
    {
        const f32 end = channel->GetEndFrame();
        if (end > frames)
            frames = end;
    }
    if (m_pSequence && m_pSequence->GetLength() > frames)
        frames = m_pSequence->GetLength();
    m_fNbFrames = frames;

    m_pBinder.reset(OX_NEW(0) motBinder(), &ActorMotionDeleteBinder);
    for (const motMotionPtr& channel : m_vChannels)
        m_pBinder->AddName(channel->GetName());
    m_vChannelsByBone.clear();
    m_vChannelsByBone.resize(m_pBinder->GetNames().size());
    // Each name was added above, so FindName cannot give -1 here and the cast holds. Names
    // differing only in case share one list, in channel order.
    for (const motMotionPtr& channel : m_vChannels)
        m_vChannelsByBone[(u32)m_pBinder->FindName(channel->GetName())].push_back(channel);
}

const motMotionPtr& motActorMotion::GetChannel(u32 index) const
{
    OX_ASSERT_TEXT(index < m_vChannels.size(), "MOTION", "index < m_vChannels.size()", "channel %u out of range",
                   index);
    return index < m_vChannels.size() ? m_vChannels[index] : m_pEmptyChannel;
}

void motActorMotion::AddChannel(const motMotionPtr& channel) { m_vChannels.push_back(channel); }

const motMotionPtr& motActorMotion::FindChannel(const oxString& name, s32 kind) const
{
    for (const motMotionPtr& channel : m_vChannels)
        if (channel->GetKind() == kind && channel->GetName().EqualsNoCase(name))
            return channel;
    return m_pEmptyChannel;
}

const motChannelList& motActorMotion::GetChannelsOfBone(const oxString& name) const
{
    // Before the first Finish there is no binder, and any name gets the empty list.
    const s32 index = m_pBinder ? m_pBinder->FindName(name) : -1;
    return index < 0 ? m_vEmptyList : m_vChannelsByBone[(u32)index];
}

const motChannelList& motActorMotion::EvaluateBone(const oxString& name, f32 time)
{
    const motChannelList& list = GetChannelsOfBone(name);
    const f32 frame = TimeToFrame(time);
    for (const motMotionPtr& channel : list)
        channel->Evaluate(frame);
    return list;
}

// Evaluates all channels of the bone, not just the transform; out keeps its old value when the
// result is false.
bool motActorMotion::GetBoneTransform(mmTransform& out, f32 time, const oxString& name)
{
    for (const motMotionPtr& channel : EvaluateBone(name, time))
        if (channel->GetKind() == motEKind_TRANSFORM)
        {
            out = static_cast<const motTransformMotion&>(*channel).GetTransform();
            return true;
        }
    return false;
}

void motActorMotion::GetBoneMatrix(mmMatrix44& out, const oxString& name, f32 time)
{
    // Searches the channel list itself, so this works without Finish and evaluates a single
    // channel.
    const motMotionPtr& channel = FindChannel(name, motEKind_TRANSFORM);
    if (!channel)
    {
        out.SetIdentity();
        return;
    }
    channel->Evaluate(TimeToFrame(time));
    static_cast<const motTransformMotion&>(*channel).GetTransform().GetMatrix(out);
}

u32 motActorMotion::CountBipedBones() const
{
    u32 count = 0;
    // Counting stops at the first gap: Bip01, Bip02 and Bip04 give 2.
    for (u32 n = 1; n <= 98; ++n)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Bip%02u", n);
        if (!FindChannel(oxString(name), motEKind_TRANSFORM))
            break;
        ++count;
    }
    return count;
}

const oxVector<oxString>& motActorMotion::GetBoneNames() const
{
    return m_pBinder ? m_pBinder->GetNames() : m_vNoNames;
}

void motActorMotion::SetValue(u32 index, f32 value)
{
    // Slots skipped by the growth are 0: setting index 3 on an empty list makes four values, the
    // first three 0.
    if (index >= m_vValues.size())
        m_vValues.resize(index + 1, 0.f);
    m_vValues[index] = value;
    // Index 1 also writes slot 0, which exists because the list holds at least two values by now;
    // setting index 0 leaves slot 1 alone.
    if (index == 1)
        m_vValues[0] = value;
}

void motActorMotion::ResetValues()
{
    // The count stays, so stored slots read -1 while GetValue still gives 0 past the end.
    for (f32& value : m_vValues)
        value = -1.f;
}

void motActorMotion::SetSequence(motSequence* sequence)
{
    // Without this test, passing the current sequence again would delete it and keep a dangling
    // pointer.
    if (sequence == m_pSequence)
        return;
    OX_DELETE(m_pSequence);
    // The length takes the new sequence into account only at the next Finish.
    m_pSequence = sequence;
}

void motActorMotion::ProcessSequence(void* context, f32 previousMs, f32 currentMs)
{
    // Milliseconds become frames: 500 ms at 30 frames a second is frame 15.
    if (m_pSequence)
        m_pSequence->Process(context, previousMs * 0.001f * m_fFrameRate, currentMs * 0.001f * m_fFrameRate);
}
