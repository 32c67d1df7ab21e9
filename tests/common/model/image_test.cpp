// The compiled image: sizing against the serialiser, byte layouts worked out
// by hand, recompiling, relocation of a copy, shared rule groups, direct
// slots, and the validator's acceptance of every image the serialiser writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/model/image.h"
#include "tests/support/model_image_support.h"

namespace {

using namespace core;
using imagetest::Block;
using imagetest::Serialize;

// memcpy reads a value at any byte offset without an aligned access, in native byte order. U32 and
// U16 below work the same way.
std::uint64_t U64(const Block& b, std::uint64_t at) {
    std::uint64_t v;
    std::memcpy(&v, b.bytes.data() + at, 8);
    return v;
}
std::uint32_t U32(const Block& b, std::uint64_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.bytes.data() + at, 4);
    return v;
}
std::uint16_t U16(const Block& b, std::uint64_t at) {
    std::uint16_t v;
    std::memcpy(&v, b.bytes.data() + at, 2);
    return v;
}
// Header slot n is an 8-byte field at offset 40 + 8n; for example, slot 12 is at 136.
constexpr std::uint64_t Slot(int n) { return 40 + 8 * std::uint64_t(n); }

// Holds one Numeric feature with a value block and a two-string command. The next test works out
// the image byte by byte from this text.
const char* kNumericModel =
    "*FileVersion: AB\n"
    "*OpenUI *ZKT_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: 1 \"1 1 1 999\"\n"
    "*OptionCommand: { \"X\" \"YZ\" }\n"
    "*CloseUI\n";

TEST(ModelImage, NumericFeatureLayoutByHand) {
    Block b = Serialize(kNumericModel);
    // Header 16360; value block 24 at 16360; "X" padded to 8 at 16384; "YZ" at
    // 16392; pair 16 at 16400; node 48 at 16416; total 16464.
    ASSERT_EQ(b.length, 16464u);
    EXPECT_EQ(b.end, 16464u);
    // The file version "AB" opens the header as 16-bit characters followed by a zero terminator.
    EXPECT_EQ(U16(b, 0), u'A');
    EXPECT_EQ(U16(b, 2), u'B');
    EXPECT_EQ(U16(b, 4), 0);
    // Offset 32 holds the total length and offset 36 holds the format tag.
    EXPECT_EQ(U32(b, 32), 16464u);
    EXPECT_EQ(U32(b, 36), kImageFormatTag);
    // Slot 0 heads the feature list and slot 12 gives direct access by setting id. Both hold the
    // offset 16416 of the only node.
    EXPECT_EQ(U64(b, Slot(0)), 16416u);
    EXPECT_EQ(U64(b, Slot(12)), 16416u);  // dmCopies: setting id 12
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.bytes[16384])), "X");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.bytes[16392])), "YZ");
    // Before relocation, references are byte offsets from the block start: the pair stores the
    // offsets 16384 and 16392 of its two strings.
    EXPECT_EQ(U64(b, 16400), 16384u);
    EXPECT_EQ(U64(b, 16408), 16392u);
    // Node layout: next at +0, command pair at +8, rule row at +16, value block at +24, then
    // symbol, variant, setting id and type as 16-bit fields from +32.
    EXPECT_EQ(U64(b, 16416), 0u);       // next
    EXPECT_EQ(U64(b, 16424), 16400u);   // command pair
    EXPECT_EQ(U64(b, 16432), 0u);       // no rule row
    EXPECT_EQ(U64(b, 16440), 16360u);   // value block
    EXPECT_EQ(U16(b, 16448), 599u);     // symbol
    EXPECT_EQ(U16(b, 16450), 0u);       // variant
    EXPECT_EQ(U16(b, 16452), 12u);      // setting id
    EXPECT_EQ(U16(b, 16454), kTypeNumeric);
    for (int s = 1; s < kHeaderSlotCount; ++s)
        if (s != 12) {
            EXPECT_EQ(U64(b, Slot(s)), 0u) << "slot " << s;
        }
    EXPECT_TRUE(ValidateModelImage(b.data(), b.length));
}

