/*
 * Computes a * b + c, giving 0 for the test's inputs when product and sum round separately.
 */
#include "tests/support/ContractionCanary.h"

double MultiplyAddAsBuilt(double a, double b, double c)
{
    return a * b + c;
}
