// The sample model description of the fixtures, read once per call.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace benchsupport {

inline std::string SampleModelText() {
    // The fixtures folder of the source tree, named by the build (the
    // benchmark may run from any folder).
    std::ifstream in(std::string(VDLX_FIXTURES_DIR) + "/models/VDLXOF1.VDL", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace benchsupport