TEST(ModelImage, ConditionAndRowLayoutByHand) {
    std::string text = std::string(kNumericModel) +
                       "*Judge 1=Many: (ZKT_IDC_PRESET_EDIT_COPIES > 1)\n"
                       "*Exclusive: { ZKT_IDC_PRESET_EDIT_COPIES Many NULL NULL NULL NULL NULL NULL }\n";
    Block b = Serialize(text);
    // Cells (1,12)(2,1)(3,6)(3,10) at 16360; row 72 at 16376; then the
    // feature area of the test above moved by 88: block 16448, "X" 16472,
    // "YZ" 16480, pair 16488, node 16504; total 16552.
    ASSERT_EQ(b.length, 16552u);
    // Postfix cells: push setting 12, push constant 1, apply operator 6, then end; 4 cells of 4
    // bytes give 16 bytes before the row at 16376.
    const std::uint16_t cells[8] = {1, 12, 2, 1, 3, 6, 3, 10};
    EXPECT_EQ(std::memcmp(&b.bytes[16360], cells, sizeof cells), 0);
    EXPECT_EQ(U64(b, Slot(kSlotFirstExclusiveRow)), 16376u);
    EXPECT_EQ(U64(b, 16376), 0u);                 // last row
    // A judge reference is stored as offset times 16 plus 1: 16360 × 16 + 1 = 261761.
    EXPECT_EQ(U64(b, 16384), 16360u * 16 + 1);    // hide: tagged offset of the cells
    // The row is 72 bytes: next, then seven 8-byte rule fields, then the symbol at +64. Fields 2
    // to 7 are zero because the row names NULL for them.
    for (int f = 2; f <= 7; ++f) EXPECT_EQ(U64(b, 16376 + 8 * f), 0u) << f;
    EXPECT_EQ(U16(b, 16440), 599u);               // row symbol
    EXPECT_EQ(U64(b, 16504 + 16), 16376u);        // node's rule row
    EXPECT_EQ(U64(b, 16504 + 24), 16448u);
    EXPECT_EQ(U64(b, Slot(0)), 16504u);

    // Relocating a copy turns the stored offsets into pointers into that copy, as the two checks
    // against copy.data() show.
    std::vector<BYTE> copy = b.bytes;
    auto* image = RelocateModelImage(copy.data(), b.length);
    ASSERT_NE(image, nullptr);
    auto* row = static_cast<ExclusiveRow*>(image->header.slot[kSlotFirstExclusiveRow]);
    EXPECT_EQ(row->hideJudge.target, copy.data() + 16360);
    EXPECT_EQ(static_cast<FeatureNode*>(image->header.slot[12])->ruleRow, row);
}

// Every byte from the written end through the guard bytes past the length is zero, and the length
// is a multiple of 8.
TEST(ModelImage, SampleSizeAgreesAndTailStaysZero) {
    Block b = Serialize(imagetest::SampleText());
    ASSERT_GT(b.length, 16360u);
    ASSERT_GT(b.end, 16360u);
    EXPECT_LE(b.end, b.length);
    for (std::uint64_t i = b.end; i < b.length + kImageGuardBytes; ++i) ASSERT_EQ(b.bytes[i], 0) << i;
    EXPECT_EQ(U32(b, 32), b.length);
    EXPECT_EQ(b.length % 8, 0u);
    EXPECT_TRUE(ValidateModelImage(b.data(), b.length));
}

// Compiling the same text twice gives identical bytes, so the image depends only on the text.
TEST(ModelImage, RecompilingGivesIdenticalBytes) {
    const std::string text = imagetest::SampleText();
    Block a = Serialize(text);
    Block b = Serialize(text);
    ASSERT_EQ(a.length, b.length);
    EXPECT_EQ(a.bytes, b.bytes);
}

// Relocating the same bytes at two different addresses must give the same dump, so no absolute
// address survives in the image.
TEST(ModelImage, RelocatedCopyAnswersAsTheOriginal) {
    Block a = Serialize(imagetest::SampleText());
    std::vector<BYTE> copy = a.bytes;  // another address, as a block read from disk
    auto* first = RelocateModelImage(a.data(), a.length);
    auto* second = RelocateModelImage(copy.data(), a.length);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string dump = imagetest::Dump(first);
    EXPECT_EQ(dump, imagetest::Dump(second));
    // The sample's parts are all there.
    EXPECT_NE(dump.find("fonts 6 1\"Courier\""), std::string::npos);
    EXPECT_NE(dump.find("fonts 2 101\"Barcode Pack\""), std::string::npos);
    EXPECT_NE(dump.find("dll Dalvex64.dll"), std::string::npos);
    EXPECT_NE(dump.find("\"Times New Roman\"=\"CG Times\""), std::string::npos);
    EXPECT_NE(dump.find("version 4:7.94"), std::string::npos);
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n') > 100, true);
}

