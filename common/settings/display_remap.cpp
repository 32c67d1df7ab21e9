// The display remap pairs of pick-list values.
#include "common/settings/display_remap.h"

namespace core {

namespace {

// Holds kDisplayRemapCount pairs plus the {0,0} end pair that both walks stop at. No value
// repeats, and no string id equals any value, so a lookup replaces a value at most once. Several
// values share a string id: 2669 and 2672 both give 92.
constexpr DisplayRemapPair kDisplayRemap[kDisplayRemapCount + 1] = {
    {2284, 261},   {2285, 262},   {2286, 263},   {2431, 1012},  {2435, 1013},  {2436, 1014},  {2447, 1018},
    {2448, 1019},  {2747, 1130},  {2746, 1131},  {2745, 1132},  {2856, 1143},  {2857, 1144},  {2122, 60401},
    {2126, 60402}, {2127, 60403}, {2128, 60404}, {2481, 491},   {2565, 60405}, {2883, 13014}, {2131, 60407},
    {2132, 60405}, {2026, 13479}, {2027, 13480}, {2701, 13463}, {2702, 13464}, {2514, 13467}, {2515, 13468},
    {3087, 13469}, {3088, 13470}, {2669, 92},    {2670, 13471}, {2671, 13472}, {2672, 92},    {2673, 13471},
    {2674, 13473}, {2184, 13474}, {2186, 13475}, {2185, 13476}, {2840, 13463}, {2841, 13464}, {3053, 13477},
    {3055, 13478}, {3197, 13537}, {3169, 13493}, {3170, 13494}, {3171, 13495}, {2001, 13376}, {3217, 13644},
    {3218, 13645}, {3219, 13646}, {3220, 13647}, {3221, 13648}, {3222, 13649}, {3224, 13650}, {3226, 13651},
    {3228, 13652}, {0, 0},
};

}  // namespace

const DisplayRemapPair* GetDisplayRemapTable() { return kDisplayRemap; }

std::uint32_t RemapDisplayValue(std::uint32_t value) {
    // Value 0 ends the walk, so 0 and values above 65535 never match and come back unchanged.
    for (const DisplayRemapPair* p = kDisplayRemap; p->value; ++p)
        if (p->value == value) value = p->stringId;
    return value;
}

}  // namespace core
