// TrueType fonts through FreeType (see truetype.h).
#include "platform/fonts/truetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <filesystem>
#include <mutex>

namespace vx::fonts {
namespace {

// One FreeType library for the process; FT_New_Face and FT_Done_Face are
// serialised on it, each face is then its own.
struct Library {
    // Stays null when FT_Init_FreeType fails, and every later OpenFt then returns null, so no face
    // can be opened in the process.
    FT_Library ft = nullptr;
    // Held around FT_New_Face, FT_New_Memory_Face and FT_Done_Face, and also guards the files map
    // that OpenFt reads and fills under the same lock.
    std::mutex lock;
    // The bytes of the font files faces were opened from, read once: a face
    // opened again (a document's fonts are realized page by page) is parsed
    // from memory instead of the file being mapped and read anew.
    std::map<std::string, std::vector<FT_Byte>> files;
    // Runs once, on the first call to Lib(); a failed init is not retried.
    Library() {
        if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    }
};
Library& Lib() {
    // Created on first use and never deleted, so the library and the kept file bytes stay alive
    // until the process ends, including while faces are still open at exit.
    static auto* lib = new Library;
    return *lib;
}

// Font files larger than this are opened from the file every time.
constexpr std::uintmax_t kKeptFontFileBytes = std::uintmax_t(64) << 20;

// The face INDEX of the font file PATH; with KEEP from the file's bytes kept
// in memory (read on the first open).
FT_Face OpenFt(const std::string& path, long index, bool keep = false) {
    // With keep false (as Scan calls it) the map is not touched and the face is always read from
    // the file.
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    if (!lib.ft) return nullptr;
    FT_Face face = nullptr;
    const std::vector<FT_Byte>* bytes = nullptr;
    if (keep) {
        // Entries are never erased and std::map nodes do not move on insertion, so a pointer to a
        // stored vector stays valid for every memory face parsed from it.
        auto it = lib.files.find(path);
        if (it == lib.files.end()) {
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(path, ec);
            std::vector<FT_Byte> data;
            // Bytes are kept only for a size from 1 byte up to 64 << 20 = 67,108,864 bytes; an
            // empty, oversized or unreadable file gets no entry, so each open of it goes through
            // FT_New_Face on the path.
            if (!ec && size > 0 && size <= kKeptFontFileBytes) {
                data.resize(size_t(size));
                std::FILE* f = std::fopen(path.c_str(), "rb");
                const bool read = f && std::fread(data.data(), 1, data.size(), f) == data.size();
                if (f) std::fclose(f);
                // A short read drops the buffer, so a partly read file is never stored.
                if (!read) data.clear();
            }
            if (!data.empty()) it = lib.files.emplace(path, std::move(data)).first;
        }
        if (it != lib.files.end()) bytes = &it->second;
    }
    // The memory face borrows the stored bytes rather than owning them, which is why entries in
    // files must outlive every face opened from them.
    const FT_Error error = bytes ? FT_New_Memory_Face(lib.ft, bytes->data(), FT_Long(bytes->size()), index, &face)
                                 : FT_New_Face(lib.ft, path.c_str(), index, &face);
    if (error != 0) return nullptr;
    // Bitmap-only and non-SFNT faces are rejected, so every face handed out has the SFNT tables
    // ReadMetrics asks for and outlines for Load.
    if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

// FT_Done_Face is taken under the library lock because faces share the one FT_Library; a null face
// is ignored.
void CloseFt(FT_Face face) {
    if (!face) return;
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    FT_Done_Face(face);
}

// Folds only ASCII A to Z, so names with other letters must match exactly.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::u16string Ascii(const char* s) {
    std::u16string out;
    // Each byte becomes one UTF-16 code unit of the same value; a null pointer yields an empty
    // string.
    for (; s && *s; ++s) out.push_back(char16_t(static_cast<unsigned char>(*s)));
    return out;
}

// Name ID of the name table in the Windows platform's Unicode encodings,
// English (United States) first, then any language; empty when absent.
std::u16string WindowsName(FT_Face face, FT_UShort id) {
    std::u16string any;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName n;
        if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != id || n.platform_id != TT_PLATFORM_MICROSOFT) continue;
        if (n.encoding_id != TT_MS_ID_UNICODE_CS && n.encoding_id != TT_MS_ID_SYMBOL_CS) continue;
        std::u16string s;
        // Name table strings on this platform are big-endian UTF-16, so each pair of bytes makes
        // one code unit; an odd final byte is dropped.
        for (FT_UInt k = 0; k + 1 < n.string_len; k += 2) s.push_back(char16_t(n.string[k] << 8 | n.string[k + 1]));
        // A US English record returns at once; otherwise the first record in table order for any
        // language is kept in any.
        if (n.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) return s;
        if (any.empty()) any = s;
    }
    return any;
}

