// exp over a block of arguments, each result the very double that std::exp gives: the line
// shapes call it once per block of points instead of once per point.
#pragma once

namespace corvane {

// x[i] := std::exp(x[i]) for 0 <= i < n, bit for bit.
void ExpBlock(double* x, int n);

// Whether ExpBlock runs four arguments at a time. It does so only on processors where the C
// library's exp takes the same steps with fused multiply-adds, and only once a check at the first
// call has found the two agreeing on every argument it tried; otherwise it calls std::exp.
bool ExpBlockVectorised();

}  // namespace corvane
