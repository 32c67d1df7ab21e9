// The command lines of vdlx that the printing and render benchmarks run
// (bench/print_bench.cpp). The test suite runs each of them once on a small
// document (tests/host/bench_commands_cli_test.cpp), so a command of the tool
// that is renamed or changed fails a test instead of a benchmark. Each
// function gives the words that follow `vdlx --machine DIR`.
#pragma once

#include <string>
#include <vector>

namespace benchcommands {

// The printer the benchmarks install and print on.
inline constexpr char kPrinter[] = "VDLX Office";

// The documents the printing rows print: empty pages, the built-in test page,
// a picture at its own resolution or scaled to the page, plain text.
enum class Document { Empty, TestPage, Image, ImageFitted, Text };
inline constexpr Document kDocuments[] = {Document::Empty, Document::TestPage, Document::Image, Document::ImageFitted,
                                          Document::Text};

// A fresh machine directory.
inline std::vector<std::string> MachineInit() { return {"machine", "init"}; }

// The sample printer installed with the model description MODEL.
inline std::vector<std::string> AddPrinter(const std::string& model) {
    return {"printer", "add", kPrinter, "--model", model};
}

// One job of DOCUMENT on the printer, its job stream written to OUT. FILE is
// the PNG picture or the text file; the other documents take none.
inline std::vector<std::string> Print(Document document, const std::string& file, const std::string& out) {
    std::vector<std::string> words{"print", "job", kPrinter};
    switch (document) {
        case Document::Empty: break;
        case Document::TestPage: words.push_back("--test-page"); break;
        case Document::Image: words.insert(words.end(), {"--image", file}); break;
        case Document::ImageFitted: words.insert(words.end(), {"--image", file, "--fit"}); break;
        case Document::Text: words.insert(words.end(), {"--text", file}); break;
    }
    words.insert(words.end(), {"--out", out});
    return words;
}

// The pages of the job stream JOB drawn at the printer's resolution into
// PREFIX-1.png, PREFIX-2.png, ...
inline std::vector<std::string> Render(const std::string& job, const std::string& prefix) {
    return {"stream", "render", job, "--out", prefix};
}

}  // namespace benchcommands
