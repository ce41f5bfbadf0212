/*
 * Turns single vertices with the sine and cosine cached in the params, reading in before writing
 * out, so both may be one vertex.
 */
#include "shapes/CVectorObject.h"

void CVectorObject::TransformVertex(const CVector2<float>& in, CVector2<float>& out, const SShapeParams& params)
{
    const float dx = in.x - params.mCenterX;
    const float dy = in.y - params.mCenterY;
    out.x = params.mCenterX + params.mCos * dx - params.mSin * dy + params.mX;
    out.y = params.mCenterY + params.mSin * dx + params.mCos * dy + params.mY;
}
