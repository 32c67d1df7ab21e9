// What reaches the job of both sample printers by each road a setting takes
// there (vdlx print job --set; an application's device mode answered by
// DocumentPropertiesW, then printed): every staple and punch position in
// either orientation writes its line, and a paper is either one the printer
// offers, written into the job, or the printer's default paper, never a
// custom-size slot the model does not list. A cover's medium the fuller
// sample lists is kept as chosen, one it does not list is its default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/job_roads.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::PutSetting;
using testsupport::Quote;
using Printed = testsupport::Printed;
using Sample = testsupport::SamplePrinter;
constexpr const auto& kSamples = testsupport::kSamplePrinters;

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

using testsupport::AddFields;
using testsupport::Get16;
using testsupport::Put16;

// Public fields of DEVMODEW and their dmFields bits.
constexpr size_t kFields = 72, kOrientation = 76, kPaperSize = 78, kPaperLength = 80, kPaperWidth = 82, kFormName = 102;
constexpr uint32_t kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmPaperLength = 0x4, kDmPaperWidth = 0x8,
                   kDmFormName = 0x10000;

uint32_t FieldsOf(const std::string& dm) {
    uint32_t f = 0;
    std::memcpy(&f, dm.data() + kFields, 4);
    return f;
}
void SetFields(std::string* dm, uint32_t bits) { std::memcpy(dm->data() + kFields, &bits, 4); }
std::u16string FormNameOf(const std::string& dm) {
    std::u16string name(32, u'\0');
    std::memcpy(name.data(), dm.data() + kFormName, 64);
    return name.substr(0, name.find(u'\0'));
}
void PutFormName(std::string* dm, const std::u16string& name) {
    std::memset(dm->data() + kFormName, 0, 64);
    std::memcpy(dm->data() + kFormName, name.data(), name.size() * 2);
}

class JobFinishingPaperCli : public testsupport::SampleJobsCli {};

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return testsupport::CountLines(lines, line);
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

