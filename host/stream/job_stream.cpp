// Blocks, text blocks and the settings record of the job stream; the drawing
// records are read by records.cpp.
#include "host/stream/job_stream.h"

#include <algorithm>
#include <cstring>

#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "host/stream/stream_internal.h"

namespace vdlxstream {

namespace {

using core::ReadLe16;
using core::ReadLe32;

// The three prefixes are matched byte for byte at the start of a text block or line, so their
// spaces and case must match exactly; kJobNamePrefix is 19 bytes and kNotificationPrefix 28.
constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = ";
constexpr char kNotificationPrefix[] = "@PJL COMMENT NOTIFICATION = ";
constexpr char kSetPrefix[] = "@PJL SET ";
constexpr std::size_t kJobNameMax = 255;
constexpr std::size_t kNotificationSize = 37;
// A settings record may be no shorter than the whole device mode, whatever its dmSize and
// dmDriverExtra say.
constexpr std::uint32_t kSettingsMinimum = core::kDevmodeTotalSize;

// False whenever the bytes are fewer than the prefix, so memcmp never reads past n.
bool StartsWith(const std::uint8_t* p, std::size_t n, const char* prefix) {
    const std::size_t k = std::strlen(prefix);
    return n >= k && std::memcmp(p, prefix, k) == 0;
}

// Only lowercase hex digits pass, so a notification value "0xAB" is refused while "0xab" is taken.
bool IsHexLower(std::uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Names of the PJL SET lines the driver writes itself, whose form is fixed:
// "@PJL SET " NAME " = " VALUE " " CR LF.
bool IsDriverSetName(const std::string& name) {
    // rfind from position 0 is a prefix test: any name beginning with CHAPTER, such as CHAPTER1,
    // is held to the fixed form as well.
    return name == "DATE" || name == "VDLXDRIVERNAME" || name == "DEVFONTID" || name == "SUBFONTTABLE" ||
           name.rfind("CHAPTER", 0) == 0;
}

// Walks the stream block by block, gathering consecutive drawing-record blocks into one run that
// is decoded as a whole once a raw range, another block or the end is reached; the first error
// stops the walk and is the one reported.
class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size, const DecodeOptions& options)
        : d_(data), size_(size), options_(options) {}

    // Each header has the tag at byte 0 and the payload length, little-endian, at byte 4; a raw
    // range from options_ is skipped whole and, like any non-record block, closes the pending run.
    JobStream Run() {
        std::size_t pos = 0;
        while (pos < size_ && s_.ok) {
            if (const std::size_t raw = RawAt(pos)) {
                FinishRun();
                pos += raw;
                continue;
            }
            // A tail too short for a header means no further block can be found.
            if (size_ - pos < kBlockHeaderSize) {
                HeaderFail(pos, pos, "block header cut short: " + std::to_string(size_ - pos) + " of 8 bytes");
                break;
            }
            Block b;
            b.offset = pos;
            b.tag = d_[pos];
            b.length = ReadLe32(d_ + pos + 4);
            if (BlockName(b.tag)[0] == 0) {
                HeaderFail(pos, pos, "unknown block tag " + detail::Hex8(b.tag));
                break;
            }
            // Compared as a subtraction so that pos + header + length cannot overflow; size_ - pos
            // is at least the header size here.
            if (b.length > size_ - pos - kBlockHeaderSize) {
                HeaderFail(pos, pos + 4, "block length " + std::to_string(b.length) + " runs past the end of the stream");
                break;
            }
            const std::uint8_t* payload = d_ + pos + kBlockHeaderSize;
            const std::size_t at = pos + kBlockHeaderSize;
            // Pending records are decoded before this block is handled, keeping records and blocks
            // in stream order; that decoding can fail, hence the check that follows.
            if (b.tag != kTagRecords) FinishRun();
            if (!s_.ok) break;
            switch (b.tag) {
            case kTagEmpty:
                if (b.length != 0) Fail(pos + 4, "empty marker block with length " + std::to_string(b.length));
                break;
            case kTagRecords:
                b.firstRecord = s_.records.size();
                // Only the first block of a run reserves, sized by looking ahead over the whole
                // run.
                if (run_.Empty()) run_.Reserve(RunLength(pos));
                // s_.blocks.size() is the index this block takes when it is pushed below.
                run_.Add(payload, b.length, at, s_.blocks.size());
                break;
            case kTagSettings:
                Settings(b, payload, at);
                break;
            default:
                Text(b, payload, at);
                break;
            }
            if (!s_.ok) break;
            s_.blocks.push_back(std::move(b));
            // b has been moved into the vector, so the length is read from the stored copy.
            pos = at + s_.blocks.back().length;
        }
        // On failure the pending run is left undecoded; the stream returned holds the blocks read
        // before the error, with ok false.
        if (s_.ok) FinishRun();
        return std::move(s_);
    }

private:
    const std::uint8_t* d_;
    std::size_t size_;
    const DecodeOptions& options_;
    JobStream s_;
    detail::RecordRun run_;

