// The sample printer with the files of its driver in the printer-driver
// directory: the two built modules, the sample model description and the
// resource library the model names.
#pragma once

#include <string>

#include "tests/support/printer_fixture.h"

namespace ui64test {

class InstalledSamplePrinter : public testsupport::SamplePrinterTest {
protected:
    void SetUp() override {
        const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
        testsupport::SamplePrinterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteHostFile(Host(dir + u"Ostrel.dll"), ReadHostFile(testsupport::BinDir() + "/Ostrel.dll"));
        WriteHostFile(Host(dir + u"Corvel.dll"), ReadHostFile(testsupport::BinDir() + "/Corvel.dll"));
        WriteHostFile(Host(dir + u"VDLXOF1.VDL"), ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        WriteHostFile(Host(dir + u"Dalvexus.dll"), ReadHostFile(testsupport::BinDir() + "/VxCoreus.dll"));
    }
};

}  // namespace ui64test
