/*
 * Computes a * b + c, giving -2^-54 for the test's inputs when fused into one rounding.
 */
#include "tests/support/ContractionCanary.h"

double MultiplyAddContracted(double a, double b, double c)
{
    return a * b + c;
}
