// The fuzzer's bytes as a stream of choices. Reading past the end gives
// zeros, so every input, however short, describes a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace xfm::fuzz {

class Input {
public:
    Input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    template <class T> T raw()
    {
        unsigned char bytes[sizeof(T)] = {};
        for (std::size_t i = 0; i < sizeof bytes; i++)
            bytes[i] = byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    // Mostly one of the values in the table, sometimes any value of the
    // type: the edges where faults hide are tried often.
    template <class T, std::size_t N> T oneOf(const T (&edges)[N])
    {
        const uint8_t choice = byte();
        return choice < 192 ? edges[choice % N] : raw<T>();
    }

    bool flag() { return byte() & 1; }

    // A text of up to `limit` bytes, prefixed by its length.
    std::string text(std::size_t limit)
    {
        std::size_t n = byte() % (limit + 1);
        std::string s;
        while (n-- && !empty())
            s += char(byte());
        return s;
    }

    // Everything not read yet, as text.
    std::string rest()
    {
        std::string s(reinterpret_cast<const char *>(data_ + at_), at_ < size_ ? size_ - at_ : 0);
        at_ = size_;
        return s;
    }

private:
    const uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace xfm::fuzz