    // The first failure wins; later calls leave its offset and text unchanged.
    void Fail(std::size_t offset, const std::string& why) {
        if (!s_.ok) return;
        s_.ok = false;
        s_.errorOffset = offset;
        s_.error = why;
    }
    // No block header can start at HEADER.
    void HeaderFail(std::size_t header, std::size_t offset, const std::string& why) {
        if (!s_.ok) return;
        Fail(offset, why);
        s_.headerBroken = true;
        s_.headerOffset = header;
    }

    // Only a raw range starting exactly at POS with a positive length counts, clipped to the bytes
    // left: a range (10, 100) in a 50-byte stream yields 40 at pos 10.
    std::size_t RawAt(std::size_t pos) const {
        for (const auto& r : options_.raw)
            if (r.first == pos && r.second > 0) return std::min(r.second, size_ - pos);
        return 0;
    }

    // The bytes of the record blocks that follow one another from POS, as
    // far as their headers can be read (the run is gathered in one piece).
    std::size_t RunLength(std::size_t pos) const {
        std::size_t total = 0;
        while (size_ - pos >= kBlockHeaderSize && d_[pos] == kTagRecords) {
            const std::size_t length = ReadLe32(d_ + pos + 4);
            if (length > size_ - pos - kBlockHeaderSize) break;
            total += length;
            pos += kBlockHeaderSize + length;
        }
        return total;
    }

    // The run is reset after decoding, so the next record block starts a new one.
    void FinishRun() {
        if (run_.Empty()) return;
        std::size_t bad = 0;
        std::string why;
        if (!detail::DecodeRecords(run_, &s_.records, &s_.blocks, &bad, &why)) Fail(bad, why);
        run_ = detail::RecordRun();
    }

    // ---- text blocks ----

    void Text(Block& b, const std::uint8_t* p, std::size_t at) {
        const std::size_t n = b.length;
        if (const void* z = std::memchr(p, 0, n)) {
            Fail(at + std::size_t(static_cast<const std::uint8_t*>(z) - p), "zero byte in a text block");
            return;
        }
        // These two forms apply only to job-start text and take the whole block as one line.
        if (b.tag == kTagJobStartText && StartsWith(p, n, kJobNamePrefix)) return JobName(b, p, n, at);
        if (b.tag == kTagJobStartText && StartsWith(p, n, kNotificationPrefix)) return Notification(b, p, n, at);
        std::size_t start = 0;
        while (start < n && s_.ok) {
            const void* lf = std::memchr(p + start, '\n', n - start);
            const std::size_t end = lf ? std::size_t(static_cast<const std::uint8_t*>(lf) - p) + 1 : n;
            TextLine line;
            line.offset = at + start;
            line.text.assign(reinterpret_cast<const char*>(p + start), end - start);
            SetLine(line);
            b.lines.push_back(std::move(line));
            start = end;
        }
    }

    // The job-name block: the prefix, a quoted name without quotes, CR LF.
    void JobName(Block& b, const std::uint8_t* p, std::size_t n, std::size_t at) {
        const std::size_t open = std::strlen(kJobNamePrefix);
        if (n <= open || p[open] != '"') return Fail(at + std::min(open, n), "job-name line without its opening quote");
        std::size_t close = open + 1;
        while (close < n && p[close] != '"') ++close;
        if (close == n) return Fail(at + n, "job-name line without its closing quote");
        if (n - close != 3 || p[close + 1] != '\r' || p[close + 2] != '\n')
            return Fail(at + close + 1, "job-name line does not end with quote, CR, LF");
        if (n > kJobNameMax) return Fail(at + kJobNameMax, "job-name line longer than 255 bytes");
        TextLine line;
        line.kind = TextLine::kJobName;
        line.offset = at;
        line.text.assign(reinterpret_cast<const char*>(p), n);
        line.name = "JOBNAME";
        // The value is the name without its quotes.
        line.value.assign(reinterpret_cast<const char*>(p + open + 1), close - open - 1);
        b.lines.push_back(std::move(line));
    }

