// Application device modes on both sample printers, generated from what each
// printer answers (its papers, paper names, resolutions, extents and N-up
// kinds): every public field alone, form names, user sizes at, inside and
// past each end of the extents in either orientation, every N-up kind with
// and without a page order, poster and scale at each resolution, and the
// custom slots listed and empty. For each, DocumentPropertiesW's answer
// given to DocumentPropertiesW again comes back byte for byte, the paper it
// holds is one the printer offers (DC_PAPERS), and the job printed from it
// writes the PAPER line and page of that paper and an N-up line of its kind.
// The printers are installed by the host tool into the test's machine; the
// calls go through the stand-in's spooler and graphics engine into the
// built modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/settings/setting_table.h"
#include "host/stream/job_stream.h"
#include "platform/engine/harness.h"
#include "platform/win32.h"
#include "tests/support/devmode_fields.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/output_capture.h"

namespace {

using testsupport::Get16;
using testsupport::Get32;
using testsupport::Put16;
using testsupport::Put32;
using testsupport::PutSetting;
using testsupport::ReadDevmodeSetting;

// DEVMODEW's public fields used here, their offsets and dmFields bits.
constexpr size_t kFieldsAt = 72, kOrientationAt = 76, kPaperSizeAt = 78, kPaperLengthAt = 80, kPaperWidthAt = 82,
                 kCopiesAt = 86, kSourceAt = 88, kQualityAt = 90, kColorAt = 92, kDuplexAt = 94, kCollateAt = 98,
                 kFormNameAt = 102, kMediaTypeAt = 196;
constexpr uint32_t kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmPaperLength = 0x4, kDmPaperWidth = 0x8,
                   kDmCopies = 0x100, kDmDefaultSource = 0x200, kDmPrintQuality = 0x400, kDmColor = 0x800,
                   kDmDuplex = 0x1000, kDmCollate = 0x8000, kDmFormName = 0x10000, kDmMediaType = 0x2000000;
constexpr size_t kWholeDevmode = 1236;

struct Sample {
    const char* printer;
    const char* model;
    const char* package;  // relative to fixtures/, or null
};
constexpr Sample kSamples[] = {{"Office", "VDLXOF1.VDL", nullptr}, {"Fuller", "VDLXPR1.VDL", "install/VDLXPR1"}};

void PutFormName(std::string* dm, const std::u16string& name) {
    std::memset(dm->data() + kFormNameAt, 0, 64);
    std::memcpy(dm->data() + kFormNameAt, name.data(), std::min<size_t>(name.size(), 31) * 2);
}

// One row of the table: its name and the application's device mode.
struct Row {
    std::string name;
    std::string devmode;
};

// What a printed job holds: its PAPER and NUP lines and its first page's size.
struct Printed {
    std::vector<std::string> paper, nup;
    std::string page;
    bool ok = false;
};

class DevmodeAnswerTable : public testsupport::MachineTest, public ::testing::WithParamInterface<Sample> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        const Sample& s = GetParam();
        std::string add = Quote(testsupport::BinDir() + "/vdlx") + " --machine " + Quote(Root()) + " printer add " +
                          s.printer + " --driver " + s.printer + " --model " +
                          Quote(testsupport::FixturesDir() + "/models/" + s.model);
        if (s.package) add += " --package " + Quote(testsupport::FixturesDir() + "/" + s.package);
        ASSERT_EQ(std::system((add + " >/dev/null").c_str()), 0) << add;
        name_ = std::u16string(s.printer, s.printer + std::strlen(s.printer));
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW(Name(), &printer_, &def));
        // The rendering module's spool library, capturing the job stream.
        DWORD need = 0;
        GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &need);
        std::vector<BYTE> info(need ? need : 1);
        ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, info.data(), need, &need));
        std::u16string dir(reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pDriverPath);
        dir.resize(dir.rfind(u'\\') + 1);
        testsupport::InstallBuiltLibrary("VxSplFull.dll", Host(dir + u"Kelvast.DLL"));
        base_ = Call(nullptr);
        ASSERT_EQ(base_.size(), kWholeDevmode);
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        MachineTest::TearDown();
    }
    static std::string Quote(const std::string& s) { return "'" + s + "'"; }
    LPWSTR Name() { return const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(name_.c_str())); }

    // DocumentPropertiesW(out | in) as an application calls it; empty when it fails.
    std::string Call(const std::string* in) {
        std::string out(kWholeDevmode, '\xCD');
        const DWORD mode = DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
        std::string input = in ? *in : std::string();
        const LONG r = DocumentPropertiesW(nullptr, printer_, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                           in ? reinterpret_cast<DEVMODEW*>(input.data()) : nullptr, mode);
        return r == IDOK ? out : std::string();
    }
    template <class T>
    std::vector<T> Capability(WORD which) {
        const int n = DeviceCapabilitiesW(Name(), nullptr, which, nullptr, nullptr);
        if (n <= 0) return {};
        std::vector<T> out(size_t(n) * (which == DC_PAPERNAMES ? 64 : which == DC_ENUMRESOLUTIONS ? 2 : 1));
        DeviceCapabilitiesW(Name(), nullptr, which, reinterpret_cast<LPWSTR>(out.data()), nullptr);
        return out;
    }

    // A one-page job of the device mode through the rendering module.
    Printed Print(const std::string& devmode) {
        Printed p;
        testsupport::OutputCapture capture(Root() + "/capture");
        vx::engine::ResetEngine();
        vx::engine::JobOptions options;
        options.driverModule = u"Corvel.dll";
        options.deviceName = name_;
        options.hPrinter = printer_;
        options.docName = u"table";
        vx::engine::Session session(options);
        if (!session.EnableDriver()) return p;
        std::vector<std::function<bool(vx::engine::Session&)>> pages(1, [](vx::engine::Session&) { return true; });
        p.ok = session.RunJob(reinterpret_cast<const DEVMODEW*>(devmode.data()), pages);
        const std::string bytes = capture.Bytes();
        const vdlxstream::JobStream s =
            vdlxstream::DecodeJobStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (const vdlxstream::Block& b : s.blocks)
            for (const vdlxstream::TextLine& l : b.lines) {
                if (l.text.rfind("@PJL SET PAPER=", 0) == 0) p.paper.push_back(l.text);
                if (l.text.rfind("@PJL SET NUP=", 0) == 0) p.nup.push_back(l.text);
            }
        for (const vdlxstream::Record& r : s.records)
            if (r.opcode == 0x60) {  // PageBegin
                p.page = std::to_string(r.Get("width")) + " x " + std::to_string(r.Get("height"));
                break;
            }
        return p;
    }

    // The printer's own device mode with FIELDS only, the given values.
    std::string Asking(uint32_t fields) const {
        std::string dm = base_;
        Put32(&dm, kFieldsAt, fields);
        return dm;
    }

    std::vector<Row> Rows() {
        std::vector<Row> rows;
        const std::string who = std::string(GetParam().printer) + ": ";
        auto add = [&](const std::string& name, const std::string& dm) { rows.push_back({who + name, dm}); };
        const std::vector<uint16_t> papers = Capability<uint16_t>(DC_PAPERS);
        const std::vector<uint16_t> bins = Capability<uint16_t>(DC_BINS);
        const std::vector<int32_t> resolutions = Capability<int32_t>(DC_ENUMRESOLUTIONS);
        const std::vector<char16_t> names = Capability<char16_t>(DC_PAPERNAMES);
        const DWORD least = DWORD(DeviceCapabilitiesW(Name(), nullptr, DC_MINEXTENT, nullptr, nullptr));
        const DWORD most = DWORD(DeviceCapabilitiesW(Name(), nullptr, DC_MAXEXTENT, nullptr, nullptr));
        const int minW = int(least & 0xFFFF), minL = int(least >> 16), maxW = int(most & 0xFFFF), maxL = int(most >> 16);

        // Each public field alone.
        for (int o : {1, 2, 3}) {
            std::string dm = Asking(kDmOrientation);
            Put16(&dm, kOrientationAt, o);
            add("orientation " + std::to_string(o), dm);
        }
        std::vector<int> paperValues(papers.begin(), papers.end());
        paperValues.push_back(0);
        paperValues.push_back(*std::max_element(papers.begin(), papers.end()) + 1);
        for (int paper : paperValues)
            for (int o : {1, 2}) {
                std::string dm = Asking(kDmPaperSize | kDmOrientation);
                Put16(&dm, kPaperSizeAt, paper);
                Put16(&dm, kOrientationAt, o);
                add("paper " + std::to_string(paper) + " orientation " + std::to_string(o), dm);
            }
        for (int copies : {0, 1, 2, 999, 32767}) {
            std::string dm = Asking(kDmCopies);
            Put16(&dm, kCopiesAt, copies);
            add("copies " + std::to_string(copies), dm);
        }
        std::vector<int> binValues(bins.begin(), bins.end());
        binValues.push_back(999);
        for (int bin : binValues) {
            std::string dm = Asking(kDmDefaultSource);
            Put16(&dm, kSourceAt, bin);
            add("source " + std::to_string(bin), dm);
        }
        std::vector<int> qualities = {-4, -1, 0, 123};
        for (size_t i = 0; i + 1 < resolutions.size(); i += 2) qualities.push_back(resolutions[i]);
        for (int q : qualities) {
            std::string dm = Asking(kDmPrintQuality);
            Put16(&dm, kQualityAt, q);
            add("quality " + std::to_string(q), dm);
        }
        for (int c : {0, 1, 2, 3}) {
            std::string dm = Asking(kDmColor);
            Put16(&dm, kColorAt, c);
            add("color " + std::to_string(c), dm);
        }
        for (int d : {0, 1, 2, 3, 4})
            for (int o : {1, 2}) {
                std::string dm = Asking(kDmDuplex | kDmOrientation);
                Put16(&dm, kDuplexAt, d);
                Put16(&dm, kOrientationAt, o);
                add("duplex " + std::to_string(d) + " orientation " + std::to_string(o), dm);
            }
        for (int c : {0, 1, 2}) {
            std::string dm = Asking(kDmCollate);
            Put16(&dm, kCollateAt, c);
            add("collate " + std::to_string(c), dm);
        }
        for (uint32_t m : {0u, 1u, 2u, 3u, 256u, 9999u}) {
            std::string dm = Asking(kDmMediaType);
            Put32(&dm, kMediaTypeAt, m);
            add("media " + std::to_string(m), dm);
        }

        // Form names: each paper's name, in other case, and none that names a paper.
        std::vector<std::u16string> forms = {u"", u"No such form", u"letter"};
        for (size_t i = 0; i < names.size(); i += 64) forms.push_back(std::u16string(names.data() + i));
        for (const std::u16string& form : forms) {
            std::string dm = Asking(kDmFormName);
            PutFormName(&dm, form);
            add("form '" + std::string(form.begin(), form.end()) + "'", dm);
        }

        // User sizes at, inside and past each end, alone and as paper 256.
        const std::pair<int, int> sizes[] = {
            {minW, minL},         {minW - 1, minL - 1}, {maxW, maxL},         {maxW + 1, maxL + 1},
            {(minW + maxW) / 2, (minL + maxL) / 2},     {2100, 2970},         {1000, 1480},
            {32767, 32767},       {minW, maxL},         {maxW, minL},
        };
        for (const auto& [w, l] : sizes)
            for (int o : {1, 2})
                for (bool withId : {false, true}) {
                    std::string dm = Asking(kDmPaperLength | kDmPaperWidth | kDmOrientation | (withId ? kDmPaperSize : 0));
                    Put16(&dm, kPaperWidthAt, w);
                    Put16(&dm, kPaperLengthAt, l);
                    Put16(&dm, kOrientationAt, o);
                    if (withId) Put16(&dm, kPaperSizeAt, 256);
                    add("size " + std::to_string(w) + " x " + std::to_string(l) + (withId ? " as 256" : " alone") +
                            " orientation " + std::to_string(o),
                        dm);
                }

        // Every N-up kind, with no order of its own, with its first order and
        // with an order of another kind.
        const struct {
            uint32_t kind, first;
        } kinds[] = {{1, 1}, {2, 33}, {3, 65}, {4, 97}, {9, 0}, {10, 161}, {11, 129}, {12, 0}};
        for (const auto& k : kinds) {
            std::string dm = Asking(0);
            PutSetting(&dm, "rdmFuncSelectNup", 1);
            PutSetting(&dm, "rdmNUPPOSTKind", k.kind);
            add("N-up kind " + std::to_string(k.kind) + " alone", dm);
            for (uint32_t order : {k.first, k.kind == 1 ? 33u : 1u}) {
                if (order == 0) continue;
                std::string with = dm;
                PutSetting(&with, "rdmNUPType", order);
                add("N-up kind " + std::to_string(k.kind) + ", order " + std::to_string(order), with);
            }
        }

        // Poster and scale at each resolution, on a listed paper and on a user size.
        for (size_t i = 0; i + 1 < resolutions.size(); i += 2)
            for (bool userSize : {false, true})
                for (bool poster : {true, false}) {
                    std::string dm = Asking(kDmPrintQuality | (userSize ? kDmPaperSize | kDmPaperLength | kDmPaperWidth : 0));
                    Put16(&dm, kQualityAt, resolutions[i]);
                    if (userSize) {
                        Put16(&dm, kPaperSizeAt, 256);
                        Put16(&dm, kPaperWidthAt, 2100);
                        Put16(&dm, kPaperLengthAt, 2970);
                    }
                    if (poster) {
                        PutSetting(&dm, "rdmFuncSelectNup", 1);
                        PutSetting(&dm, "rdmNUPPOSTKind", 9);
                    } else {
                        PutSetting(&dm, "rdmFuncSelectScale", 1);
                        PutSetting(&dm, "rdmScaleType", 1);
                        PutSetting(&dm, "rdmScaleH", 50);
                        PutSetting(&dm, "rdmScaleV", 50);
                    }
                    add(std::string(poster ? "poster" : "scale 50") + " at " + std::to_string(resolutions[i]) +
                            (userSize ? " on a user size" : ""),
                        dm);
                }

        // The custom slots, listed and empty, in either orientation.
        for (int slot = 384; slot <= 393; ++slot)
            for (int o : {1, 2}) {
                std::string dm = Asking(kDmPaperSize | kDmOrientation);
                Put16(&dm, kPaperSizeAt, slot);
                Put16(&dm, kOrientationAt, o);
                add("slot " + std::to_string(slot) + " orientation " + std::to_string(o), dm);
            }
        return rows;
    }

    // The device mode that asks for exactly the paper ANSWER holds: the
    // printer's own with the answer's paper fields and custom-size settings.
    std::string PaperOf(const std::string& answer) {
        std::string dm = base_;
        for (size_t at : {kOrientationAt, kPaperSizeAt, kPaperLengthAt, kPaperWidthAt, kQualityAt})
            Put16(&dm, at, Get16(answer, at));
        Put32(&dm, kFieldsAt,
              Get32(answer, kFieldsAt) & (kDmOrientation | kDmPaperSize | kDmPaperLength | kDmPaperWidth | kDmPrintQuality));
        for (const char* s : {"rdmOutPaperSize", "rdmPaperFreeSizeWidth", "rdmPaperFreeSizeLength",
                              "rdmFuncSelectFreeShortOver", "rdmDstResolutionW"})
            PutSetting(&dm, s, ReadDevmodeSetting(answer, s));
        return dm;
    }

    std::u16string name_;
    HANDLE printer_ = nullptr;
    std::string base_;
};

