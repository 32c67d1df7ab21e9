// Test support of the host tool's job roads on both sample printers: the
// printers installed, a job printed with --set or an application's device
// mode, DocumentPropertiesW's answer to a device mode (its fields and
// settings read and written with tests/support/devmode_fields.h).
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
#include "tests/support/devmode_fields.h"
#include "tests/support/machine_fixture.h"

namespace testsupport {

struct SamplePrinter {
    const char* printer;
    const char* model;
};
inline constexpr SamplePrinter kSamplePrinters[] = {{"Office", "VDLXOF1.VDL"}, {"Fuller", "VDLXPR1.VDL"}};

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