// Staple and punch chosen together are both printed, staple line first; each
// alone prints its own line only, by --set and by an application's device
// mode answered by DocumentPropertiesW, in either orientation.
TEST_F(JobFinishingPaperCli, StapleAndPunchChosenTogetherPrintBothLines) {
    const char* const staple = "@PJL SET STAPLE=LEFTTOP\r\n";
    const char* const punch = "@PJL SET PUNCH=TOP\r\n";
    struct Case {
        int stapleOn, punchOn;
    } const cases[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
    for (const Sample& s : kSamples) {
        const std::string base = PrinterDevmode(s.printer);
        ASSERT_EQ(base.size(), 1236u);
        for (const Case& c : cases) {
            for (int orientation : {1, 2}) {
                SCOPED_TRACE(testing::Message() << s.printer << " staple " << c.stapleOn << " punch " << c.punchOn
                                                << " orientation " << orientation);
                const std::string set = "--set rdmFuncSelectStaple=" + std::to_string(c.stapleOn) +
                                        " --set rdmStapleType=50 --set rdmFuncSelectPunch=" +
                                        std::to_string(c.punchOn) + " --set rdmPunchType=1 --set dmOrientation=" +
                                        std::to_string(orientation);
                std::string app = base;
                PutSetting(&app, "rdmFuncSelectStaple", uint32_t(c.stapleOn));
                PutSetting(&app, "rdmStapleType", 50);
                PutSetting(&app, "rdmFuncSelectPunch", uint32_t(c.punchOn));
                PutSetting(&app, "rdmPunchType", 1);
                Put16(&app, kOrientation, orientation);
                AddFields(&app, kDmOrientation);
                std::string path;
                const std::string answer = Answer(s.printer, app, &path);
                ASSERT_EQ(answer.size(), 1236u);
                EXPECT_EQ(testsupport::ReadDevmodeSetting(answer, "rdmFuncSelectStaple"), uint32_t(c.stapleOn));
                EXPECT_EQ(testsupport::ReadDevmodeSetting(answer, "rdmFuncSelectPunch"), uint32_t(c.punchOn));
                for (const std::string& road : {set, "--devmode " + Quote(path)}) {
                    SCOPED_TRACE(road);
                    const std::vector<std::string> lines = Job(s.printer, road).lines;
                    EXPECT_EQ(Count(lines, staple), size_t(c.stapleOn));
                    EXPECT_EQ(Count(lines, punch), size_t(c.punchOn));
                    if (c.stapleOn && c.punchOn) {
                        const auto at = [&](const char* line) {
                            return std::find(lines.begin(), lines.end(), line) - lines.begin();
                        };
                        EXPECT_LT(at(staple), at(punch));
                    }
                }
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
    // The slot holds a size of the user's: 90 x 148 mm.
    ASSERT_EQ(Vdlx("customsize add Fuller Card 90 148").status, 0);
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

// A length and width with no DM_PAPERSIZE ask for a user size whatever
// paper id the field holds: the office printer offers none and answers and
// prints its default paper, as for the same size asked as paper 256; the
// fuller sample offers one and keeps it.
TEST_F(JobFinishingPaperCli, ASizeAloneIsAUserSizeOnlyWhereThePrinterOffersOne) {
    for (const Sample& s : kSamples) {
        const std::string base = PrinterDevmode(s.printer);
        ASSERT_EQ(base.size(), 1236u);
        ASSERT_EQ(Get16(base, kPaperSize), 9);
        for (int orientation : {1, 2}) {
            SCOPED_TRACE(testing::Message() << s.printer << ", orientation " << orientation);
            std::string alone = base;
            Put16(&alone, kPaperLength, 1480);
            Put16(&alone, kPaperWidth, 1000);
            Put16(&alone, kOrientation, orientation);
            SetFields(&alone, (FieldsOf(base) & ~kDmPaperSize) | kDmPaperLength | kDmPaperWidth | kDmOrientation);
            std::string as256 = alone;
            Put16(&as256, kPaperSize, 256);
            AddFields(&as256, kDmPaperSize);
            std::string path, path256;
            const std::string answer = Answer(s.printer, alone, &path);
            ASSERT_EQ(answer.size(), 1236u);
            EXPECT_EQ(answer, Answer(s.printer, as256, &path256));
            const bool offers = std::string(s.printer) == "Fuller";
            EXPECT_EQ(Get16(answer, kPaperSize), offers ? 256 : 9);
            EXPECT_EQ(FieldsOf(answer) & (kDmPaperLength | kDmPaperWidth),
                      offers ? kDmPaperLength | kDmPaperWidth : 0u);
            const std::string line = offers ? "@PJL SET PAPER=CUSTOM\r\n" : "@PJL SET PAPER=A4\r\n";
            testsupport::Spill(File("alone.dm"), alone);
            for (const std::string& dm : {File("alone.dm"), path}) {
                const Printed job = Job(s.printer, "--devmode " + Quote(dm));
                EXPECT_EQ(Count(job.lines, line), 2u);
                if (!offers) {
                    EXPECT_EQ(job.page, orientation == 1 ? "width=4761, height=6816" : "width=6816, height=4761");
                }
            }
        }
    }
}

// A custom slot is a paper while its entry holds a size: the capability
// list, setting check, --set, DocumentPropertiesW and the job agree that an
// empty one is the default paper, and the slot that holds a size stays.
TEST_F(JobFinishingPaperCli, AnEmptyCustomSlotIsTheDefaultPaperOnEveryRoad) {
    ASSERT_EQ(Vdlx("customsize add Fuller Card 90 148").status, 0);
    CliRun papers = Vdlx("caps list Fuller DC_PAPERS --spooler");
    ASSERT_EQ(papers.status, 0) << papers.err;
    EXPECT_TRUE(Has(papers.out, "paper 384\n")) << papers.out;
    EXPECT_FALSE(Has(papers.out, "paper 388\n")) << papers.out;
    CliRun kept = Vdlx("setting check Fuller dmPaperSize 384");
    EXPECT_TRUE(Has(kept.out, "kept")) << kept.out;
    CliRun check = Vdlx("setting check Fuller dmPaperSize 388");
    EXPECT_TRUE(Has(check.out, "repaired to 9 (IDS_PAPERSIZE_A4)")) << check.out;
    CliRun set = Vdlx("print job Fuller --set dmPaperSize=388 --out " + Quote(File("refused.vdlx")));
    EXPECT_EQ(set.status, 1);
    EXPECT_TRUE(Has(set.err, "do not keep dmPaperSize at 388 (it would be 9)")) << set.err;

    const std::string base = PrinterDevmode("Fuller");
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        std::string app = base;
        Put16(&app, kPaperSize, 388);
        Put16(&app, kOrientation, orientation);
        AddFields(&app, kDmPaperSize | kDmOrientation);
        std::string path;
        const std::string answer = Answer("Fuller", app, &path);
        ASSERT_EQ(answer.size(), 1236u);
        EXPECT_EQ(Get16(answer, kPaperSize), 9);
        testsupport::Spill(File("empty-slot.dm"), app);
        for (const std::string& dm : {File("empty-slot.dm"), path}) {
            const Printed job = Job("Fuller", "--devmode " + Quote(dm));
            EXPECT_EQ(Count(job.lines, "@PJL SET PAPER=A4\r\n"), 2u);
            EXPECT_EQ(job.page, orientation == 1 ? "width=4761, height=6816" : "width=6816, height=4761");
        }
    }
}

// A form name alone selects the listed paper of that name, printed and
// answered the same when answered again; a name of no listed paper is not
// taken.
TEST_F(JobFinishingPaperCli, AFormNameAloneSelectsThePaperOfThatName) {
    struct Case {
        std::u16string form;
        int paper;
        std::u16string kept;
        const char* line;
    } const cases[] = {
        {u"Letter", 1, u"Letter", "@PJL SET PAPER=LETTER\r\n"},
        {u"letter", 1, u"letter", "@PJL SET PAPER=LETTER\r\n"},
        {u"No such form", 9, u"A4", "@PJL SET PAPER=A4\r\n"},
    };
    for (const Sample& s : kSamples) {
        const std::string base = PrinterDevmode(s.printer);
        ASSERT_EQ(base.size(), 1236u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << s.printer << " form " << std::string(c.form.begin(), c.form.end()));
            std::string app = base;
            PutFormName(&app, c.form);
            SetFields(&app, kDmFormName);
            std::string path, again;
            const std::string answer = Answer(s.printer, app, &path);
            ASSERT_EQ(answer.size(), 1236u);
            EXPECT_EQ(Get16(answer, kPaperSize), c.paper);
            EXPECT_TRUE(FormNameOf(answer) == c.kept);
            EXPECT_EQ((FieldsOf(answer) & kDmFormName) != 0, c.paper != 9);
            EXPECT_EQ(Answer(s.printer, answer, &again), answer);
            EXPECT_EQ(Count(Job(s.printer, "--devmode " + Quote(path)).lines, c.line), 2u);
        }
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

// The fuller sample whose cover media (MEDIA, each an IDS_MEDIATYPE_ name
// without its prefix; by default the same five) write "@PJL SET
// <word>=<medium>" at the job's start while the cover is on; empty when the
// sample lost a place.
std::string CoverMediaModel(const std::vector<const char*>& media = {"NORMAL", "RECYCLED", "COLOR", "CARD",
                                                                     "GLOSSY"}) {
    std::string model = testsupport::Slurp(testsupport::FixturesDir() + "/models/VDLXPR1.VDL");
    for (const CoverSide& side : kCoverSides) {
        // The list's options, each given with its command in the list's order.
        const std::string list = std::string("*") + side.feature + ": IDList {";
        size_t at = model.find(list);
        if (at == std::string::npos || model.find(list, at + 1) != std::string::npos) return std::string();
        std::string commands;
        for (const char* medium : media)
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

// A variant that lists the coated medium beside the glossy one: 3 stays the
// coated medium the maps name (shown, kept and printed so), and the glossy
// medium's option number, which no map knows, is the default medium.
TEST_F(JobFinishingPaperCli, AModelListingBothGlossyNamesKeepsTheCoatedMedium) {
    const std::string model = CoverMediaModel({"NORMAL", "CARD", "GLOSSY", "COATED_GLOSSPRINT"});
    ASSERT_FALSE(model.empty()) << "the fuller sample lost the places the variant changes";
    testsupport::Spill(File("BOTH.VDL"), model);
    CliRun add = Vdlx("printer add Both --driver Both --model " + Quote(File("BOTH.VDL")));
    ASSERT_EQ(add.status, 0) << add.err;
    for (const CoverSide& side : kCoverSides) {
        SCOPED_TRACE(side.typeName);
        CliRun coated = Vdlx(std::string("setting check Both ") + side.typeName + " 3");
        ASSERT_EQ(coated.status, 0) << coated.err;
        EXPECT_TRUE(Has(coated.out, "value     3 (IDS_MEDIATYPE_COATED_GLOSSPRINT)\n")) << coated.out;
        EXPECT_TRUE(Has(coated.out, "check     1 allowed\nrepair    kept\n")) << coated.out;
        CliRun glossy = Vdlx(std::string("setting check Both ") + side.typeName + " 802");
        ASSERT_EQ(glossy.status, 0) << glossy.err;
        EXPECT_TRUE(Has(glossy.out, "value     802\n")) << glossy.out;
        EXPECT_TRUE(Has(glossy.out, "check     0 refused\nrepair    repaired to 269 (IDS_MEDIATYPE_CARD)\n"))
            << glossy.out;

        const std::string line = std::string("@PJL SET ") + side.word + "=COATED_GLOSSPRINT\r\n";
        const std::string set = std::string("--set ") + side.switchName + "=1 --set " + side.typeName + "=3";
        EXPECT_EQ(Count(Job("Both", set).lines, line), 1u);
        for (uint32_t given : {3u, 802u}) {
            SCOPED_TRACE(given);
            std::string app = PrinterDevmode("Both");
            ASSERT_EQ(app.size(), 1236u);
            PutSetting(&app, side.switchName, 1);
            PutSetting(&app, side.typeName, given);
            std::string path;
            const std::string answer = Answer("Both", app, &path);
            ASSERT_EQ(answer.size(), 1236u);
            std::string held = answer;
            PutSetting(&held, side.typeName, given == 3 ? 3 : 269);
            EXPECT_EQ(held, answer) << "the answer holds another medium";
        }
    }
}

}  // namespace
