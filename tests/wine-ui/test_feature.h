// A small hand-built rule node for the engine's windowed tests: a pick-one
// feature over a list of option values whose Item rules hide one option and
// disable another.
#pragma once

#include <cstdint>
#include <vector>

#include "common/model/model_records.h"
#include "common/rules/evaluator.h"

namespace wineui {

// A condition that always holds.
inline const core::ConditionCell kAlwaysTrue[] = {{core::kCellPushConstant, 1}, {core::kCellOperator, core::kOpEnd}};

// Option values in list order; the rules hide the option hidden and disable
// the option disabled (0: none).
struct TestFeature {
    explicit TestFeature(std::vector<uint16_t> values, uint16_t hidden = 0, uint16_t disabled = 0) {
        options.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            options[i].option = values[i];
            options[i].next = i + 1 < values.size() ? &options[i + 1] : nullptr;
        }
        items[0].option = hidden;
        items[0].hideJudge.target = kAlwaysTrue;
        items[0].next = &items[1];
        items[1].option = disabled;
        items[1].disableJudge.target = kAlwaysTrue;
        row.item.target = &items[0];
        node.ruleRow = &row;
        node.optionData = options.data();
        node.type = core::kTypePickOne;
    }
    TestFeature(const TestFeature&) = delete;
    TestFeature& operator=(const TestFeature&) = delete;
    std::vector<core::OptionEntry> options;
    core::ExclusiveItem items[2]{};
    core::ExclusiveRow row{};
    core::FeatureNode node{};
};

}  // namespace wineui