FaceMetrics ReadMetrics(FT_Face face) {
    FaceMetrics m;
    m.family = WindowsName(face, TT_NAME_ID_FONT_FAMILY);
    // FreeType's own family name is the fallback when the table has no matching Windows record.
    if (m.family.empty()) m.family = Ascii(face->family_name);
    m.style = WindowsName(face, TT_NAME_ID_FONT_SUBFAMILY);
    if (m.style.empty()) m.style = Ascii(face->style_name);
    m.full = WindowsName(face, TT_NAME_ID_FULL_NAME);
    // The full name falls back to the family name, not to FreeType's names.
    if (m.full.empty()) m.full = m.family;
    m.unitsPerEm = face->units_per_EM;
    if (auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
        m.xMin = FT_Short(head->xMin);
        m.yMin = FT_Short(head->yMin);
        m.xMax = FT_Short(head->xMax);
        m.yMax = FT_Short(head->yMax);
    }
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        m.macAscender = hhea->Ascender;
        m.macDescender = hhea->Descender;
        m.macLineGap = hhea->Line_Gap;
        m.maxAdvance = hhea->advance_Width_Max;
    }
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        m.underlinePosition = post->underlinePosition;
        m.underlineSize = post->underlineThickness;
        m.fixedPitch = post->isFixedPitch != 0;
        m.italicAngle = std::int32_t(post->italicAngle);
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A version of 0xFFFF is treated as no OS/2 table, and the else branch derives what it can
    // from the FreeType face instead.
    if (os2 && os2->version != 0xFFFF) {
        m.fsType = os2->fsType;
        m.fsSelection = os2->fsSelection;
        m.weight = os2->usWeightClass;
        m.avgCharWidth = os2->xAvgCharWidth;
        m.winAscent = os2->usWinAscent;
        m.winDescent = os2->usWinDescent;
        m.typoAscender = os2->sTypoAscender;
        m.typoDescender = os2->sTypoDescender;
        m.typoLineGap = os2->sTypoLineGap;
        m.strikeoutPosition = os2->yStrikeoutPosition;
        m.strikeoutSize = os2->yStrikeoutSize;
        m.subXSize = os2->ySubscriptXSize;
        m.subYSize = os2->ySubscriptYSize;
        m.subXOffset = os2->ySubscriptXOffset;
        m.subYOffset = os2->ySubscriptYOffset;
        m.supXSize = os2->ySuperscriptXSize;
        m.supYSize = os2->ySuperscriptYSize;
        m.supXOffset = os2->ySuperscriptXOffset;
        m.supYOffset = os2->ySuperscriptYOffset;
        m.firstChar = os2->usFirstCharIndex;
        m.lastChar = os2->usLastCharIndex;
        std::memcpy(m.panose, os2->panose, sizeof m.panose);
        std::memcpy(m.vendor, os2->achVendID, sizeof m.vendor);
        // The code page bits exist only from table version 1, and x height, cap height, default
        // and break characters only from version 2; older tables leave those fields at their
        // defaults.
        if (os2->version >= 1) m.codePages = std::uint32_t(os2->ulCodePageRange1);
        if (os2->version >= 2) {
            m.xHeight = os2->sxHeight;
            m.capHeight = os2->sCapHeight;
            m.defaultChar = os2->usDefaultChar;
            m.breakChar = os2->usBreakChar;
        }
    } else {
        // The win descent is stored positive: a descender of -200 gives 200, and a positive
        // descender is clamped to 0.
        m.winAscent = std::uint16_t(std::max<FT_Short>(face->ascender, 0));
        m.winDescent = std::uint16_t(std::max<FT_Short>(FT_Short(-face->descender), 0));
        m.typoAscender = face->ascender;
        m.typoDescender = face->descender;
        // Without OS/2 the weight comes only from FreeType's bold flag, so it is 700 or 400.
        m.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    }
    // Character set: ANSI when the font covers Latin 1 (or says nothing of
    // its code pages), SYMBOL for a symbol font, else DEFAULT.
    if (os2 && os2->version >= 1 && m.codePages != 0)
        m.charSet = (m.codePages & 1) ? 0 : (m.codePages & 0x80000000u) ? 2 : 1;
    // Pitch and family.
    if (m.fixedPitch) {
        // A fixed-pitch font gets this byte whatever its PANOSE says.
        m.pitchAndFamily = 0x01 | 0x30;  // FIXED_PITCH | FF_MODERN
    } else {
        std::uint8_t family = 0;  // FF_DONTCARE
        // The family kind in panose[0] picks the family; for 2 the serif style in panose[1]
        // decides, e.g. panose {2, 11, ...} gives 0x20 and {2, 5, ...} gives 0x10, while 0 or 1
        // there leaves 0x00.
        switch (m.panose[0]) {
            case 2: family = (m.panose[1] >= 11 && m.panose[1] <= 13) ? 0x20 : (m.panose[1] >= 2 ? 0x10 : 0x00); break;
            case 3: family = 0x40; break;
            case 4: case 5: family = 0x50; break;
            default: break;
        }
        m.pitchAndFamily = 0x02 | family;  // VARIABLE_PITCH
    }
    return m;
}

