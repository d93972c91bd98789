#pragma once
// The engine's vector: a standard vector on the core container allocator with a
// virtual destructor, and the vector of strings oxVString.
#include <type_traits>
#include <vector>

#include "oxSTLAllocator.h"
#include "oxString.h"

template <class T, class A = oxSTLAllocator<T, E_OX_STL_ALLOCATOR>>
class oxVector : public std::vector<T, A>
{
    typedef std::vector<T, A> Base;

public:
    using Base::Base;
    oxVector() = default;
    oxVector(const oxVector&) = default;
    oxVector(oxVector&&) noexcept = default;
    oxVector& operator=(const oxVector&) = default;
    oxVector& operator=(oxVector&&) noexcept = default;
    virtual ~oxVector() {}

    // u32 count, then the elements: raw bytes for plain values, one stored string
    // each for strings. Stream is an oxStreamIO (template so this header stays light).
    // A stored count larger than what the stream still holds is refused.
    template <class Stream>
    bool Serialize(Stream& stream)
    {
        const bool reading = stream.GetSerializeMode() == Stream::E_IO_READ;
        u32 count = (u32)this->size();
        if (stream.Serialize(&count, 4, 1) != 1)
            return false;
        if constexpr (std::is_same_v<T, oxString> || std::is_same_v<T, oxUniString>)
        {
            if (reading)
            {
                const u32 left = stream.GetBytesLeft();
                if (left == 0xFFFFFFFFu)
                {
                    // Unknown length: one string at a time, so a false count stops at the data's end.
                    this->clear();
                    for (u32 i = 0; i < count; ++i)
                    {
                        T text;
                        if (!text.SerializeStr(stream))
                            return false;
                        this->push_back(std::move(text));
                    }
                    return true;
                }
                if (count > left / 4)
                    return false;
                this->resize(count);
            }
            else if (stream.GetSerializeMode() != Stream::E_IO_WRITE)
                return true; // other modes carry only the count
            for (u32 i = 0; i < count; ++i)
                if (!(*this)[i].SerializeStr(stream))
                    return false;
            return true;
        }
        else
        {
            static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>, "only plain values go raw");
            if (reading)
            {
                const u32 left = stream.GetBytesLeft();
                if (left == 0xFFFFFFFFu)
                {
                    // Unknown length: grow by bounded batches as elements arrive.
                    const u32 batch = (1u << 16) / (u32)sizeof(T) + 1;
                    this->clear();
                    for (u32 done = 0; done < count;)
                    {
                        const u32 n = count - done < batch ? count - done : batch;
                        this->resize(done + n);
                        if (stream.Serialize(this->data() + done, (u32)sizeof(T), n) != n)
                        {
                            this->resize(done);
                            return false;
                        }
                        done += n;
                    }
                    return true;
                }
                if ((u64)count * sizeof(T) > left)
                    return false;
                this->resize(count);
            }
            if (count)
                stream.Serialize(this->data(), (u32)sizeof(T), count);
            return true;
        }
    }
};

class oxVString : public oxVector<oxString>
{
public:
    oxVString() = default;
    oxVString(const oxVString&) = default;
    oxVString(oxVString&&) noexcept = default;
    oxVString& operator=(const oxVString&) = default;
    oxVString& operator=(oxVString&&) noexcept = default;
    ~oxVString() override;

    // First element equal to text without regard to case; end() when none.
    iterator Find(const oxString& text);
    const_iterator Find(const oxString& text) const;
    // Replaces the contents with the separator-split tokens of source from start.
    void Split(const oxString& source, u32 start, char separator);
};
