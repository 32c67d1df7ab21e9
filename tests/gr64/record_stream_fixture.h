// Test support of the drawing-record tests: a device instance of its own
// (pool, record stream) whose output is captured, the expected bytes written
// out by hand, and the captured 0xF5 payloads and their decoding.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "gr64/drawing_records.h"
#include "gr64/drawing_state.h"
#include "gr64/memory_pool.h"
#include "gr64/pdev.h"
#include "host/stream/job_stream.h"
#include "platform/engine/control.h"

namespace corveltest {

using Bytes = std::vector<uint8_t>;

inline Bytes g_output;

inline BOOL WINAPI CaptureOutput(HANDLE, LPVOID buffer, DWORD length, LPDWORD written) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    g_output.insert(g_output.end(), p, p + length);
    *written = length;
    return TRUE;
}

// Expected bytes, little-endian fields written out by hand.
struct Expect {
    Bytes b;
    Expect& u8(std::initializer_list<int> v) {
        for (int x : v) b.push_back(uint8_t(x));
        return *this;
    }
    Expect& u16(int v) { return u8({v & 0xFF, (v >> 8) & 0xFF}); }
    Expect& u32(int64_t v) { return u8({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF)}); }
    Expect& rect(int l, int t, int r, int bt) { return u32(l).u32(t).u32(r).u32(bt); }
    Expect& zeros(int n) {
        b.insert(b.end(), size_t(n), 0);
        return *this;
    }
    Expect& raw(const Bytes& x) {
        b.insert(b.end(), x.begin(), x.end());
        return *this;
    }
};

class RecordStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_output.clear();
        pdev = new corvel::DevicePdev{};
        pdev->magic = pdev->magicEnd = corvel::kPdevMagic;
        pdev->pool = corvel::CreateMemoryPool();
        ASSERT_NE(pdev->pool, nullptr);
        pdev->colorMachine = 1;
        pdev->color = 2;
        stream = &pdev->stream;
        stream->pdev = pdev;
        stream->library = reinterpret_cast<HMODULE>(1);
        stream->write = CaptureOutput;
        corvel::ResetRecordStream(stream);
    }
    void TearDown() override {
        corvel::FreeRecordBlocks(stream);
        corvel::DestroyMemoryPool(pdev->pool);
        delete pdev;
        vx::engine::ResetEngine();
    }
    // Flushes the stream; the payloads of its 0xF5 blocks, joined.
    Bytes Flush(std::vector<uint32_t>* blockLengths = nullptr) {
        EXPECT_TRUE(corvel::FlushRecordStream(stream));
        Bytes records;
        for (size_t at = 0; at + 8 <= g_output.size();) {
            EXPECT_EQ(g_output[at], 0xF5);
            const uint32_t n = uint32_t(g_output[at + 4]) | uint32_t(g_output[at + 5]) << 8 |
                               uint32_t(g_output[at + 6]) << 16 | uint32_t(g_output[at + 7]) << 24;
            if (blockLengths) blockLengths->push_back(n);
            records.insert(records.end(), g_output.begin() + long(at + 8), g_output.begin() + long(at + 8 + n));
            at += 8 + n;
        }
        return records;
    }
    vdlxstream::JobStream Decode() {
        vdlxstream::JobStream s = vdlxstream::DecodeJobStream(g_output.data(), g_output.size());
        EXPECT_TRUE(s.ok) << s.error << " at " << s.errorOffset;
        return s;
    }
    corvel::DevicePdev* pdev = nullptr;
    corvel::RecordStream* stream = nullptr;
};

// Output that fails while g_writeFails is set.
inline bool g_writeFails = false;
inline BOOL WINAPI MaybeFailingOutput(HANDLE h, LPVOID buffer, DWORD length, LPDWORD written) {
    if (g_writeFails) return FALSE;
    return CaptureOutput(h, buffer, length, written);
}

// A record-stream test whose device instance is bound to an engine device
// and has a locked device surface of SIZE x SIZE pixels (the target of the
// drawing entry points), 600 dots per inch, a clip cache and output that
// fails on request.
class DeviceSurfaceTest : public RecordStreamTest {
protected:
    explicit DeviceSurfaceTest(LONG size) : size_(size) {}
    void SetUp() override {
        RecordStreamTest::SetUp();
        g_writeFails = false;
        stream->write = MaybeFailingOutput;
        pdev->resolution = 600;
        pdev->clipCache = corvel::CreateClipCache(pdev->pool);
        ASSERT_NE(pdev->clipCache, nullptr);
        hdev = vx::engine::NewDevice();
        pdev->engineDevice = hdev;
        vx::engine::BindDevice(hdev, reinterpret_cast<DHPDEV>(pdev));
        device = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), SIZEL{size_, size_}, BMF_24BPP);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(EngAssociateSurface(device, hdev, 0));
        target = EngLockSurface(device);
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override {
        EngUnlockSurface(target);
        EngDeleteSurface(device);
        EXPECT_TRUE(vx::engine::Faults().empty())
            << vx::engine::Faults()[0].call << ": " << vx::engine::Faults()[0].detail;
        vx::engine::ForgetDevice(hdev);
        RecordStreamTest::TearDown();
    }
    HDEV hdev = nullptr;
    HSURF device = nullptr;
    SURFOBJ* target = nullptr;

private:
    LONG size_;
};

}  // namespace corveltest
