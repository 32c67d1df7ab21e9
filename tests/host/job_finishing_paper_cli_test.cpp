// What reaches the job of both sample printers by each road a setting takes
// there (vdlx print job --set; an application's device mode answered by
// DocumentPropertiesW, then printed): every staple and punch position in
// either orientation writes its line, and a paper is either one the printer
// offers, written into the job, or the printer's default paper, never a
// custom-size slot the model does not list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/setting_table.h"
#include "host/stream/job_stream.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

struct Sample {
    const char* printer;
    const char* model;
};
constexpr Sample kSamples[] = {{"Office", "VDLXOF1.VDL"}, {"Fuller", "VDLXPR1.VDL"}};

// A staple or punch position of the samples' lists: its switch, its stored
// value and the line its (portrait) option writes.
struct Position {
    const char* switchName;
    const char* typeName;
    int stored;
    const char* line;
};
constexpr Position kPositions[] = {
    {"rdmFuncSelectStaple", "rdmStapleType", 50, "@PJL SET STAPLE=LEFTTOP\r\n"},
    {"rdmFuncSelectStaple", "rdmStapleType", 49, "@PJL SET STAPLE=RIGHTTOP\r\n"},
    {"rdmFuncSelectStaple", "rdmStapleType", 67, "@PJL SET STAPLE=LEFT2\r\n"},
    {"rdmFuncSelectStaple", "rdmStapleType", 65, "@PJL SET STAPLE=TOP2\r\n"},
    {"rdmFuncSelectStaple", "rdmStapleType", 66, "@PJL SET STAPLE=RIGHT2\r\n"},
    {"rdmFuncSelectPunch", "rdmPunchType", 3, "@PJL SET PUNCH=LEFT\r\n"},
    {"rdmFuncSelectPunch", "rdmPunchType", 1, "@PJL SET PUNCH=TOP\r\n"},
    {"rdmFuncSelectPunch", "rdmPunchType", 2, "@PJL SET PUNCH=RIGHT\r\n"},
    {"rdmFuncSelectPunch", "rdmPunchType", 19, "@PJL SET PUNCH=LEFT3\r\n"},
    {"rdmFuncSelectPunch", "rdmPunchType", 35, "@PJL SET PUNCH=LEFT4\r\n"},
};

// Public fields of DEVMODEW and their dmFields bits.
constexpr size_t kFields = 72, kOrientation = 76, kPaperSize = 78, kPaperLength = 80, kPaperWidth = 82;
constexpr uint32_t kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmPaperLength = 0x4, kDmPaperWidth = 0x8;

int Get16(const std::string& dm, size_t at) {
    int16_t v = 0;
    std::memcpy(&v, dm.data() + at, 2);
    return v;
}
void Put16(std::string* dm, size_t at, int v) {
    const int16_t s = int16_t(v);
    std::memcpy(dm->data() + at, &s, 2);
}
void AddFields(std::string* dm, uint32_t bits) {
    uint32_t f = 0;
    std::memcpy(&f, dm->data() + kFields, 4);
    f |= bits;
    std::memcpy(dm->data() + kFields, &f, 4);
}
// A private setting of the device mode written where the setting table
// places it, as an application that kept a driver's device mode hands it back.
void PutSetting(std::string* dm, const char* name, uint32_t value) {
    const std::u16string wide(name, name + std::strlen(name));
    const core::StaticSettingDescriptor* d = core::FindStaticSettingByName(reinterpret_cast<const WCHAR*>(wide.c_str()));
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

// What a printed job holds: the lines of its command blocks and the page
// size its first page record carries ("width=W, height=H").
struct Printed {
    std::vector<std::string> lines;
    std::string page;
};

Printed Decoded(const std::string& bytes) {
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

class JobFinishingPaperCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        for (const Sample& s : kSamples) {
            CliRun add = Vdlx(std::string("printer add ") + s.printer + " --driver " + s.printer + " --model " +
                              Quote(testsupport::FixturesDir() + "/models/" + s.model));
            ASSERT_EQ(add.status, 0) << add.err;
        }
    }
    // A one-page job printed with ARGS.
    Printed Job(const std::string& printer, const std::string& args) {
        const std::string out = File("job.vdlx");
        CliRun r = Vdlx("print job " + printer + " " + args + " --out " + Quote(out));
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        return Decoded(testsupport::Slurp(out));
    }
    // The printer's device mode as DocumentPropertiesW gives it.
    std::string PrinterDevmode(const std::string& printer) {
        const std::string out = File("printer.dm");
        CliRun r = Vdlx("docprops call " + printer + " --out " + Quote(out));
        EXPECT_EQ(r.status, 0) << r.err;
        return testsupport::Slurp(out);
    }
    // DocumentPropertiesW's answer to an application's device mode; its file in *PATH.
    std::string Answer(const std::string& printer, const std::string& dm, std::string* path) {
        const std::string in = File("app.dm");
        *path = File("answer.dm");
        testsupport::Spill(in, dm);
        CliRun r = Vdlx("docprops call " + printer + " --in " + Quote(in) + " --out " + Quote(*path) +
                        " --mode in_buffer,out_buffer");
        EXPECT_EQ(r.status, 0) << r.err;
        return testsupport::Slurp(*path);
    }
};

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    size_t n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

