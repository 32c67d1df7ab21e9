// Integer trigonometry: the sine and tangent tables against the functions
// they tabulate (computed here in long double), the values worked out by hand,
// and the angle of vectors all around the circle.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "gr64/trig.h"

namespace {

// kPi carries more digits than long double holds, so expected values come from std::sin and
// std::tan rather than from the tables under test.
constexpr long double kPi = 3.14159265358979323846264338327950288L;

TEST(Trig, SineTableIsRoundedSineExceptEntry21) {
    for (int d = 0; d <= 90; ++d) {
        // Entry d is sin d scaled by 16,384, and floor(x + 0.5) rounds halves upward, so 30
        // degrees gives exactly 8,192.
        const long double exact = 16384.0L * std::sin(kPi * d / 180.0L);
        const long double rounded = std::floor(exact + 0.5L);
        if (d == 21) {
            // 16,384 x sin 21 degrees is 5,871.5005: the table keeps 5,871.
            EXPECT_EQ(corvel::kSineTable[d], 5871);
            EXPECT_EQ(rounded, 5872.0L);
        } else {
            EXPECT_EQ(corvel::kSineTable[d], int32_t(rounded)) << d;
        }
    }
    EXPECT_EQ(corvel::kSineTable[0], 0);
    EXPECT_EQ(corvel::kSineTable[30], 8192);
    EXPECT_EQ(corvel::kSineTable[45], 11585);
    EXPECT_EQ(corvel::kSineTable[90], 16384);
}

TEST(Trig, TangentTableIsRoundedTangent) {
    for (int i = 0; i < 450; ++i) {
        // Entry i is tan(i/10 degrees) scaled by 32,767: i = 1 gives 32,767 x 0.0017453 = 57.19,
        // so 57.
        const long double exact = 32767.0L * std::tan(kPi * i / 1800.0L);
        EXPECT_EQ(corvel::kTangentTable[i], int16_t(std::floor(exact + 0.5L))) << i;
    }
    EXPECT_EQ(corvel::kTangentTable[0], 0);
    EXPECT_EQ(corvel::kTangentTable[1], 57);
    EXPECT_EQ(corvel::kTangentTable[209], 12513);  // 12,512.5006
    EXPECT_EQ(corvel::kTangentTable[300], 18918);
    EXPECT_EQ(corvel::kTangentTable[449], 32653);
    // Entry 450 lies past the steps the loop checks and holds 0, not the 32,767 that tan 45
    // degrees would give.
    EXPECT_EQ(corvel::kTangentTable[450], 0);
}

TEST(Trig, SineAndCosineOfWholeDegrees) {
    struct Row {
        int n, sine, cosine;
    };
    // -30 matches 330, and 339 reads -5,871, which is entry 21's kept value with its sign turned.
    const Row rows[] = {
        {0, 0, 16384},      {30, 8192, 14189},   {90, 16384, 0},    {120, 14189, -8192},
        {180, 0, -16384},   {210, -8192, -14189}, {270, -16384, 0}, {339, -5871, 15296},
        {359, -286, 16382}, {360, 0, 16384},     {-30, -8192, 14189},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(corvel::SinDegrees(r.n), r.sine) << r.n;
        EXPECT_EQ(corvel::CosDegrees(r.n), r.cosine) << r.n;
    }
}

TEST(Trig, AngleOfAVector) {
    struct Row {
        int16_t x, y;
        int16_t angle;
    };
    const Row rows[] = {
        {100, 100, 45},   {100, 0, 0},     {-100, 0, 180},   {0, -5, -90},   {0, 5, 90},
        {1000, 577, 30},  {-1000, -1, -180}, {-1, -1000, -90}, {100, -100, -45}, {-100, 100, 135},
        {0, 0, 0},        {-32768, 1, 180}, {1, -32768, -90},
    };
    // Atan2Degrees takes x before y; 577/1000 is about tan 30, and on the negative x axis y = -1
    // gives -180 while y = 1 gives 180.
    for (const Row& r : rows) EXPECT_EQ(corvel::Atan2Degrees(r.x, r.y), r.angle) << r.x << "," << r.y;
    // All around the circle, within a degree of the true angle.
    for (int d = -179; d <= 180; ++d) {
        const long double a = kPi * d / 180.0L;
        // A radius of 10,000 keeps the rounding of the coordinates near 0.003 degrees, far inside
        // the tolerance.
        const auto x = int16_t(std::lround(10000.0L * std::cos(a)));
        const auto y = int16_t(std::lround(10000.0L * std::sin(a)));
        EXPECT_NEAR(corvel::Atan2Degrees(x, y), d, 1) << d;
    }
}

TEST(Trig, TangentSearch) {
    // The rows match the last index in [first, second) whose entry is below the value, or else the
    // first argument; 32,767 stops at 449 because 450 is excluded.
    EXPECT_EQ(corvel::FindTangentIndex(0, 450, -5), 0);
    EXPECT_EQ(corvel::FindTangentIndex(0, 450, 0), 0);
    EXPECT_EQ(corvel::FindTangentIndex(0, 450, 18918), 299);  // entry 300 is not below
    EXPECT_EQ(corvel::FindTangentIndex(0, 450, 18919), 300);
    EXPECT_EQ(corvel::FindTangentIndex(0, 450, 32767), 449);
    EXPECT_EQ(corvel::FindTangentIndex(7, 8, 32767), 7);
}

TEST(Trig, ScaleFloatAndIntHypot) {
    // -1.5 gives -1 and 0.999 gives 0, so the product is cut toward zero; overflow saturates and
    // NaN gives 0.
    EXPECT_EQ(corvel::ScaleFloat(-0.5f, 3), -1);
    EXPECT_EQ(corvel::ScaleFloat(2.5f, 2), 5);
    EXPECT_EQ(corvel::ScaleFloat(0.999f, 1), 0);
    EXPECT_EQ(corvel::ScaleFloat(1e10f, 1000), INT_MAX);
    EXPECT_EQ(corvel::ScaleFloat(-1e10f, 1000), INT_MIN);
    EXPECT_EQ(corvel::ScaleFloat(std::numeric_limits<float>::quiet_NaN(), 2), 0);

    struct Row {
        int a, b, r;
    };
    // The results match the smallest r whose square reaches a^2 + b^2: 2,3 gives 4 because 3^2 = 9
    // falls short of 13.
    const Row rows[] = {
        {3, 4, 5}, {1, 1, 2}, {0, -7, 7}, {-7, 0, 7}, {0, 0, 0}, {5, 12, 13}, {2, 3, 4},
        {46340, 46340, 65535},  // 4,294,791,200: 65,534^2 falls short
        {INT_MIN, INT_MIN, INT_MAX},
    };
    for (const Row& r : rows) EXPECT_EQ(corvel::IntHypot(r.a, r.b), r.r) << r.a << "," << r.b;
}

}  // namespace
