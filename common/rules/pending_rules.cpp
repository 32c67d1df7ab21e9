// Placeholders for operations of the rules that later work provides. Each
// answers "condition does not hold"; the work that builds the real operation
// deletes its definition here (and this file with the last one).
#include "common/rules/evaluator.h"

namespace core {

// Named conditions 744-935: provided with the named-condition rules.
std::int32_t EvaluateBuiltInJudge(PrinterContext*, std::uint16_t) { return 0; }

}  // namespace core