// After relocation, every node, option data block, row and item target lies on an 8-byte boundary.
TEST(ModelImage, EveryReferenceIsEightAligned) {
    Block a = Serialize(imagetest::SampleText());
    auto* image = RelocateModelImage(a.data(), a.length);
    ASSERT_NE(image, nullptr);
    for (FeatureNode* n = HeaderFeatureList(&image->header); n; n = n->next) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n) % 8, 0u);
        if (n->optionData) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n->optionData) % 8, 0u);
        }
    }
    for (auto* r = static_cast<ExclusiveRow*>(image->header.slot[kSlotFirstExclusiveRow]); r; r = r->next) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r) % 8, 0u);
        if (r->item.target) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r->item.target) % 8, 0u);
        }
    }
}

// A row whose seven fields are all NULL is counted in the length (16464 + 72), but nothing is
// written. The end stays at 16464, the first-row slot is zero and the node's rule row at +16 is
// zero.
TEST(ModelImage, ExclusiveWithoutRuleRecordsStoresNoRow) {
    std::string text = std::string(kNumericModel) +
                       "*Exclusive: { ZKT_IDC_PRESET_EDIT_COPIES NULL NULL NULL NULL NULL NULL NULL }\n";
    Block b = Serialize(text);
    // The row is counted (72) but not stored: the tail stays zero.
    ASSERT_EQ(b.length, 16464u + 72);
    EXPECT_EQ(b.end, 16464u);
    EXPECT_EQ(U64(b, Slot(kSlotFirstExclusiveRow)), 0u);
    EXPECT_EQ(U64(b, U64(b, Slot(0)) + 16), 0u);
    std::vector<BYTE> copy = b.bytes;
    EXPECT_NE(RelocateModelImage(copy.data(), b.length), nullptr);
}

// A model with no features is just the 16360-byte header. Slot 0 stays zero and relocates to a
// null pointer.
TEST(ModelImage, EmptyFeatureListKeepsSlotZero) {
    Block b = Serialize("*FileVersion: 1.0\n");
    ASSERT_EQ(b.length, 16360u);
    EXPECT_EQ(U64(b, Slot(0)), 0u);
    auto* image = RelocateModelImage(b.data(), b.length);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->header.slot[0], nullptr);
}

TEST(ModelImage, NearestBaseOwnsTheSlotAndVariantsOnlyFillEmptyOnes) {
    const std::string text =
        "*OpenUI *ZKT_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"1 1 1 5\"\n*CloseUI\n"
        "*OpenUI *ZKT_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"1 1 1 7\"\n*CloseUI\n"
        "*OpenUI *ZKT_PrintQuality: PickOne\n*ZKT_PrintQuality: IDList { {DMRESO_600DPI \"a\"} {DMRESO_1200DPI \"b\"} }\n"
        "*CloseUI\n"
        "*OpenUI *ZKT_PrintQuality 3: PickOne\n*CloseUI\n";
    Block b = Serialize(text);
    auto* image = RelocateModelImage(b.data(), b.length);
    ASSERT_NE(image, nullptr);
    // Stored order: the variant first, then the bases in their order.
    FeatureNode* head = HeaderFeatureList(&image->header);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->variant, 3);
    FeatureNode* firstCopies = head->next;
    ASSERT_NE(firstCopies, nullptr);
    EXPECT_EQ(firstCopies->settingId, 12);
    EXPECT_EQ(image->header.slot[12], firstCopies);
    // firstCopies->next is the second Copies base. The node after it is the PrintQuality base.
    FeatureNode* quality = firstCopies->next->next;
    ASSERT_NE(quality, nullptr);
    const int slot = FeatureSlotOf(quality->settingId);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(image->header.slot[slot], quality);     // the base, not the variant
    EXPECT_EQ(head->optionData, quality->optionData); // the variant reads the base's list
}

