// The sample model description of the fixtures, read once per call.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace benchsupport {

inline std::string SampleModelText() {
    // The fixtures folder beside this source's folder.
    std::string root = __FILE__;
    root = root.substr(0, root.rfind("/bench/"));
    std::ifstream in(root + "/fixtures/models/VDLXOF1.VDL", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace benchsupport