// The head fontRevision is a 16.16 fixed value; read as an integer it still orders revisions
// correctly, and a face without head gets 0.
std::int32_t Revision(FT_Face face) {
    auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    return head ? std::int32_t(head->Font_Revision) : 0;
}

std::vector<FaceEntry> Scan() {
    std::vector<FaceEntry> out;
    std::error_code ec;
    std::vector<std::string> files;
    // On an iteration error the loop stops and only the files found so far are scanned; a missing
    // directory yields an empty catalogue.
    for (auto it = std::filesystem::recursive_directory_iterator(kFontDirectory, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        // Extensions compare without case, so .TTF and .Ttc files are found too.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".ttf" || ext == ".ttc") files.push_back(it->path().string());
    }
    // Sorting paths makes the scan order, and so the order of ties after the stable sort below,
    // the same on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        // The face count of a collection is only known after opening face 0, so the loop starts at
        // 1 and takes num_faces from each opened face; a face that fails to open ends that file.
        long faces = 1;
        for (long i = 0; i < faces; ++i) {
            FT_Face face = OpenFt(file, i);
            if (!face) break;
            faces = face->num_faces;
            FaceMetrics m = ReadMetrics(face);
            FaceEntry e;
            e.path = file;
            e.index = i;
            e.family = m.family;
            e.style = m.style;
            e.full = m.full;
            e.weight = m.weight;
            // Either the OS/2 italic bit or FreeType's italic style flag marks the face italic.
            e.italic = (m.fsSelection & 1) || (face->style_flags & FT_STYLE_FLAG_ITALIC);
            e.revision = Revision(face);
            CloseFt(face);
            out.push_back(std::move(e));
        }
    }
    // By family; of faces with the same names, the newer revision first.
    std::stable_sort(out.begin(), out.end(), [](const FaceEntry& a, const FaceEntry& b) {
        // Names compare by UTF-16 code unit, so this order is case-sensitive, unlike the lookups
        // in FindFace.
        if (a.family != b.family) return a.family < b.family;
        if (a.full != b.full) return a.full < b.full;
        // Higher revision first, so when FindFace meets equal scores it keeps the newer face.
        return a.revision > b.revision;
    });
    return out;
}

}  // namespace