    // The notification block: 37 bytes, "0x" and two lowercase hex digits in quotes.
    void Notification(Block& b, const std::uint8_t* p, std::size_t n, std::size_t at) {
        const std::size_t v = std::strlen(kNotificationPrefix);
        const char tail[] = "\" \r\n";
        std::size_t i = v;
        auto expect = [&](bool good) {
            if (!good) Fail(at + i, "notification line not of the form \"0xNN\" SP CR LF");
            ++i;
            return good;
        };
        // The fixed length is 28 prefix bytes, the opening quote, "0xNN" and quote SP CR LF: 28 +
        // 1 + 4 + 4 = 37.
        if (!expect(i < n && p[i] == '"') || !expect(i < n && p[i] == '0') || !expect(i < n && p[i] == 'x') ||
            !expect(i < n && IsHexLower(p[i])) || !expect(i < n && IsHexLower(p[i])))
            return;
        for (const char* t = tail; *t; ++t)
            if (!expect(i < n && p[i] == std::uint8_t(*t))) return;
        // Checked only after the whole form, so surplus bytes fail at offset 37.
        if (n != kNotificationSize) return Fail(at + kNotificationSize, "notification line longer than 37 bytes");
        TextLine line;
        line.kind = TextLine::kNotification;
        line.offset = at;
        line.text.assign(reinterpret_cast<const char*>(p), n);
        line.name = "NOTIFICATION";
        // The value kept is the four bytes "0xNN" without the quotes.
        line.value.assign(reinterpret_cast<const char*>(p + v + 1), 4);
        b.lines.push_back(std::move(line));
    }

    // A PJL SET line of one of the driver's own names must have its fixed form.
    void SetLine(TextLine& line) {
        const std::string& t = line.text;
        const std::size_t k = std::strlen(kSetPrefix);
        if (t.compare(0, k, kSetPrefix) != 0) return;
        std::size_t e = k;
        while (e < t.size() && t[e] != ' ' && t[e] != '=' && t[e] != '\r' && t[e] != '\n') ++e;
        const std::string name = t.substr(k, e - k);
        if (!IsDriverSetName(name)) return;
        if (t.compare(e, 3, " = ") != 0) return Fail(line.offset + e, "PJL SET " + name + " line without \" = \"");
        const std::size_t v = e + 3;
        // At least three bytes must follow " = " for SP CR LF, so an empty value passes; the fault
        // is put at the end of a line too short to reach the value, else at the later of the value
        // start and the last three bytes.
        if (t.size() < v + 3 || t.compare(t.size() - 3, 3, " \r\n") != 0)
            return Fail(line.offset + (t.size() < v ? t.size() : std::max(v, t.size() - 3)),
                        "PJL SET " + name + " line does not end with SP CR LF");
        const std::string value = t.substr(v, t.size() - 3 - v);
        if (name == "DATE") {
            // Every '0' of the form stands for any digit and every other byte must match, quotes
            // included: twelve bytes in all.
            static const char form[] = "\"0000/00/00\"";
            if (value.size() != sizeof form - 1) return Fail(line.offset + v, "PJL SET DATE value not \"YYYY/MM/DD\"");
            for (std::size_t i = 0; i < value.size(); ++i) {
                const bool good = form[i] == '0' ? IsDigit(std::uint8_t(value[i])) : value[i] == form[i];
                if (!good) return Fail(line.offset + v + i, "PJL SET DATE value not \"YYYY/MM/DD\"");
            }
        } else if (name == "VDLXDRIVERNAME" || name == "DEVFONTID" || name == "SUBFONTTABLE") {
            // Quoted; DEVFONTID without any font is the single closing quote.
            const bool good = !value.empty() && value.back() == '"' &&
                              (value.size() == 1 ? name == "DEVFONTID" : value.front() == '"');
            if (!good) return Fail(line.offset + v, "PJL SET " + name + " value not in quotes");
        }
        // The kind and fields are set only after every check has passed.
        line.kind = TextLine::kPjlSet;
        line.name = name;
        line.value = value;
    }

    // ---- settings record ----

