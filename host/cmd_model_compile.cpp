// vdlx model compile FILE [--out CACHE]: compiles a model description into its
// image and writes the cache file beside it (the name the loader looks for) or
// to CACHE, then prints the cache file's size and the time the compile and
// layout took. Also the
// reading of the model file and the "current cache file" line of vdlx model
// check.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "common/model/loading.h"
#include "host/cli.h"
#include "host/input_file.h"
#include "host/model_file.h"
#include "host/text.h"
#include "platform/machine.h"

namespace host {

namespace {

// The longest model text the compiler's reader takes.
constexpr std::uint64_t kModelTextLimit = std::uint64_t(1) << 30;

std::string CacheNameOf(const std::string& file) {
    WCHAR name[core::kBcsNameChars];
    if (!core::MakeBcsFileName(name, core::kBcsNameChars, Widen(file).c_str())) return {};
    return Narrow(name);
}

}  // namespace

const char kNotAModelDescription[] = "no statement could be taken: not a model description";

int ReadModelFile(const std::string& file, std::string* text) {
    std::string reason;
    if (!ReadInputFile(file, kModelTextLimit, text, &reason)) {
        Fail("cannot read " + ShownPath(file) + ": " + reason);
        return 2;
    }
    if (text->empty()) {
        Fail(ShownPath(file) + " is empty");
        return 2;
    }
    return 0;
}

std::string ModelInstallProblem(const std::string& file, std::string* text) {
    std::string reason;
    if (!ReadInputFile(file, kModelTextLimit, text, &reason)) return "cannot read it: " + reason;
    if (text->empty()) return "it is empty";
    std::unique_ptr<core::ModelCompileState, void (*)(core::ModelCompileState*)> state(
        core::CompileModelMemory(text->data(), text->size()), core::FreeCompileState);
    if (!state) return "it could not be compiled (out of memory)";
    if (state->statementsTaken == 0) return kNotAModelDescription;
    return std::string();
}

ModelImage CompileModelImage(const std::string& text, std::vector<BYTE>* block, std::uint64_t* size) {
    std::unique_ptr<core::ModelCompileState, void (*)(core::ModelCompileState*)> state(
        core::CompileModelMemory(text.data(), text.size()), core::FreeCompileState);
    if (!state) return ModelImage::kNotCompiled;
    if (state->statementsTaken == 0) return ModelImage::kNothingTaken;
    *size = core::ComputeImageSize(*state);
    block->assign(*size + core::kImageGuardBytes, 0);
    // The image takes the state over and frees it.
    if (*size == 0 || core::SerializeModelImage(block->data(), *size, state.release()) == 0)
        return ModelImage::kTooLarge;
    return ModelImage::kMade;
}

// 0 written, 1 not compiled (no statement taken) or not written, 2 file not
// readable.
int RunModelCompile(const std::string& file, const std::string& out) {
    std::string text;
    if (int rc = ReadModelFile(file, &text)) return rc;
    const std::string cache = out.empty() ? CacheNameOf(file) : out;
    if (cache.empty()) {
        // A name that fits is refused only when it is the cache file's own name.
        if (Widen(file).size() + 5 <= core::kBcsNameChars)
            return Fail(ShownPath(file) + ": a model description named like its cache file gets no cache file");
        return Fail(ShownPath(file) + ": path too long for a cache file name");
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<BYTE> block;
    std::uint64_t size = 0;
    switch (CompileModelImage(text, &block, &size)) {
        case ModelImage::kMade: break;
        case ModelImage::kNotCompiled: return Fail(ShownPath(file) + " could not be compiled");
        // A text the compiler took nothing from gets no cache file: an image
        // of nothing would pass for the compiled form of a model description.
        case ModelImage::kNothingTaken: return Fail(ShownPath(file) + ": " + kNotAModelDescription);
        case ModelImage::kTooLarge: return Fail(ShownPath(file) + ": image too large");
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Written beside the cache file and renamed over it: a reader never sees
    // a cache file cut short, and an interrupted write leaves the old one.
    if (!VxWriteHostFile(cache.c_str(), block.data(), size)) {
        return Fail("cannot write " + ShownPath(cache));
    }
    std::printf("%s: %llu bytes written to %s in %.3f ms\n", file.c_str(), static_cast<unsigned long long>(size),
                cache.c_str(), ms);
    return 0;
}

// The cache beside FILE is current when the loader would take it: not older
// than FILE, of the stored length, a well-formed image, and its version and
// FILE's first FileVersion compared as the loader compares them (without
// regard to case, against the version the driver's modules expect).
std::string CacheStatusLine(const std::string& file, const std::string& text) {
    namespace fs = std::filesystem;
    const std::string cache = CacheNameOf(file);
    std::error_code ec;
    bool current = !cache.empty() && fs::is_regular_file(cache, ec) &&
                   fs::last_write_time(cache, ec) >= fs::last_write_time(file, ec) && !ec;
    std::string bytes, reason;
    if (current && ReadInputFile(cache, core::kImageMaxLength, &bytes, &reason) &&
        bytes.size() > core::kImageHeaderSize) {
        std::vector<BYTE> block(bytes.begin(), bytes.end());
        block.resize(block.size() + core::kImageGuardBytes, 0);
        WCHAR version[core::kFileVersionChars] = {};
        core::ProbeFileVersionInMemory(text.data(), text.size(), version);
        current = core::ValidateModelImage(block.data(), bytes.size()) &&
                  core::IsCacheVersionCurrent(block.data(), version, core::ExpectedModelVersion(nullptr));
    } else {
        current = false;
    }
    return current ? "current cache file: " + cache : "no current cache file (" + cache + ")";
}

}  // namespace host
