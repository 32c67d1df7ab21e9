// Whole-process printing against Ghostscript 10 in the same run, and the page
// renderer. Each benchmark runs its two commands in turn (A B A B ...) and
// reports the CPU time (user + system, from wait4) of the first as its time,
// the median of the second's, the median of the per-pair ratios first :
// second, and the peak resident size of each. The machine is shared, so only
// the ratios are worth comparing.
//
//   BM_PrintPhotoA4          vdlx print job, a photograph filling an A4 page at 600 dpi :
//                            gs -sDEVICE=pxlcolor -r600
//   BM_PrintPhotoFitA4       a 4961 x 7016 photograph scaled to the page (--fit) : gs, the same scaling
//   BM_PrintPhoto1200x1600   the same with a 1200 x 1600 photograph at its own resolution
//   BM_PrintText100          100 pages of Courier 10 pt text (vdlx: Liberation Mono, Courier's metrics) :
//                            gs -sDEVICE=pxlmono -r600
//   BM_PrintText1000Over100  1,000 pages of the text : 100 pages (linear when about 10)
//   BM_Render*Page           vdlx stream render of one 600 dpi page (empty, the test page, the A4
//                            photograph) : printing it
//
// The vdlx command lines are those of bench/print_commands.h, which the test
// suite runs once each. Ghostscript reads each document as a PostScript
// program of the same page: the photograph's pixels deflated (as the PNG file
// holds them), placed at the page's top left corner at 600 dpi, scaled as
// vdlx scales them; the text in Courier 10 pt, the same lines on the same
// pages. The photographs are made with ImageMagick's convert (`convert -size
// 1200x1600 plasma:fractal -seed 7 -depth 8 PNG24:photo.png`, and that
// enlarged to fill the sample printer's printable area of an A4 page at 600
// dpi, 4761 x 6816 pixels, and to 4961 x 7016). tools/install-deps.sh --bench
// installs both (make bench does). Everything is made in one folder of the
// temporary folder, removed when the program ends. VDLX_BENCH_VDLX names
// another vdlx to measure (an older build, for a before-and-after pair).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/print_commands.h"
#include "host/stream/png_file.h"

