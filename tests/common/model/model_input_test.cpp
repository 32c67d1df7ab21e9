// Model descriptions written independently of the fixtures: a feature opened
// twice under one name, an IDList item whose text follows its name with no
// blank, and a list type of none of the known shapes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "common/model/compile_state.h"
#include "tests/support/model_image_support.h"

namespace {

using namespace core;

// Lets StatePtr release a compile state through FreeCompileState, so the state is still freed when
// a failed ASSERT returns early.
struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

// Walks the header's feature list from its head and returns null once index runs past the end; a
// negative index returns the head itself, because the loop never steps.
const FeatureNode* Feature(const ModelCompileState& s, int index) {
    const FeatureNode* n = HeaderFeatureList(s.header);
    while (n && index-- > 0) n = n->next;
    return n;
}

// Treats the feature's optionData as the head of an OptionEntry chain; a null feature or a null
// optionData both give null.
const OptionEntry* OptionAt(const FeatureNode* f, int index) {
    auto* e = static_cast<const OptionEntry*>(f ? f->optionData : nullptr);
    while (e && index-- > 0) e = e->next;
    return e;
}

// Asks OptionAt for each next index until it returns null, so a null feature counts 0; each call
// walks again from the head, which stays cheap for these short lists.
int OptionCount(const FeatureNode* f) {
    int n = 0;
    while (OptionAt(f, n)) ++n;
    return n;
}

// One description text, with the check that runs on its compiled state after any dropped lines
// have been reported.
struct InputCase {
    const char* name;
    const char* text;
    std::function<void(const ModelCompileState&)> check;
};

TEST(ModelInput, CompilerTakesIndependentlyWrittenDescriptions) {
    const InputCase cases[] = {
        {"a feature opened twice without a variant number gives every statement to one node",
         "*OpenUI *ZKT_PrintQuality: PickOne\n"
         "*ZKT_PrintQuality DMRESO_300DPI: \"a\"\n"
         "*CloseUI\n"
         "*OpenUI *ZKT_PrintQuality: PickOne\n"
         "*ZKT_PrintQuality DMRESO_600DPI: \"b\"\n"
         "*DefaultZKT_PrintQuality: DMRESO_600DPI\n"
         "*OptionCommand: { \"X\" \"Y\" }\n"
         "*CloseUI\n",
         [](const ModelCompileState& s) {
             // Both blocks name the same feature with no variant number, so the statements of the
             // second block land on the first node and the second node stays empty.
             const FeatureNode* first = Feature(s, 0);
             const FeatureNode* second = Feature(s, 1);
             ASSERT_TRUE(first && second);
             EXPECT_EQ(OptionCount(first), 2);
             EXPECT_EQ(first->defaultValue, 1);  // DMRESO_600DPI, the second option
             ASSERT_NE(first->commandPair, nullptr);
             EXPECT_STREQ(first->commandPair->first, "X");
             EXPECT_STREQ(first->commandPair->second, "Y");
             EXPECT_EQ(second->optionData, nullptr);
             EXPECT_EQ(second->commandPair, nullptr);
             EXPECT_EQ(second->defaultValue, 0);
         }},
        {"a variant opened twice under one number: its Default goes to the first of them",
         "*OpenUI *ZKT_PrintQuality: PickOne\n"
         "*ZKT_PrintQuality: IDList { DMRESO_300DPI DMRESO_600DPI DMRESO_1200DPI }\n"
         "*CloseUI\n"
         "*OpenUI *ZKT_PrintQuality 2: PickOne\n*CloseUI\n"
         "*OpenUI *ZKT_PrintQuality 2: PickOne\n*DefaultZKT_PrintQuality: DMRESO_1200DPI\n*CloseUI\n",
         [](const ModelCompileState& s) {
             // Node 0 is the base feature and nodes 1 and 2 are the two blocks opened as variant
             // 2; the Default written in the later block is expected on node 1.
             const FeatureNode* v1 = Feature(s, 1);
             const FeatureNode* v2 = Feature(s, 2);
             ASSERT_TRUE(v1 && v2);
             EXPECT_EQ(v1->variant, 2);
             EXPECT_EQ(v1->defaultValue, 2);
             EXPECT_EQ(v2->defaultValue, 0);
         }},
        {"an IDList item with its text right after the name keeps the rest of the list",
         "*OpenUI *ZKT_PrintQuality: PickOne\n"
         "*ZKT_PrintQuality: IDList { DMRESO_300DPI {DMRESO_600DPI\"cmd\"} DMRESO_1200DPI }\n"
         "*CloseUI\n",
         [](const ModelCompileState& s) {
             // DMRESO_600DPI and its text touch with no blank between them, yet the item splits
             // into name and command, and DMRESO_1200DPI after the inner braces is still read as a
             // third option.
             const FeatureNode* f = Feature(s, 0);
             ASSERT_EQ(OptionCount(f), 3);
             EXPECT_EQ(OptionAt(f, 1)->option, 600);
             EXPECT_STREQ(OptionAt(f, 1)->command, "cmd");
             EXPECT_EQ(OptionAt(f, 2)->option, 1200);
             // The streamed message is built only when the expectation fails, that is when notes
             // is not empty, so front() always has an element to read.
             EXPECT_TRUE(s.notes.empty()) << s.notes.front().reason;
         }},
        {"an IDList item whose text after the name is empty",
         "*OpenUI *ZKT_PrintQuality: PickOne\n"
         "*ZKT_PrintQuality: IDList { {DMRESO_600DPI\"\"} DMRESO_1200DPI }\n"
         "*CloseUI\n",
         [](const ModelCompileState& s) {
             const FeatureNode* f = Feature(s, 0);
             ASSERT_EQ(OptionCount(f), 2);
             // An empty text after the name is stored as a null command, not as an empty string.
             EXPECT_EQ(OptionAt(f, 0)->command, nullptr);
         }},
    };
    // SCOPED_TRACE tags every failure with the case name; a null state stops the whole test at
    // ASSERT_TRUE, while each dropped line is reported but the case's own check still runs.
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        StatePtr s(CompileModelMemory(c.text, std::strlen(c.text)));
        ASSERT_TRUE(s);
        for (const auto& d : s->dropped) ADD_FAILURE() << "dropped line " << d.line << ": " << d.reason;
        c.check(*s);
    }
}