    void Settings(Block& b, const std::uint8_t* p, std::size_t at) {
        namespace dmo = core::dmo;
        namespace pho = core::pho;
        // Checked first so that the fixed offsets read below lie inside the payload.
        if (b.length < kSettingsMinimum)
            return Fail(b.offset + 4, "settings record of " + std::to_string(b.length) + " bytes, fewer than " +
                                          std::to_string(kSettingsMinimum));
        SettingsRecord& r = b.settings;
        r.specVersion = ReadLe16(p + dmo::SpecVersion);
        r.driverVersion = ReadLe16(p + dmo::DriverVersion);
        r.dmSize = ReadLe16(p + dmo::Size);
        r.dmDriverExtra = ReadLe16(p + dmo::DriverExtra);
        r.dmFields = ReadLe32(p + dmo::Fields);
        // Sum of two 16-bit values, so it cannot overflow; a device mode smaller than the minimum
        // is still stored at full size: dmSize 220 with dmDriverExtra 0 expects kSettingsMinimum.
        const std::uint32_t expected = std::max<std::uint32_t>(std::uint32_t(r.dmSize) + r.dmDriverExtra, kSettingsMinimum);
        if (b.length != expected)
            return Fail(b.offset + 4, "settings record of " + std::to_string(b.length) + " bytes for dmSize " +
                                          std::to_string(r.dmSize) + " + dmDriverExtra " +
                                          std::to_string(r.dmDriverExtra));
        // The fault points at the dmSize field inside the payload.
        if (r.dmSize < core::kDevmodeMinPublicSize)
            return Fail(at + dmo::Size, "settings record with dmSize " + std::to_string(r.dmSize));
        // At most 32 UTF-16 units up to the first zero; units of 0x80 and above become '?'.
        for (int i = 0; i < 32; ++i) {
            const std::uint16_t c = ReadLe16(p + dmo::DeviceName + 2 * std::size_t(i));
            if (c == 0) break;
            r.deviceName += c < 0x80 ? char(c) : '?';
        }
        // Compared byte by byte so the fault points at the first byte that differs.
        for (std::size_t i = 0; i < sizeof core::kDevmodeSignature; ++i)
            if (p[pho::Signature + i] != std::uint8_t(core::kDevmodeSignature[i]))
                return Fail(at + pho::Signature + i, "settings record without the VDLX signature");
        r.headerTag = ReadLe32(p + pho::HeaderTag);
        r.privateSize = ReadLe32(p + pho::PrivateSize);
        r.devmodeVersion = ReadLe32(p + pho::DevmodeVersion);
        r.area1 = ReadLe16(p + pho::Area1Offset);
        r.area2 = ReadLe16(p + pho::Area2Offset);
        r.area3 = ReadLe16(p + pho::Area3Offset);
        r.machineId = p[pho::MachineId];
        // The whole record is kept for later use besides the fields read out of it.
        r.bytes.assign(p, p + b.length);
    }
};

}  // namespace

// An empty name marks an unknown tag; Run relies on it to refuse a block.
const char* BlockName(std::uint8_t tag) {
    switch (tag) {
    case kTagEmpty: return "empty marker";
    case kTagPageEndText: return "page-end text";
    case kTagJobStartText: return "job-start text";
    case kTagPageStartText: return "page-start text";
    case kTagRecords: return "drawing records";
    case kTagSettings: return "settings record";
    default: return "";
    }
}

// A fresh Decoder per call, so no state carries over between streams.
JobStream DecodeJobStream(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    return Decoder(data, size, options).Run();
}

namespace {

// The rules of the block order, quoted when one is broken.
constexpr const char* kRuleNotEmpty = "a job stream holds at least one block";
constexpr const char* kRuleHeader =
    "a job header is job-start text (0xF3), then at most one settings record (0xF7) directly after it";
constexpr const char* kRuleFirstPage = "a job's first page follows its job header (0xF3)";
constexpr const char* kRulePageStart = "a page starts with page-start text (0xF4) and the empty marker (0xF0) at once after it";
constexpr const char* kRuleInPage =
    "a page runs from its page-start text (0xF4) to its page-end text (0xF1) with only drawing records (0xF5) between";
constexpr const char* kRulePageBegin = "a started page's drawing records hold one page-begin record (0x60)";
constexpr const char* kRulePageEnd =
    "the page-end record (0x61) closes a page's drawing records: after the page-begin record of a started page, "
    "and followed by nothing but the page-end text (0xF1)";
constexpr const char* kRulePageEndText = "page-end text (0xF1) follows the page's page-end record (0x61)";
constexpr const char* kRuleEnd = "a job stream ends outside a page";

}  // namespace

