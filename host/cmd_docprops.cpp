// vdlx docprops call PRINTER [--in FILE] [--out FILE] [--mode FLAGS]: calls
// DocumentPropertiesW on the printer as an application does, with the
// device mode of FILE as the input and the answer written to the output
// file. FLAGS is a number or a list of names joined by '|' or ','
// (update, copy, prompt, modify, or the DM_ spellings); without --mode the
// call is the size query (0), or DM_IN_BUFFER|DM_OUT_BUFFER as the files ask.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/context/little_endian.h"
#include "common/devmode/devmode_buffer.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "host/text.h"
#include "platform/win32.h"

namespace host {

namespace {

// This is the most the --in file may hold. A longer file fails in ReadInputFile.
constexpr std::uint64_t kLargestInput = 65536 + 220;

// A number is tried first: strtoul with base 0 accepts "0x" hex and leading-zero octal, and it
// must consume the whole text. Otherwise the text is split on '|' or ',' into case-insensitive
// names whose bits are OR'ed. For example, "Copy|prompt" gives DM_COPY|DM_PROMPT.
bool ParseMode(const std::string& text, DWORD* mode) {
    if (text.empty()) return false;
    char* end = nullptr;
    unsigned long n = std::strtoul(text.c_str(), &end, 0);
    if (end && *end == '\0') {
        *mode = DWORD(n);
        return true;
    }
    struct Name {
        const char* name;
        DWORD bit;
    };
    static const Name names[] = {{"update", DM_UPDATE},         {"dm_update", DM_UPDATE},
                                 {"out_default", DM_UPDATE},    {"dm_out_default", DM_UPDATE},
                                 {"copy", DM_COPY},             {"dm_copy", DM_COPY},
                                 {"out_buffer", DM_OUT_BUFFER}, {"dm_out_buffer", DM_OUT_BUFFER},
                                 {"prompt", DM_PROMPT},         {"dm_prompt", DM_PROMPT},
                                 {"in_prompt", DM_IN_PROMPT},   {"dm_in_prompt", DM_IN_PROMPT},
                                 {"modify", DM_MODIFY},         {"dm_modify", DM_MODIFY},
                                 {"in_buffer", DM_IN_BUFFER},   {"dm_in_buffer", DM_IN_BUFFER}};
    DWORD bits = 0;
    size_t start = 0;
    // The `<=` makes the word after the last separator count too. A trailing or doubled separator
    // gives an empty word, which is unknown and rejects the whole text.
    while (start <= text.size()) {
        size_t stop = text.find_first_of("|,", start);
        if (stop == std::string::npos) stop = text.size();
        std::string word = text.substr(start, stop - start);
        for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
        bool known = false;
        for (const Name& n2 : names)
            if (word == n2.name) {
                bits |= n2.bit;
                known = true;
            }
        if (!known) return false;
        start = stop + 1;
    }
    *mode = bits;
    return true;
}

int RunDocProps(const Args& args) {
    auto pos = args.Positional({"--in", "--out", "--mode"});
    if (pos.empty()) return FailUsage("docprops");
    // "call" is removed from the list, so exactly one argument, the printer, must remain.
    if (pos[0] != "call") return FailUsage("docprops", pos[0]);
    pos.erase(pos.begin());
    if (pos.empty()) return FailUsage("docprops", "call");
    if (pos.size() > 1) return host::UsageFault("unexpected argument '" + pos[1] + "'");
    const std::string inPath = args.Option("--in");
    const std::string outPath = args.Option("--out");
    DWORD mode = 0;
    if (args.Has("--mode")) {
        if (!ParseMode(args.Option("--mode"), &mode))
            return Fail("bad --mode '" + args.Option("--mode") + "'");
    } else {
        // Without --mode, the flags follow the files. With neither file the mode stays 0, the size
        // query alone.
        if (!inPath.empty()) mode |= DM_IN_BUFFER;
        if (!outPath.empty()) mode |= DM_OUT_BUFFER;
    }
    std::string input;
    if (!inPath.empty()) {
        std::string reason;
        if (!ReadInputFile(inPath, kLargestInput, &input, &reason))
            return Fail("cannot read '" + ShownPath(inPath) + "': " + reason);
        // A file this short is rejected before its two size fields are read.
        if (input.size() < 76) return Fail("'" + ShownPath(inPath) + "' is too short for a device mode");
        const auto* dm = reinterpret_cast<const BYTE*>(input.data());
        const size_t claimed = size_t(core::ReadLe16(dm + core::dmo::Size)) +
                               core::ReadLe16(dm + core::dmo::DriverExtra);
        // A file whose dmSize plus dmDriverExtra exceeds its length is refused, so the driver is
        // never handed a device mode longer than its bytes.
        if (claimed > input.size())
            return Fail("'" + ShownPath(inPath) + "' holds fewer bytes than its device mode claims");
    }
    if (!UseMachine(args)) return 1;

    const std::u16string name = Widen(pos[0]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(reinterpret_cast<LPWSTR>(const_cast<char16_t*>(name.c_str())), &printer, &defaults))
        return Fail(PrinterNotFound(pos[0]));
    LPWSTR device = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(name.c_str()));
    // The size query (fMode 0) must answer a positive size. That size also sets the output
    // buffer's length.
    const LONG size = DocumentPropertiesW(nullptr, printer, device, nullptr, nullptr, 0);
    if (size <= 0) {
        const DWORD error = GetLastError();
        ClosePrinter(printer);
        return Fail("the driver does not answer the size query (error " + std::to_string(error) + ")");
    }
    // The output buffer is zero-filled and has room for the size plus the input's length. Its
    // dmSize and dmDriverExtra read as 0 if the call writes nothing.
    std::vector<BYTE> out(size_t(size) + input.size(), 0);
    std::vector<BYTE> in(input.begin(), input.end());
    LONG result = size;
    // With mode 0 the second call is skipped, and the result reported is the size query's answer.
    if (mode != 0) {
        result = DocumentPropertiesW(nullptr, printer, device, reinterpret_cast<DEVMODEW*>(out.data()),
                                     in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()), mode);
    }
    // The error is taken before ClosePrinter, which could otherwise replace the last-error value.
    const DWORD error = GetLastError();
    ClosePrinter(printer);
    // The answer's file is written before anything is printed: a command
    // that fails prints only its error.
    if (result < 0) return Fail("DocumentPropertiesW failed (error " + std::to_string(error) + ")");
    size_t written = 0;
    const uint16_t dmSize = core::ReadLe16(out.data() + core::dmo::Size);
    const uint16_t dmDriverExtra = core::ReadLe16(out.data() + core::dmo::DriverExtra);
    // The file is written only when the mode has DM_OUT_BUFFER and --out was given. An explicit
    // --mode without that bit ignores --out.
    const bool writes = (mode & DM_OUT_BUFFER) && !outPath.empty();
    if (writes) {
        written = size_t(dmSize) + dmDriverExtra;
        std::string reason;
        // An answer claiming more bytes than the buffer holds is refused rather than written.
        if (written > out.size() || !WriteOutputFile(outPath, out.data(), written, &reason))
            return Fail("cannot write '" + ShownPath(outPath) + "'");
    }
    std::printf("DocumentPropertiesW mode 0x%lX: %ld\n", static_cast<unsigned long>(mode), static_cast<long>(result));
    if (mode == 0) std::printf("device mode size %ld bytes\n", static_cast<long>(size));
    if (writes)
        std::printf("output device mode: %zu bytes (dmSize %u, dmDriverExtra %u) written to %s\n", written,
                    unsigned(dmSize), unsigned(dmDriverExtra), outPath.c_str());
    return 0;
}

}  // namespace

VDLX_COMMAND("docprops", "call DocumentPropertiesW on a printer as an application does",
             "usage: vdlx docprops call PRINTER [--in FILE] [--out FILE] [--mode FLAGS]\n"
             "  --in FILE     the application's device mode (DM_IN_BUFFER)\n"
             "  --out FILE    where the answered device mode is written (DM_OUT_BUFFER)\n"
             "  --mode FLAGS  fMode as a number or names joined by '|': update, copy (out_buffer),\n"
             "                prompt (in_prompt), modify (in_buffer); default: the size query, or\n"
             "                in_buffer|out_buffer as --in and --out ask\n",
             RunDocProps,
             {{"call", "--in= --out= --mode="}});

}  // namespace host
