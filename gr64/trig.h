// Integer trigonometry for text placement: sine and cosine of whole degrees
// scaled by 16,384, the angle of a vector in whole degrees, the length of a
// vector and the scaling of a float by an integer, all without floating-point
// angles.
#pragma once

#include <cstdint>

namespace corvel {

// round(16,384 x sin d) for d = 0..90, except entry 21: 5,871 (the exact
// value is 5,871.5005 and the printer's own table holds 5,871).
extern const int32_t kSineTable[91];
// round(32,767 x tan(i / 10 degrees)) for i = 0..449; entry 450 is 0 and
// never read by the search.
extern const int16_t kTangentTable[451];

// Sine and cosine of N whole degrees, times 16,384. Angles are meant to be
// 0..359; any other is taken modulo 360.
int SinDegrees(int n);
int CosDegrees(int n);
// The angle of the vector (X, Y) in whole degrees, -180..180.
int16_t Atan2Degrees(int16_t x, int16_t y);
// The largest index i in LOW..HIGH-1 whose tangent entry is below VALUE, or
// LOW when there is none (LOW 0 and HIGH 450 search the whole table).
int FindTangentIndex(int low, int high, int value);
// The single-precision product F x N, truncated toward zero (saturated to the
// int range; NaN gives 0).
int ScaleFloat(float f, int n);
// The smallest r with r x r >= A x A + B x B (|B| when A is 0, |A| when B is
// 0), saturated to the int range.
int IntHypot(int a, int b);

}  // namespace corvel
