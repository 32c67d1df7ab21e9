// Test support of the host tool's job roads on both sample printers: the
// printers installed, a job printed with --set or an application's device
// mode, DocumentPropertiesW's answer to a device mode, and a private
// setting of a device mode read and written where the setting table places
// it, as an application that kept a driver's device mode hands it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/setting_table.h"
#include "host/stream/job_stream.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace testsupport {

struct SamplePrinter {
    const char* printer;
    const char* model;
};
inline constexpr SamplePrinter kSamplePrinters[] = {{"Office", "VDLXOF1.VDL"}, {"Fuller", "VDLXPR1.VDL"}};

// Public fields of a DEVMODEW: a 16-bit field and the dmFields word (offset 72).
inline int Get16(const std::string& dm, size_t at) {
    int16_t v = 0;
    std::memcpy(&v, dm.data() + at, 2);
    return v;
}
inline void Put16(std::string* dm, size_t at, int v) {
    const int16_t s = int16_t(v);
    std::memcpy(dm->data() + at, &s, 2);
}
inline void AddFields(std::string* dm, uint32_t bits) {
    uint32_t f = 0;
    std::memcpy(&f, dm->data() + 72, 4);
    f |= bits;
    std::memcpy(dm->data() + 72, &f, 4);
}

// The static descriptor of a setting by its key name (null when unknown).
inline const core::StaticSettingDescriptor* StaticSettingNamed(const std::string& name) {
    const std::u16string wide(name.begin(), name.end());
    return core::FindStaticSettingByName(reinterpret_cast<const WCHAR*>(wide.c_str()));
}

// A setting of a device mode written where the setting table places it.
inline void PutSetting(std::string* dm, const char* name, uint32_t value) {
    const core::StaticSettingDescriptor* d = StaticSettingNamed(name);
    ASSERT_NE(d, nullptr) << name;
    BYTE* at = core::GetSettingAddress(reinterpret_cast<BYTE*>(dm->data()), dm->size(), d);
    ASSERT_NE(at, nullptr) << name;
    const unsigned type = core::SettingTypeOf(d->typeWord);
    if (core::IsBitType(type)) {
        const unsigned bit = type - core::kTypeFirstBit;
        at[bit / 8] = BYTE((at[bit / 8] & ~(1u << (bit % 8))) | ((value & 1u) << (bit % 8)));
    } else {
        std::memcpy(at, &value, core::SettingSizeOf(d->typeWord) < 4 ? core::SettingSizeOf(d->typeWord) : 4);
    }
}

// The value a device mode holds for a setting, as PutSetting writes it
// (unsigned, at most 32 bits).
inline uint32_t ReadDevmodeSetting(const std::string& dm, const char* name) {
    const core::StaticSettingDescriptor* d = StaticSettingNamed(name);
    if (!d) return 0;
    std::string copy = dm;
    const BYTE* at = core::GetSettingAddress(reinterpret_cast<BYTE*>(copy.data()), copy.size(), d);
    if (!at) return 0;
    const unsigned type = core::SettingTypeOf(d->typeWord);
    if (core::IsBitType(type)) {
        const unsigned bit = type - core::kTypeFirstBit;
        return (at[bit / 8] >> (bit % 8)) & 1u;
    }
    uint32_t value = 0;
    std::memcpy(&value, at, core::SettingSizeOf(d->typeWord) < 4 ? core::SettingSizeOf(d->typeWord) : 4);
    return value;
}

// What a printed job holds: the lines of its command blocks and the page
// size its first page record carries ("width=W, height=H").
struct Printed {
    std::vector<std::string> lines;
    std::string page;
};

inline Printed DecodedJob(const std::string& bytes) {
    Printed p;
    const vdlxstream::JobStream s =
        vdlxstream::DecodeJobStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(s.error.empty()) << s.error;
    for (const vdlxstream::Block& b : s.blocks)
        for (const vdlxstream::TextLine& l : b.lines) p.lines.push_back(l.text);
    for (const vdlxstream::Record& r : s.records) {
        if (r.opcode != 0x60) continue;  // PageBegin
        p.page = "width=" + std::to_string(r.Get("width")) + ", height=" + std::to_string(r.Get("height"));
        break;
    }
    return p;
}

inline size_t CountLines(const std::vector<std::string>& lines, const std::string& line) {
    size_t n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

// Both sample printers installed, each under a driver of its own name.
class SampleJobsCli : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        for (const SamplePrinter& s : kSamplePrinters) {
            CliRun add = Vdlx(std::string("printer add ") + s.printer + " --driver " + s.printer + " --model " +
                              Quote(FixturesDir() + "/models/" + s.model));
            ASSERT_EQ(add.status, 0) << add.err;
        }
    }
    // A one-page job printed with ARGS.
    Printed Job(const std::string& printer, const std::string& args) {
        const std::string out = File("job.vdlx");
        CliRun r = Vdlx("print job " + printer + " " + args + " --out " + Quote(out));
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        return DecodedJob(Slurp(out));
    }
    // The printer's device mode as DocumentPropertiesW gives it.
    std::string PrinterDevmode(const std::string& printer) {
        const std::string out = File("printer.dm");
        CliRun r = Vdlx("docprops call " + printer + " --out " + Quote(out));
        EXPECT_EQ(r.status, 0) << r.err;
        return Slurp(out);
    }
    // DocumentPropertiesW's answer to an application's device mode; its file in *PATH.
    std::string Answer(const std::string& printer, const std::string& dm, std::string* path) {
        const std::string in = File("app.dm");
        *path = File("answer.dm");
        Spill(in, dm);
        CliRun r = Vdlx("docprops call " + printer + " --in " + Quote(in) + " --out " + Quote(*path) +
                        " --mode in_buffer,out_buffer");
        EXPECT_EQ(r.status, 0) << r.err;
        return Slurp(*path);
    }
};

}  // namespace testsupport