// Judge Many is named by a row, by the Transact Back and by the Item Opts. Equal pointers after
// relocation show that each shared group is stored and relocated once.
TEST(ModelImage, SharedRuleGroupsAreRelocatedOnce) {
    const std::string text = std::string(kNumericModel) +
                             "*Judge 1=Many: (ZKT_IDC_PRESET_EDIT_COPIES > 1)\n"
                             "*Action 1=One: { ZKT_IDC_PRESET_EDIT_COPIES 1 }\n"
                             "*Transact 1=Back: { Many One }\n"
                             "*Item 1=Opts: { IDS_MEDIATYPE_TRANSPARENCY Many NULL NULL }\n"
                             "*Exclusive: {\n"
                             "  ZKT_IDC_PRESET_EDIT_COPIES NULL Many Opts NULL Back Back NULL\n"
                             "  ZKT_IDC_EDIT_CHOICE_DUPLEX Many NULL Opts NULL Back NULL Many\n"
                             "}\n";
    Block b = Serialize(text);
    auto* image = RelocateModelImage(b.data(), b.length);
    ASSERT_NE(image, nullptr);
    auto* r1 = static_cast<ExclusiveRow*>(image->header.slot[kSlotFirstExclusiveRow]);
    ASSERT_NE(r1, nullptr);
    ExclusiveRow* r2 = r1->next;
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->next, nullptr);
    // lo and hi bound the part of the block after the 16360-byte header, where every relocated
    // target must fall.
    const BYTE* lo = b.data() + 16360;
    const BYTE* hi = b.data() + b.length;
    auto inside = [&](const void* p) { return p >= lo && p < hi; };
    ASSERT_TRUE(inside(r1->firstTransact.target));
    EXPECT_EQ(r1->firstTransact.target, r1->secondTransact.target);
    EXPECT_EQ(r1->firstTransact.target, r2->firstTransact.target);
    EXPECT_EQ(r1->item.target, r2->item.target);
    auto* t = static_cast<const TransactEntry*>(r1->firstTransact.target);
    EXPECT_TRUE(inside(t->judge.target));
    EXPECT_EQ(t->judge.target, r1->disableJudge.target);
    EXPECT_TRUE(inside(t->action.target));
    auto* item = static_cast<const ExclusiveItem*>(r1->item.target);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hideJudge.target, r1->disableJudge.target);
}

// Two Judges share number 1. The row names Second, yet its reference resolves to the first array
// at 16360. The arrays take 16 bytes each, placing the row at 16392.
TEST(ModelImage, DuplicateJudgeNumbersResolveToTheFirst) {
    const std::string text = std::string(kNumericModel) +
                             "*Judge 1=First: (ZKT_IDC_PRESET_EDIT_COPIES > 1)\n"
                             "*Judge 1=Second: (ZKT_IDC_PRESET_EDIT_COPIES < 9)\n"
                             "*Exclusive: { ZKT_IDC_PRESET_EDIT_COPIES Second NULL NULL NULL NULL NULL NULL }\n";
    Block b = Serialize(text);
    // Both arrays are stored (16 bytes each); the row at 16392 names the first.
    EXPECT_EQ(U64(b, 16392 + 8), 16360u * 16 + 1);
    auto* image = RelocateModelImage(b.data(), b.length);
    ASSERT_NE(image, nullptr);
    auto* row = static_cast<ExclusiveRow*>(image->header.slot[kSlotFirstExclusiveRow]);
    EXPECT_EQ(imagetest::Cells(row->hideJudge.target), "(1,12)(2,1)(3,6)(3,10)");
}

// Even the FEATBAD fixture serialises to an image that the validator accepts.
TEST(ModelImage, ValidatorAcceptsEverySerialisedFixture) {
    for (const char* name : {"features/FEATOK.VDL", "features/FEATBAD.VDL", "VDLXOF1.VDL"}) {
        Block b = Serialize(imagetest::ReadFile(testsupport::FixturesDir() + "/models/" + name));
        ASSERT_GE(b.length, 16360u) << name;
        EXPECT_TRUE(ValidateModelImage(b.data(), b.length)) << name;
    }
}

TEST(ModelImage, SerialiserRefusesABlockTooSmall) {
    ModelCompileState* s = CompileModelMemory(kNumericModel, std::strlen(kNumericModel));
    ASSERT_NE(s, nullptr);
    // The block is 8 bytes short of the 16464 this model needs, though it still has its guard
    // bytes after the stated length. SerializeModelImage returns 0 for it.
    std::vector<BYTE> block(16464 - 8 + kImageGuardBytes, 0);
    EXPECT_EQ(SerializeModelImage(block.data(), 16464 - 8, s), 0u);  // frees the state either way
}

}  // namespace