const std::vector<FaceEntry>& Catalogue() {
    // Scanned once on first call; the static initialisation is thread-safe and the vector is never
    // freed, so returned entry pointers stay valid for the whole process.
    static const std::vector<FaceEntry>* catalogue = new std::vector<FaceEntry>(Scan());
    return *catalogue;
}

const FaceEntry* FindFace(std::u16string_view name, bool bold, bool italic) {
    const std::vector<FaceEntry>& all = Catalogue();
    const FaceEntry* best = nullptr;
    int bestScore = 0;
    const int wantWeight = bold ? 700 : 400;
    for (const FaceEntry& e : all) {
        if (!SameName(e.family, name)) continue;
        // The slant mismatch adds 1000 to the weight distance: asking bold upright, a 700 italic
        // scores 1000 and a 400 upright scores 300, so the upright face wins.
        const int score = std::abs(int(e.weight) - wantWeight) + (e.italic != italic ? 1000 : 0);
        // The strict comparison keeps the earliest entry among equal scores, which the catalogue
        // order makes the newest revision.
        if (!best || score < bestScore) {
            best = &e;
            bestScore = score;
        }
    }
    if (best) return best;
    // The full-name match is tried only when no family matched, and the first match in catalogue
    // order is returned.
    for (const FaceEntry& e : all)
        if (SameName(e.full, name)) return &e;
    return nullptr;
}

const FaceEntry* FindFaceOrFallback(std::u16string_view name, bool bold, bool italic) {
    if (const FaceEntry* e = FindFace(name, bold, italic)) return e;
    for (const char16_t* family : kFallbackFamilies)
        if (const FaceEntry* e = FindFace(family, bold, italic)) return e;
    const std::vector<FaceEntry>& all = Catalogue();
    // The first face in family order is the last resort, so null comes back only from an empty
    // catalogue.
    return all.empty() ? nullptr : &all.front();
}

// ---- faces -----------------------------------------------------------------------------------

struct Face::Impl {
    FT_Face ft = nullptr;
    // Set when a rotation or slant matrix is installed; Load then turns the bold advance growth by
    // the same matrix.
    bool transformed = false;
    bool embolden = false;
    // Emboldening distance in 26.6 units, derived from the em height in SetSize.
    FT_Pos strength = 0;
};

std::unique_ptr<Face> Face::Open(const std::string& path, long index) {
    // Opened with keep, so reopening the same file for another page or size parses the stored
    // bytes.
    FT_Face ft = OpenFt(path, index, true);
    if (!ft) return nullptr;
    std::unique_ptr<Face> f(new Face);
    f->impl_ = new Impl;
    f->impl_->ft = ft;
    f->metrics_ = ReadMetrics(ft);
    return f;
}

Face::~Face() {
    if (!impl_) return;
    CloseFt(impl_->ft);
    delete impl_;
}

// Looks up the face's selected charmap; 0 means the character has no glyph.
std::uint32_t Face::GlyphIndex(char32_t c) const { return FT_Get_Char_Index(impl_->ft, FT_ULong(c)); }

std::uint32_t Face::GlyphCount() const { return std::uint32_t(impl_->ft->num_glyphs); }

