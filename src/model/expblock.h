// exp for the line shapes, computed by this program rather than the C library so that it gives
// the same double on every processor (the C library's last bit differs between processors with
// and without fused multiply-adds): within about half a unit in the last place of the true value.
// The line shapes call ExpBlock once per block of points instead of once per point.
#pragma once

namespace corvane {

double Exp(double x);

// x[i] := Exp(x[i]) for 0 <= i < n, bit for bit.
void ExpBlock(double* x, int n);

// Whether ExpBlock runs four arguments at a time (on processors with AVX2); the results are the
// same either way.
bool ExpBlockVectorised();

}  // namespace corvane