// A state machine over the blocks and their records: on the first broken rule it writes the offset
// and problem, with the rule quoted, and returns false; on success both outputs are left as they
// were.
bool CheckBlockOrder(const JobStream& stream, std::size_t* offset, std::string* problem) {
    bool header = false;       // a job header was written
    bool pageSent = false;     // a page-end text was written
    // Set at the end of each step, so a settings record passes only directly after job-start text
    // and a second one in a row is refused.
    bool lastWasJobText = false;
    bool inPage = false;       // after page-start text, before its page-end text
    bool wantMarker = false;   // page-start text written, its empty marker not yet
    bool pageBegun = false, pageEnded = false;  // the started page's 0x60 and 0x61
    bool sentUnstarted = false;  // a page-end record outside a started page (a page sent without being started)
    auto fail = [&](std::size_t at, const std::string& what, const char* rule) {
        *offset = at;
        *problem = what + " (rule: " + rule + ")";
        return false;
    };
    if (stream.blocks.empty()) return fail(0, "the stream is empty", kRuleNotEmpty);
    for (const Block& b : stream.blocks) {
        const bool jobText = b.tag == kTagJobStartText;
        const std::string name = BlockName(b.tag);
        // Anything but the empty marker at once after page-start text breaks the page start.
        if (wantMarker && b.tag != kTagEmpty)
            return fail(b.offset, name + " where the page's empty marker belongs", kRulePageStart);
        // After a page-end record outside a started page, only further record blocks (whose
        // records are refused below) and the page-end text may follow.
        if (sentUnstarted && b.tag != kTagPageEndText && b.tag != kTagRecords)
            return fail(b.offset, name + " after a page-end record", kRulePageEnd);
        switch (b.tag) {
        case kTagJobStartText:
            if (inPage) return fail(b.offset, "job-start text inside a page", kRuleInPage);
            header = true;
            break;
        case kTagSettings:
            if (inPage) return fail(b.offset, "settings record inside a page", kRuleInPage);
            if (!lastWasJobText) return fail(b.offset, "settings record not directly after job-start text", kRuleHeader);
            break;
        case kTagPageStartText:
            if (inPage) return fail(b.offset, "page-start text inside a page", kRuleInPage);
            // The first page needs a job header; later pages may follow a sent page without a new
            // one.
            if (!header && !pageSent) return fail(b.offset, "page-start text before any job header", kRuleFirstPage);
            inPage = wantMarker = true;
            pageBegun = pageEnded = false;
            break;
        case kTagEmpty:
            if (!wantMarker) return fail(b.offset, "empty marker not directly after page-start text", kRulePageStart);
            wantMarker = false;
            break;
        case kTagRecords:
            // Records drawn between pages go out with the next flush: before the
            // page-begin record of the next page, or on their own between pages.
            for (std::size_t i = b.firstRecord; i < b.firstRecord + b.recordCount; ++i) {
                const Record& r = stream.records[i];
                if (pageEnded || sentUnstarted) return fail(r.offset, "a record after the page-end record", kRulePageEnd);
                if (r.opcode == 0x60) {
                    if (!inPage) return fail(r.offset, "page-begin record outside a started page", kRulePageBegin);
                    if (pageBegun) return fail(r.offset, "a second page-begin record in one page", kRulePageBegin);
                    pageBegun = true;
                } else if (r.opcode == 0x61) {
                    // A page-end record outside a started page marks a page sent without being
                    // started, which page-end text must then close.
                    if (!inPage)
                        sentUnstarted = true;
                    else if (!pageBegun)
                        return fail(r.offset, "page-end record before the page-begin record", kRulePageEnd);
                    else
                        pageEnded = true;
                }
            }
            break;
        case kTagPageEndText:
            if (inPage && !pageEnded)
                return fail(b.offset, "page-end text before the page's page-end record", kRulePageEndText);
            if (!inPage && !sentUnstarted)
                return fail(b.offset, "page-end text without a page-end record", kRulePageEndText);
            // Page-end text closes either kind of page and resets its state.
            inPage = sentUnstarted = pageBegun = pageEnded = false;
            pageSent = true;
            break;
        default:
            break;
        }
        lastWasJobText = jobText;
    }
    // The fault is placed just past the last block, where the missing page-end text would go.
    if (inPage || sentUnstarted) {
        const Block& last = stream.blocks.back();
        return fail(last.offset + kBlockHeaderSize + last.length, "the stream ends inside a page", kRuleEnd);
    }
    return true;
}

}  // namespace vdlxstream