namespace {

namespace fs = std::filesystem;
using benchcommands::Document;

constexpr int kTextLinesPerPage = 60;
// The sample printer's printable area of an A4 page at 600 dpi, in dots.
constexpr long kAreaWide = 4761, kAreaHigh = 6816;
constexpr int kTextColumns = 78;

struct Usage {
    bool ok = false;
    double cpu = 0;       // seconds, user + system
    double peakMb = 0;    // resident
};

// Runs ARGV with its output to /dev/null, as a child of this process; the
// child's CPU and peak memory.
Usage RunHere(const std::vector<std::string>& argv) {
    Usage u;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return u;
    if (pid == 0) {
        if (std::FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
        if (std::FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage r{};
    if (wait4(pid, &status, 0, &r) != pid) return u;
    u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    u.cpu = double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    u.peakMb = double(r.ru_maxrss) / 1024.0;
    return u;
}

bool ReadAll(int fd, void* data, size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

// The process that starts the measured commands, forked while this one is
// still small (at its start, before any benchmark has run). A child's peak
// resident size counts the memory of the process it was forked from (the
// kernel keeps the larger of the two at exec), so commands forked from this
// process once it had grown would all report its size. Commands go to it
// over a pipe (the count of words, then each word's length and bytes) and
// their usage comes back; it ends when its pipe is closed.
class Spawner {
public:
    Spawner() {
        int down[2], up[2];
        if (pipe(down) != 0) return;
        if (pipe(up) != 0) {
            close(down[0]);
            close(down[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(down[1]);
            close(up[0]);
            Serve(down[0], up[1]);
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        if (pid_ < 0) {
            close(down[1]);
            close(up[0]);
            return;
        }
        to_ = down[1];
        from_ = up[0];
    }
    ~Spawner() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    // ARGV run by the spawner, or here when it could not be started.
    Usage Run(const std::vector<std::string>& argv) {
        if (to_ < 0) return RunHere(argv);
        const uint32_t count = uint32_t(argv.size());
        bool sent = WriteAll(to_, &count, sizeof count);
        for (const std::string& a : argv) {
            const uint32_t length = uint32_t(a.size());
            sent = sent && WriteAll(to_, &length, sizeof length) && WriteAll(to_, a.data(), a.size());
        }
        Usage u;
        if (!sent || !ReadAll(from_, &u, sizeof u)) return Usage{};
        return u;
    }

private:
    static void Serve(int in, int out) {
        while (true) {
            uint32_t count = 0;
            if (!ReadAll(in, &count, sizeof count)) return;
            std::vector<std::string> argv(count);
            for (std::string& a : argv) {
                uint32_t length = 0;
                if (!ReadAll(in, &length, sizeof length)) return;
                a.resize(length);
                if (!ReadAll(in, a.data(), length)) return;
            }
            const Usage u = RunHere(argv);
            if (!WriteAll(out, &u, sizeof u)) return;
        }
    }
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};
Spawner g_spawner;

// Runs ARGV with its output to /dev/null; its CPU and peak memory.
Usage Run(const std::vector<std::string>& argv) { return g_spawner.Run(argv); }

bool Have(const char* tool) {
    return Run({"sh", "-c", std::string("command -v ") + tool + " >/dev/null"}).ok;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return out.write(bytes.data(), std::streamsize(bytes.size())) && out.flush();
}

// The words of the text, the same every run.
std::string TextLine(unsigned line) {
    static const char* const words[] = {"the",     "printer", "driver", "renders", "each",  "page",  "of",
                                        "a",       "job",     "into",   "its",     "stream", "records", "and",
                                        "fonts",   "glyphs",  "lines",  "with",    "paper", "trays", "quality"};
    std::string s;
    unsigned seed = line * 2654435761u + 12345u;
    while (true) {
        seed = seed * 1103515245u + 12345u;
        const char* w = words[(seed >> 16) % (sizeof words / sizeof *words)];
        if (s.size() + 1 + std::strlen(w) > size_t(kTextColumns)) break;
        if (!s.empty()) s += ' ';
        s += w;
    }
    return s;
}

// PAGES pages of text, a form feed between pages; and the same as a
// PostScript program in Courier 10 pt with half-inch margins on A4.
void MakeText(int pages, std::string* text, std::string* ps) {
    text->clear();
    *ps = "%!PS\n<< /PageSize [595 842] >> setpagedevice\n/Courier findfont 10 scalefont setfont\n";
    unsigned n = 0;
    for (int p = 0; p < pages; ++p) {
        if (p) *text += '\f';
        for (int l = 0; l < kTextLinesPerPage; ++l) {
            const std::string line = TextLine(n++);
            *text += line + '\n';
            *ps += "36 " + std::to_string(842 - 36 - 10 - l * 11) + " moveto (" + line + ") show\n";
        }
        *ps += "showpage\n";
    }
}

// The PostScript of a WIDTH x HEIGHT picture drawn at the top left corner of
// an A4 page at 600 dpi on WIDE x HIGH dots, its rows deflated in the file
// DATA.
std::string PicturePs(const fs::path& data, int width, int height, int wide, int high) {
    std::ostringstream s;
    const double w = wide * 72.0 / 600, h = high * 72.0 / 600;
    s << "%!PS\n<< /PageSize [595 842] >> setpagedevice\n/DeviceRGB setcolorspace\n"
      << "0 " << 842 - h << " translate " << w << " " << h << " scale\n"
      << "<< /ImageType 1 /Width " << width << " /Height " << height
      << " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [" << width << " 0 0 -" << height << " 0 " << height
      << "] /DataSource (" << data.string() << ") (r) file /FlateDecode filter >> image\nshowpage\n";
    return s.str();
}

// The picture's pixels deflated beside it, and its PostScript program: at
// one pixel a dot, or (FIT) scaled to the sample printer's printable area as
// vdlx print job --fit scales it, the side that meets the area first setting
// the scale.
bool MakePicturePs(const fs::path& png, const fs::path& ps, bool fit = false) {
    vdlxstream::Picture picture;
    std::string error;
    if (!vdlxstream::ReadPng(png.string(), &picture, &error)) return false;
    uLongf size = compressBound(uLong(picture.rgb.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, picture.rgb.data(), uLong(picture.rgb.size()), 6) != Z_OK)
        return false;
    packed.resize(size);
    fs::path data = ps;
    data.replace_extension(".z");
    const long w = picture.width, h = picture.height;
    long wide = w, high = h;
    if (fit && w * kAreaHigh <= h * kAreaWide) {
        high = kAreaHigh;
        wide = (w * kAreaHigh * 2 + h) / (2 * h);
    } else if (fit) {
        wide = kAreaWide;
        high = (h * kAreaWide * 2 + w) / (2 * w);
    }
    return WriteFile(data, packed) && WriteFile(ps, PicturePs(data, picture.width, picture.height, int(wide), int(high)));
}

// The folder of the documents, jobs and pictures, and the machine in it,
// made on first use and removed when the program ends.
struct Setup {
    std::string problem;  // why the benchmarks cannot run
    fs::path dir, machine;
    std::string vdlx;
    ~Setup() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // vdlx --machine DIR WORDS.
    std::vector<std::string> Vdlx(const std::vector<std::string>& words) const {
        std::vector<std::string> argv{vdlx, "--machine", machine.string()};
        argv.insert(argv.end(), words.begin(), words.end());
        return argv;
    }
    void Make();
};

void Setup::Make() {
    const char* other = std::getenv("VDLX_BENCH_VDLX");
    vdlx = other && *other ? other : std::string(VDLX_BIN_DIR) + "/vdlx";
    if (!Have("gs") || !Have("convert")) {
        problem = "Ghostscript or ImageMagick missing (tools/install-deps.sh --bench)";
        return;
    }
    std::string tmpl = (fs::temp_directory_path() / "vdlx-print-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        problem = "no temporary folder";
        return;
    }
    dir = tmpl;
    machine = dir / "machine";
    const std::string model = std::string(VDLX_FIXTURES_DIR) + "/models/VDLXOF1.VDL";
    if (!Run(Vdlx(benchcommands::MachineInit())).ok || !Run(Vdlx(benchcommands::AddPrinter(model))).ok) {
        problem = "cannot install the sample printer with " + vdlx;
        return;
    }
    const fs::path photo = dir / "photo.png", a4 = dir / "a4.png", large = dir / "large.png";
    if (!Run({"convert", "-size", "1200x1600", "plasma:fractal", "-seed", "7", "-depth", "8", "PNG24:" + photo.string()})
             .ok ||
        !Run({"convert", photo.string(), "-resize", "4761x6816!", "-depth", "8", "PNG24:" + a4.string()}).ok ||
        !Run({"convert", photo.string(), "-resize", "4961x7016!", "-depth", "8", "PNG24:" + large.string()}).ok ||
        !MakePicturePs(photo, dir / "photo.ps") || !MakePicturePs(a4, dir / "a4.ps") ||
        !MakePicturePs(large, dir / "large.ps", true)) {
        problem = "cannot make the photographs";
        return;
    }
    for (int pages : {100, 1000}) {
        std::string text, ps;
        MakeText(pages, &text, &ps);
        const std::string name = "text" + std::to_string(pages);
        if (!WriteFile(dir / (name + ".txt"), text) || !WriteFile(dir / (name + ".ps"), ps)) {
            problem = "cannot write the text";
            return;
        }
    }
}

const Setup& S() {
    static Setup s;
    static const bool made = (s.Make(), true);
    (void)made;
    return s;
}

// vdlx print job of DOCUMENT (FILE of the folder) into OUT in the folder.
std::vector<std::string> VdlxPrint(Document document, const std::string& file = "", const std::string& out = "job.vdlx") {
    return S().Vdlx(benchcommands::Print(document, file.empty() ? "" : (S().dir / file).string(), (S().dir / out).string()));
}

std::vector<std::string> Ghostscript(const char* device, const std::string& program) {
    return {"gs",
            "-q",
            "-dNOPAUSE",
            "-dBATCH",
            "-dSAFER",
            "--permit-file-read=" + S().dir.string() + "/",
            "-sDEVICE=" + std::string(device),
            "-r600",
            "-sOutputFile=" + (S().dir / "gs.pxl").string(),
            (S().dir / program).string()};
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A runs, then B, in turn; A's CPU is the iteration's time.
void Pairs(benchmark::State& state, const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (!S().problem.empty()) {
        state.SkipWithError(S().problem.c_str());
        return;
    }
    std::vector<double> aCpu, bCpu, ratio;
    double aPeak = 0, bPeak = 0;
    for (auto _ : state) {
        const Usage ua = Run(a), ub = Run(b);
        if (!ua.ok || !ub.ok) {
            state.SkipWithError(ua.ok ? "the second command failed" : "the first command failed");
            return;
        }
        state.SetIterationTime(ua.cpu);
        aCpu.push_back(ua.cpu);
        bCpu.push_back(ub.cpu);
        ratio.push_back(ua.cpu / ub.cpu);
        aPeak = std::max(aPeak, ua.peakMb);
        bPeak = std::max(bPeak, ub.peakMb);
    }
    state.counters["cpu_s"] = Median(aCpu);
    state.counters["other_cpu_s"] = Median(bCpu);
    state.counters["ratio"] = Median(ratio);
    state.counters["peak_MB"] = aPeak;
    state.counters["other_peak_MB"] = bPeak;
}

void BM_PrintPhotoA4(benchmark::State& state) {
    Pairs(state, VdlxPrint(Document::Image, "a4.png"), Ghostscript("pxlcolor", "a4.ps"));
}
BENCHMARK(BM_PrintPhotoA4)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PrintPhotoFitA4(benchmark::State& state) {
    Pairs(state, VdlxPrint(Document::ImageFitted, "large.png"), Ghostscript("pxlcolor", "large.ps"));
}
BENCHMARK(BM_PrintPhotoFitA4)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PrintPhoto1200x1600(benchmark::State& state) {
    Pairs(state, VdlxPrint(Document::Image, "photo.png"), Ghostscript("pxlcolor", "photo.ps"));
}
BENCHMARK(BM_PrintPhoto1200x1600)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void BM_PrintText100(benchmark::State& state) {
    Pairs(state, VdlxPrint(Document::Text, "text100.txt"),
          Ghostscript("pxlmono", "text100.ps"));
}
BENCHMARK(BM_PrintText100)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void BM_PrintText1000Over100(benchmark::State& state) {
    Pairs(state, VdlxPrint(Document::Text, "text1000.txt"),
          VdlxPrint(Document::Text, "text100.txt"));
}
BENCHMARK(BM_PrintText1000Over100)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One 600 dpi page drawn back from its job stream, against printing it.
void RenderPage(benchmark::State& state, Document document, const std::string& file = "") {
    if (!S().problem.empty()) {
        state.SkipWithError(S().problem.c_str());
        return;
    }
    const std::vector<std::string> print = VdlxPrint(document, file, "render.vdlx");
    if (!Run(print).ok) {
        state.SkipWithError("the page could not be printed");
        return;
    }
    Pairs(state, S().Vdlx(benchcommands::Render((S().dir / "render.vdlx").string(), (S().dir / "render").string())),
          print);
}
void BM_RenderEmptyPage(benchmark::State& state) { RenderPage(state, Document::Empty); }
BENCHMARK(BM_RenderEmptyPage)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
void BM_RenderTestPage(benchmark::State& state) { RenderPage(state, Document::TestPage); }
BENCHMARK(BM_RenderTestPage)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
void BM_RenderPhotoA4(benchmark::State& state) { RenderPage(state, Document::Image, "a4.png"); }
BENCHMARK(BM_RenderPhotoA4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
