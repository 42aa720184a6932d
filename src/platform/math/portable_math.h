#pragma once
// Float functions that give the same bits on every processor. The C library's float functions
// differ by an ulp between x86_64 and arm64 on a few inputs in a hundred (tanf, atan2f, ...),
// and one ulp in a physics step is enough for one seed to play two different games. These are
// built from +, -, *, / and sqrt in double (the tree is compiled without contraction), so IEEE
// arithmetic fixes every result; they are within an ulp of the true value.
//
// The rebuilt Bullet and Recast/Detour archives reach them as velmor_<name>f
// (portable_math.syms renames the C library names inside those archives).

namespace platform::portable {

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);
float exp(float x);
float exp2(float x);
float log(float x);
float log2(float x);
float log10(float x);
float pow(float x, float y);
float tanh(float x);
float hypot(float x, float y);

}  // namespace platform::portable