// The first byte where two device modes differ, for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "byte " + std::to_string(i);
    return a.size() == b.size() ? "none" : "size";
}

TEST_P(DevmodeAnswerTable, AnAnswerAnsweredAgainIsTheSameAndItsJobPrintsIt) {
    const std::vector<uint16_t> papers = Capability<uint16_t>(DC_PAPERS);
    ASSERT_FALSE(papers.empty());
    const std::vector<Row> rows = Rows();
    ASSERT_GT(rows.size(), 150u);
    std::map<std::string, Printed> references;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string once = Call(&row.devmode);
        ASSERT_EQ(once.size(), kWholeDevmode);
        const std::string twice = Call(&once);
        EXPECT_TRUE(twice == once) << "answered again, the answer changed at " << FirstDifference(once, twice);

        // The paper it holds is offered.
        const int paper = Get16(once, kPaperSizeAt);
        EXPECT_NE(std::find(papers.begin(), papers.end(), uint16_t(paper)), papers.end()) << "paper " << paper;
        // A listed paper is named by its id: only a user size carries its
        // length and width as asked.
        if (Get32(once, kFieldsAt) & (kDmPaperLength | kDmPaperWidth)) {
            EXPECT_TRUE(paper == 256 || (paper >= 384 && paper <= 393)) << "paper " << paper << " with a length";
        }

        // Its job prints that paper, as a job asking for it alone does.
        const Printed job = Print(once);
        ASSERT_TRUE(job.ok);
        const std::string paperOnly = PaperOf(once);
        auto found = references.find(paperOnly);
        if (found == references.end()) found = references.emplace(paperOnly, Print(paperOnly)).first;
        EXPECT_EQ(job.paper, found->second.paper);
        EXPECT_EQ(job.page, found->second.page);
        EXPECT_FALSE(job.paper.empty()) << "no PAPER line";

        // An N-up kind of 2 to 16 pages per sheet prints its own count.
        const uint32_t kind = ReadDevmodeSetting(once, "rdmNUPPOSTKind");
        const bool nupOn = ReadDevmodeSetting(once, "rdmFuncSelectNup") == 1;
        const char* perSheet = kind == 1 ? "2IN1" : kind == 2 ? "4IN1" : kind == 3 ? "9IN1" : kind == 4 ? "16IN1" : nullptr;
        if (nupOn && perSheet) {
            ASSERT_FALSE(job.nup.empty()) << "N-up kind " << kind << " printed no NUP line";
            for (const std::string& line : job.nup)
                EXPECT_EQ(line.rfind(std::string("@PJL SET NUP=") + perSheet, 0), 0u) << "kind " << kind << ": " << line;
        } else if (!nupOn) {
            EXPECT_TRUE(job.nup.empty()) << "N-up off printed " << job.nup.front();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, DevmodeAnswerTable, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) { return std::string(info.param.printer); });

}  // namespace