// A list type that matches none of the known shapes (PickOne | PickMany)
// stores no options, but its image is as long as the layout rule says: 24
// bytes and the padded command text per option, beside the 48-byte node.
TEST(ModelInput, ListOfNoKnownShapeIsSizedByTheLayoutRule) {
    const std::string text =
        "*OpenUI *ZKT_PrintQuality: PickOne | PickMany\n"
        "*ZKT_PrintQuality DMRESO_300DPI: \"abc\"\n"
        "*ZKT_PrintQuality DMRESO_600DPI: \"0123456789\"\n"
        "*ZKT_PrintQuality DMRESO_1200DPI: \"\"\n"
        "*CloseUI\n";
    // The expected length works out as 16360 + 32 + 40 + 24 + 48 = 16504: "abc" pads to 8 bytes
    // and the ten digits to 16, while the empty text adds nothing beyond its 24 bytes.
    imagetest::Block b = imagetest::Serialize(text);
    // 16360 header; options 24 + 8 ("abc"), 24 + 16 ("0123456789"), 24 (no
    // text); node 48.
    ASSERT_EQ(b.length, 16360u + 32 + 40 + 24 + 48);
    // The write position must end exactly at the computed length, so nothing is left unwritten and
    // nothing goes past it.
    EXPECT_EQ(b.end, b.length);
    EXPECT_TRUE(ValidateModelImage(b.data(), b.length));
    std::uint64_t head, data;
    // The 8 bytes at offset 40 of the header hold the offset of the feature node; memcpy reads
    // them without depending on the alignment of the byte buffer.
    std::memcpy(&head, b.bytes.data() + 40, 8);
    // The single 48-byte node is the last thing in the image, so it starts 48 bytes before the
    // end.
    ASSERT_EQ(head, b.length - 48);
    // Offset 24 inside the node holds where its option list is stored; it is expected to be 0 even
    // though three option lines were written.
    std::memcpy(&data, b.bytes.data() + head + 24, 8);
    EXPECT_EQ(data, 0u);  // no option list stored
}

}  // namespace
