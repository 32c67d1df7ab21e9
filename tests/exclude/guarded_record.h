// A caller's record that ends where the caller's memory ends: its last byte
// lies just before a page that cannot be read or written, so that a driver
// reading or writing one byte past the record stops the test at once, in the
// ordinary build as under AddressSanitizer.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace apitest {

class GuardedRecord {
public:
    explicit GuardedRecord(size_t size) : size_(size) {
        page_ = size_t(sysconf(_SC_PAGESIZE));
        pages_ = (size + page_ - 1) / page_ + 1;
        void* p = mmap(nullptr, pages_ * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        base_ = static_cast<uint8_t*>(p);
        if (mprotect(base_ + (pages_ - 1) * page_, page_, PROT_NONE) != 0) return;
        record_ = base_ + (pages_ - 1) * page_ - size;
    }
    ~GuardedRecord() {
        if (base_) munmap(base_, pages_ * page_);
    }
    GuardedRecord(const GuardedRecord&) = delete;
    GuardedRecord& operator=(const GuardedRecord&) = delete;

    // Null when the memory could not be set up.
    uint8_t* p() const { return record_; }
    size_t size() const { return size_; }
    void Word(size_t at, uint32_t v) { std::memcpy(record_ + at, &v, 4); }
    uint32_t Word(size_t at) const {
        uint32_t v;
        std::memcpy(&v, record_ + at, 4);
        return v;
    }
    void Fill(uint8_t byte) { std::memset(record_, byte, size_); }

private:
    size_t size_ = 0, page_ = 0, pages_ = 0;
    uint8_t* base_ = nullptr;
    uint8_t* record_ = nullptr;
};

}  // namespace apitest
