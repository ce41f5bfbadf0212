#pragma once

// a * b + c from two sources built for a processor with fused multiply-add
// (-mfma where the compiler has it): one with the project's flags, one that
// allows contraction, so a test can show the flags keep the two roundings.
double MultiplyAddAsBuilt(double a, double b, double c);
double MultiplyAddContracted(double a, double b, double c);