bool Face::SetSize(int emWidth, int emHeight, double degrees, bool slant, bool embolden) {
    // The 1 to 32,767 range is checked before FreeType sees the size; on failure the earlier size,
    // transform and bold settings remain.
    if (emWidth < 1 || emHeight < 1 || emWidth > 32767 || emHeight > 32767) return false;
    if (FT_Set_Pixel_Sizes(impl_->ft, FT_UInt(emWidth), FT_UInt(emHeight)) != 0) return false;
    // FreeType's y axis grows upward: a counterclockwise turn on the page is
    // one in its space too. The slant leans the glyph's top to the right, as
    // a Windows engine simulates italics (about 12 degrees).
    const double rad = degrees * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
    // 0.2126 is the tangent of about 12 degrees, so the top of the em leans right by that fraction
    // of its height.
    const double k = slant ? 0.2126 : 0.0;
    FT_Matrix m;
    // The matrix is rotation times shear, so the slant is applied in glyph space and then turned;
    // with no rotation and slant on it is xx 65536, xy 13933, yx 0, yy 65536 in 16.16.
    m.xx = FT_Fixed(std::lround(c * 65536));
    m.xy = FT_Fixed(std::lround((c * k - s) * 65536));
    m.yx = FT_Fixed(std::lround(s * 65536));
    m.yy = FT_Fixed(std::lround((s * k + c) * 65536));
    impl_->transformed = degrees != 0 || slant;
    // Passing null resets FreeType to the identity, so a plain size after a rotated one does not
    // keep the old transform.
    FT_Set_Transform(impl_->ft, impl_->transformed ? &m : nullptr, nullptr);
    impl_->embolden = embolden;
    // FreeType's own measure for synthetic bold: a 24th of the em.
    impl_->strength = FT_Pos(emHeight) * 64 / 24;
    return true;
}

bool Face::Load(std::uint32_t glyph) {
    FT_Face ft = impl_->ft;
    // Indexes at or past num_glyphs are refused before FreeType is asked.
    if (glyph >= std::uint32_t(ft->num_glyphs)) return false;
    // Embedded bitmaps are skipped so an outline always comes back, and hinting targets one-bit
    // output to match Render.
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) return false;
    if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (impl_->embolden) {
        FT_Outline_Embolden(&ft->glyph->outline, impl_->strength);
        // The advance grows by the strength along the baseline.
        const FT_Pos grow = impl_->strength;
        FT_Vector v{grow, 0};
        if (impl_->transformed) {
            FT_Matrix m;
            FT_Vector delta;
            FT_Get_Transform(ft, &m, &delta);
            // The growth vector is turned by the installed matrix so a rotated or slanted glyph
            // advances along its own baseline; the delta is not used.
            FT_Vector_Transform(&v, &m);
        }
        ft->glyph->advance.x += v.x;
        ft->glyph->advance.y += v.y;
    }
    return true;
}

bool Face::Render(std::uint32_t glyph, GlyphImage* out) {
    if (!Load(glyph)) return false;
    FT_GlyphSlot slot = impl_->ft->glyph;
    // The mono render happens after Load, so emboldening and the transform are already in the
    // outline being drawn.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
    const FT_Bitmap& b = slot->bitmap;
    *out = GlyphImage();
    out->left = slot->bitmap_left;
    // FreeType measures bitmap_top upward from the baseline; negating it gives the image's top in
    // y-down space, as GlyphImage expects.
    out->top = -slot->bitmap_top;
    out->width = int(b.width);
    out->height = int(b.rows);
    out->advanceX = slot->advance.x;
    out->advanceY = -slot->advance.y;
    // For example a width of 10 gives 2 bytes a row; FreeType's own pitch may be wider, so each
    // row is copied separately.
    const size_t rowBytes = (size_t(b.width) + 7) / 8;
    out->bits.assign(rowBytes * b.rows, 0);
    for (unsigned y = 0; y < b.rows; ++y) {
        // A negative pitch means FreeType stores rows bottom up; rows are read from the end so the
        // output is always top to bottom.
        const unsigned char* row = b.pitch >= 0 ? b.buffer + size_t(y) * size_t(b.pitch)
                                                : b.buffer + size_t(b.rows - 1 - y) * size_t(-b.pitch);
        std::memcpy(out->bits.data() + size_t(y) * rowBytes, row, rowBytes);
    }
    return true;
}

