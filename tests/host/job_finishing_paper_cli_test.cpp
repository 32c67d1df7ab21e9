// What reaches the job of both sample printers by each road a setting takes
// there (vdlx print job --set; an application's device mode answered by
// DocumentPropertiesW, then printed): every staple and punch position in
// either orientation writes its line, and a paper is either one the printer
// offers, written into the job, or the printer's default paper, never a
// custom-size slot the model does not list. A cover's medium the fuller
// sample lists is kept as chosen, one it does not list is its default.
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

// The fuller sample lists five media for the front and the back cover, the
// glossy one among them, which shares its stored value 3 with the coated
// medium the value map names; Card Stock (269) is the default. Each road
// answers alike: setting check, --set, DocumentPropertiesW's answer (and its
// answer again), and the job's line. The job's line comes from a variant of
// the sample whose cover media carry commands: the sample's own covers send
// no medium.
struct CoverMedium {
    const char* keyword;  // as given to setting check and --set
    uint32_t stored;      // the value given
    uint32_t kept;        // the value every road answers
    const char* shown;    // the value as setting check shows it
    const char* line;     // the job's line of the variant
};
constexpr CoverMedium kCoverMedia[] = {
    {"IDS_MEDIATYPE_GLOSSY", 3, 3, "3 (IDS_MEDIATYPE_GLOSSY)", "GLOSSY"},
    {"IDS_MEDIATYPE_CARD", 269, 269, "269 (IDS_MEDIATYPE_CARD)", "CARD"},
    {"IDS_MEDIATYPE_RECYCLED", 260, 260, "260 (IDS_MEDIATYPE_RECYCLED)", "RECYCLED"},
    // Not listed: the transparency, and the glossy medium's option number
    // where a stored value belongs.
    {"IDS_MEDIATYPE_TRANSPARENCY", 2, 269, "2 (IDS_MEDIATYPE_TRANSPARENCY)", "CARD"},
    {"802", 802, 269, "802", "CARD"},
};
struct CoverSide {
    const char* switchName;
    const char* typeName;
    const char* feature;  // the model's feature of the medium
    const char* group;    // the command group's entry the variant adds it after
    const char* word;     // the variant's command word
};
constexpr CoverSide kCoverSides[] = {
    {"rdmFuncSelectCover", "rdmCoverMediaType", "ZKT_IDC_COVER_CHOICE_MEDIATYPE",
     "Type : GroupType ZKT_IDC_BASIC_CHOICE_COVER2\n", "COVERMEDIA"},
    {"rdmFuncSelectBack", "rdmBackCoverMediaType", "ZKT_IDC_BACKCOVER_CHOICE_MEDIATYPE",
     "Type : GroupType ZKT_IDC_CVRMARK_CHOICE_BACKCOVER\n", "BACKCOVERMEDIA"},
};

// The fuller sample whose cover media, the same five, write "@PJL SET
// <word>=<medium>" at the job's start while the cover is on; empty when the
// sample lost a place.
std::string CoverMediaModel() {
    std::string model = testsupport::Slurp(testsupport::FixturesDir() + "/models/VDLXPR1.VDL");
    for (const CoverSide& side : kCoverSides) {
        // The list's options, each given with its command in the list's order.
        const std::string list = std::string("*") + side.feature + ": IDList {";
        size_t at = model.find(list);
        if (at == std::string::npos || model.find(list, at + 1) != std::string::npos) return std::string();
        std::string commands;
        for (const char* medium : {"NORMAL", "RECYCLED", "COLOR", "CARD", "GLOSSY"})
            commands += std::string("*") + side.feature + " IDS_MEDIATYPE_" + medium + ": \"@PJL SET " + side.word +
                        "=" + medium + "<0D0A>\"\n";
        model.replace(at, model.find('\n', at) + 1 - at, commands);
        at = model.find(side.group);
        if (at == std::string::npos) return std::string();
        model.insert(at + std::strlen(side.group), std::string("Type : GroupType ") + side.feature + "\n");
    }
    return model;
}

TEST_F(JobFinishingPaperCli, ACoverMediumTheModelListsIsKeptOnEveryRoad) {
    const std::string model = CoverMediaModel();
    ASSERT_FALSE(model.empty()) << "the fuller sample lost the places the variant changes";
    testsupport::Spill(File("COVERS.VDL"), model);
    CliRun add = Vdlx("printer add Covers --driver Covers --model " + Quote(File("COVERS.VDL")));
    ASSERT_EQ(add.status, 0) << add.err;
    for (const CoverSide& side : kCoverSides) {
        for (const CoverMedium& m : kCoverMedia) {
            SCOPED_TRACE(testing::Message() << side.typeName << " " << m.keyword);
            const bool kept = m.kept == m.stored;
            CliRun check = Vdlx(std::string("setting check Fuller ") + side.typeName + " " + m.keyword);
            ASSERT_EQ(check.status, 0) << check.err;
            EXPECT_TRUE(Has(check.out, std::string("value     ") + m.shown + "\n")) << check.out;
            EXPECT_TRUE(Has(check.out, kept ? "check     1 allowed\nrepair    kept\n"
                                            : "check     0 refused\nrepair    repaired to 269 (IDS_MEDIATYPE_CARD)\n"))
                << check.out;

            const std::string set = std::string("--set ") + side.switchName + "=1 --set " + side.typeName + "=" +
                                    m.keyword;
            CliRun job = Vdlx("print job Fuller " + set + " --out " + Quote(File("set.vdlx")));
            EXPECT_EQ(job.status, kept ? 0 : 1) << job.err;
            if (!kept) {
                EXPECT_TRUE(Has(job.err, std::string("do not keep ") + side.typeName + " at " +
                                             std::to_string(m.stored) + " (it would be 269)"))
                    << job.err;
            }

            const std::string line = std::string("@PJL SET ") + side.word + "=" + m.line + "\r\n";
            if (kept) {
                EXPECT_EQ(Count(Job("Covers", set).lines, line), 1u);
            }
            for (const char* printer : {"Fuller", "Covers"}) {
                SCOPED_TRACE(printer);
                std::string app = PrinterDevmode(printer);
                ASSERT_EQ(app.size(), 1236u);
                PutSetting(&app, side.switchName, 1);
                PutSetting(&app, side.typeName, m.stored);
                std::string path, again;
                const std::string answer = Answer(printer, app, &path);
                ASSERT_EQ(answer.size(), 1236u);
                std::string held = answer;
                PutSetting(&held, side.typeName, m.kept);
                EXPECT_EQ(held, answer) << "the answer holds another medium";
                // Printed as answered (the variant's line), and answered again unchanged.
                if (std::string(printer) == "Covers") {
                    EXPECT_EQ(Count(Job(printer, "--devmode " + Quote(path)).lines, line), 1u);
                }
                EXPECT_EQ(Answer(printer, answer, &again), answer) << "the answer answered again moved";
            }
        }
    }
}

}  // namespace