TEST_F(JobFinishingPaperCli, EveryPositionWritesItsLineInEitherOrientationBySet) {
    for (const Sample& s : kSamples) {
        for (const Position& p : kPositions) {
            for (int orientation : {1, 2}) {
                SCOPED_TRACE(testing::Message() << s.printer << " " << p.typeName << "=" << p.stored << " orientation "
                                                << orientation);
                const std::vector<std::string> lines =
                    Job(s.printer, std::string("--set ") + p.switchName + "=1 --set " + p.typeName + "=" +
                                       std::to_string(p.stored) + " --set dmOrientation=" + std::to_string(orientation))
                        .lines;
                EXPECT_EQ(Count(lines, p.line), 1u);
                EXPECT_EQ(Count(lines, orientation == 1 ? "@PJL SET ORIENTATION=PORTRAIT\r\n"
                                                        : "@PJL SET ORIENTATION=LANDSCAPE\r\n"),
                          1u);
            }
        }
    }
}

TEST_F(JobFinishingPaperCli, EveryPositionOfAnApplicationsDevmodeIsAnsweredAndPrintedInEitherOrientation) {
    for (const Sample& s : kSamples) {
        const std::string base = PrinterDevmode(s.printer);
        ASSERT_EQ(base.size(), 1236u);
        for (const Position& p : kPositions) {
            for (int orientation : {1, 2}) {
                SCOPED_TRACE(testing::Message() << s.printer << " " << p.typeName << "=" << p.stored << " orientation "
                                                << orientation);
                std::string app = base;
                PutSetting(&app, p.switchName, 1);
                PutSetting(&app, p.typeName, uint32_t(p.stored));
                Put16(&app, kOrientation, orientation);
                AddFields(&app, kDmOrientation);
                std::string path;
                const std::string answer = Answer(s.printer, app, &path);
                ASSERT_EQ(answer.size(), 1236u);
                // Answered as kept: the orientation and the position.
                EXPECT_EQ(Get16(answer, kOrientation), orientation);
                std::string kept = answer;
                PutSetting(&kept, p.switchName, 1);
                PutSetting(&kept, p.typeName, uint32_t(p.stored));
                EXPECT_EQ(kept, answer);
                const std::vector<std::string> lines = Job(s.printer, "--devmode " + Quote(path)).lines;
                EXPECT_EQ(Count(lines, p.line), 1u);
            }
        }
    }
}