namespace {

// 26.6 with y up to 28.4 with y down.
std::int32_t Fx(double v) { return std::int32_t(std::lround(v / 4)); }
// 64 units a pixel become 16, with the sign flipped for y: a 26.6 y of 100 becomes -25.
std::int32_t Fy(double v) { return std::int32_t(std::lround(-v / 4)); }

struct Decomposer {
    std::vector<OutlineContour>* out;
    // Current point in unconverted 26.6 y-up units, kept so the conic conversion works from exact
    // values rather than rounded 28.4 ones.
    double cx = 0, cy = 0;
    // A line segment stores only its end point; it starts at the previous segment's end or the
    // contour start.
    void Line(double x, double y) {
        OutlineSegment s;
        s.x[0] = Fx(x);
        s.y[0] = Fy(y);
        out->back().segments.push_back(s);
        cx = x;
        cy = y;
    }
    void Cubic(double x1, double y1, double x2, double y2, double x3, double y3) {
        OutlineSegment s;
        s.cubic = true;
        s.x[0] = Fx(x1), s.y[0] = Fy(y1);
        s.x[1] = Fx(x2), s.y[1] = Fy(y2);
        s.x[2] = Fx(x3), s.y[2] = Fy(y3);
        out->back().segments.push_back(s);
        cx = x3;
        cy = y3;
    }
};

// Each move starts a new contour; the segments that follow are appended to the last contour in
// out.
int MoveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    OutlineContour c;
    c.startX = Fx(double(to->x));
    c.startY = Fy(double(to->y));
    d->out->push_back(c);
    d->cx = double(to->x);
    d->cy = double(to->y);
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    // A segment before any move has no contour to join; returning nonzero makes
    // FT_Outline_Decompose stop with an error.
    if (d->out->empty()) return 1;
    d->Line(double(to->x), double(to->y));
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    if (d->out->empty()) return 1;
    // A quadratic curve raised to a cubic one: the two control points lie
    // two thirds of the way from each end to the quadratic control point.
    const double x0 = d->cx, y0 = d->cy, qx = double(c->x), qy = double(c->y), x3 = double(to->x), y3 = double(to->y);
    // For example from (0,0) with control (30,60) to (60,0) the cubic controls are (20,40) and
    // (40,40).
    d->Cubic(x0 + 2 * (qx - x0) / 3, y0 + 2 * (qy - y0) / 3, x3 + 2 * (qx - x3) / 3, y3 + 2 * (qy - y3) / 3, x3, y3);
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    if (d->out->empty()) return 1;
    d->Cubic(double(c1->x), double(c1->y), double(c2->x), double(c2->y), double(to->x), double(to->y));
    return 0;
}

}  // namespace

bool Face::Outline(std::uint32_t glyph, std::vector<OutlineContour>* out, std::int64_t* advanceX,
                   std::int64_t* advanceY) {
    // Cleared first so out is empty on every failed call, including a failed Load.
    out->clear();
    if (!Load(glyph)) return false;
    FT_GlyphSlot slot = impl_->ft->glyph;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    // The current point starts at 0,0 but is always reset by the first MoveTo before any segment
    // is built.
    Decomposer d{out};
    // An error from FreeType or from a callback leaves no partial contours behind.
    if (FT_Outline_Decompose(&slot->outline, &funcs, &d) != 0) {
        out->clear();
        return false;
    }
    // Contours without a segment draw nothing.
    out->erase(std::remove_if(out->begin(), out->end(), [](const OutlineContour& c) { return c.segments.empty(); }),
               out->end());
    // The advances stay in 26.6, four times finer than the 28.4 points, with y negated to grow
    // downward as in Render.
    if (advanceX) *advanceX = slot->advance.x;
    if (advanceY) *advanceY = -slot->advance.y;
    return true;
}

}  // namespace vx::fonts
