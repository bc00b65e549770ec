#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// Reads a shipped data file's fields in order, little-endian as we are; any
// read past the end marks the reader failed and yields zeros.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}

    bool failed() const { return failed_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    void fail() { failed_ = true; }
    std::size_t offset() const { return at_; }

    template <typename T>
    T number()
    {
        T value{};
        if (take(sizeof(T)))
            std::memcpy(&value, bytes_.data() + at_ - sizeof(T), sizeof(T));
        return value;
    }

    std::string_view bytes(std::size_t n)
    {
        return take(n) ? std::string_view(bytes_).substr(at_ - n, n) : std::string_view();
    }

    // A count of records of at least `minBytes` each that the rest can hold.
    std::uint32_t count(std::size_t minBytes)
    {
        const auto n = number<std::uint32_t>();
        if (n > (bytes_.size() - at_) / minBytes) {
            failed_ = true;
            return 0;
        }
        return n;
    }

private:
    bool take(std::size_t n)
    {
        if (failed_ || bytes_.size() - at_ < n) {
            failed_ = true;
            return false;
        }
        at_ += n;
        return true;
    }

    const std::string& bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace platform