// The office printer lists no custom-size slot; the fuller sample lists all
// ten (384 is the first, a postcard of 100 x 148 mm).
TEST_F(JobFinishingPaperCli, ASlotPaperThePrinterDoesNotListIsItsDefaultPaperOnEveryRoad) {
    // The check and the capability list agree: not offered, repaired to A4.
    CliRun check = Vdlx("setting check Office dmPaperSize 384");
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_TRUE(Has(check.out, "repaired to 9 (IDS_PAPERSIZE_A4)")) << check.out;
    // --set refuses it as any value outside the list.
    CliRun set = Vdlx("print job Office --set dmPaperSize=384 --out " + Quote(File("refused.vdlx")));
    EXPECT_EQ(set.status, 1);
    EXPECT_TRUE(Has(set.err, "--set dmPaperSize=384: the printer's rules do not keep dmPaperSize at 384 (it would be 9)"))
        << set.err;
    CliRun outside = Vdlx("print job Office --set dmPaperSize=999 --out " + Quote(File("refused.vdlx")));
    EXPECT_EQ(outside.status, 1);
    EXPECT_TRUE(Has(outside.err, "do not keep dmPaperSize at 999 (it would be 9)")) << outside.err;

    const std::string base = PrinterDevmode("Office");
    ASSERT_EQ(base.size(), 1236u);
    struct Case {
        const char* what;
        uint32_t fields;
        int length, width;
    } const cases[] = {
        {"the paper alone", kDmPaperSize, 0, 0},
        {"a length shorter than the paper's", kDmPaperSize | kDmPaperLength, 500, 0},
        {"a length and width", kDmPaperSize | kDmPaperLength | kDmPaperWidth, 500, 1000},
    };
    for (const Case& c : cases) {
        for (int orientation : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.what << ", orientation " << orientation);
            std::string app = base;
            Put16(&app, kPaperSize, 384);
            Put16(&app, kOrientation, orientation);
            if (c.fields & kDmPaperLength) Put16(&app, kPaperLength, c.length);
            if (c.fields & kDmPaperWidth) Put16(&app, kPaperWidth, c.width);
            AddFields(&app, c.fields | kDmOrientation);
            // Answered as the same device mode asking for A4 is.
            std::string a4app = base;
            Put16(&a4app, kPaperSize, 9);
            Put16(&a4app, kOrientation, orientation);
            AddFields(&a4app, kDmPaperSize | kDmOrientation);
            std::string path;
            const std::string a4answer = Answer("Office", a4app, &path);
            const std::string answer = Answer("Office", app, &path);
            ASSERT_EQ(answer.size(), 1236u);
            EXPECT_EQ(Get16(answer, kPaperSize), 9);
            EXPECT_EQ(Get16(answer, kPaperLength), Get16(a4answer, kPaperLength));
            EXPECT_EQ(Get16(answer, kPaperWidth), Get16(a4answer, kPaperWidth));
            EXPECT_EQ(Get16(answer, kPaperLength), orientation == 1 ? 2970 : 2100);
            // Printed as the application hands it over, and as answered: A4
            // in the job, its printable size at 600 dpi as the models' area
            // (100 100 4761 6816 4961 7016) gives it.
            const std::string a4 = orientation == 1 ? "width=4761, height=6816" : "width=6816, height=4761";
            testsupport::Spill(File("app-as-is.dm"), app);
            for (const std::string& dm : {File("app-as-is.dm"), path}) {
                const Printed job = Job("Office", "--devmode " + Quote(dm));
                EXPECT_EQ(Count(job.lines, "@PJL SET PAPER=A4\r\n"), 2u);
                EXPECT_EQ(job.page, a4);
            }
        }
    }
}

TEST_F(JobFinishingPaperCli, APaperThePrinterListsIsKeptOnEveryRoad) {
    // A listed paper of the office printer and the fuller sample's listed
    // custom-size slot: answered, taken by --set and written into the job.
    // The page record carries the printable size: for A5 at 600 dpi the
    // models' area (100 100 3296 4761 3496 4961) less its margins; the slot
    // of 90 x 148 mm is 4251 x 6992 dots at 1200 dpi (cut to whole dots),
    // 2125 x 3496 at 600 dpi.
    struct Case {
        const char* printer;
        int paper;
        const char* line;
        const char* page;
    } const cases[] = {
        {"Office", 11, "@PJL SET PAPER=A5\r\n", "width=3296, height=4761"},
        {"Fuller", 11, "@PJL SET PAPER=A5\r\n", "width=3296, height=4761"},
        {"Fuller", 384, "@PJL SET PAPER=CUSTOM\r\n", "width=2125, height=3496"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printer << " paper " << c.paper);
        const Printed set = Job(c.printer, "--set dmPaperSize=" + std::to_string(c.paper));
        EXPECT_EQ(Count(set.lines, c.line), 2u);
        EXPECT_EQ(set.page, c.page);
        std::string app = PrinterDevmode(c.printer);
        ASSERT_EQ(app.size(), 1236u);
        Put16(&app, kPaperSize, c.paper);
        AddFields(&app, kDmPaperSize);
        std::string path;
        const std::string answer = Answer(c.printer, app, &path);
        ASSERT_EQ(answer.size(), 1236u);
        EXPECT_EQ(Get16(answer, kPaperSize), c.paper);
        const Printed answered = Job(c.printer, "--devmode " + Quote(path));
        EXPECT_EQ(Count(answered.lines, c.line), 2u);
        EXPECT_EQ(answered.page, c.page);
    }
}

}  // namespace
