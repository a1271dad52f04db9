/*
 * Implements the GDI+ matrix functions on registered GpMatrix handles, each holding a QTransform
 * in `m`. Most entry points resolve the handle through the registry (WithMatrix) and return
 * InvalidParameter for an unknown one before reading or changing `m`. Creation registers a new
 * GpMatrix and GdipDeleteMatrix unregisters it. Translate, scale, rotate, shear and multiply build
 * a one-step QTransform and fold it into the matrix with Compose, whose order follows Qt's
 * row-vector convention.
 */
#include "platform/gdiplus/flat_matrix.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/surface_painter.h"

#include <cmath>

using namespace platform::gdiplus;

namespace platform::gdiplus {

// Qt maps a point as p * M, so `step * m` applies the step first. Example: with m =
// translate(10,0) and step = scale(2), prepend sends (1,0) to (2,0) then (12,0), while append
// sends it to (11,0) then (22,0). Any other order value returns false and leaves `m` untouched.
bool Compose(QTransform& m, const QTransform& step, GpMatrixOrder order) {
    if (order == MatrixOrderPrepend) {
        m = step * m;
    } else if (order == MatrixOrderAppend) {
        m = m * step;
    } else {
        return false;
    }
    return true;
}

} // namespace platform::gdiplus

namespace {

QTransform Elements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// `f` runs only on a matrix found in the registry; a handle that was never registered, or was
// deleted, gets InvalidParameter without calling `f`.
template <class F> GpStatus WithMatrix(const GpMatrix* handle, F&& f) {
    GpMatrix* m = Find<GpMatrix>(handle);
    return m == nullptr ? InvalidParameter : f(*m);
}

// Both an unknown handle and an order that is neither prepend nor append come back as
// InvalidParameter.
GpStatus Step(GpMatrix* matrix, const QTransform& step, GpMatrixOrder order) {
    return WithMatrix(matrix, [&](GpMatrix& m) { return Compose(m.m, step, order) ? Ok : InvalidParameter; });
}

} // namespace

GpStatus GdipCreateMatrix(GpMatrix** matrix) {
    if (matrix == nullptr) {
        return InvalidParameter;
    }
    *matrix = Register(std::make_unique<GpMatrix>());
    return Ok;
}

GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix) {
    if (matrix == nullptr) {
        return InvalidParameter;
    }
    auto m = std::make_unique<GpMatrix>();
    m->m = Elements(m11, m12, m21, m22, dx, dy);
    *matrix = Register(std::move(m));
    return Ok;
}

// `p` must hold three points. The row m11,m12 is the move from p[0] to p[1] per unit of width, and
// m21,m22 the move from p[0] to p[2] per unit of height; dx,dy place the rectangle's corner on
// p[0]. Example: rect (0,0,10,20) with points (5,5), (25,5), (5,45) gives m11 = 2, m22 = 2, m12 =
// m21 = 0 and dx = dy = 5, so (10,0) maps to (25,5). A zero width or height would divide by zero,
// so it is refused.
GpStatus GdipCreateMatrix3(const GpRectF* rect, const GpPointF* p, GpMatrix** matrix) {
    if (rect == nullptr || p == nullptr || matrix == nullptr || rect->Width == 0 || rect->Height == 0) {
        return InvalidParameter;
    }
    const double m11 = (p[1].X - p[0].X) / rect->Width, m12 = (p[1].Y - p[0].Y) / rect->Width;
    const double m21 = (p[2].X - p[0].X) / rect->Height, m22 = (p[2].Y - p[0].Y) / rect->Height;
    const double dx = p[0].X - m11 * rect->X - m21 * rect->Y;
    const double dy = p[0].Y - m12 * rect->X - m22 * rect->Y;
    auto m = std::make_unique<GpMatrix>();
    m->m = QTransform(m11, m12, m21, m22, dx, dy);
    *matrix = Register(std::move(m));
    return Ok;
}

// The null `matrix` and zero sizes are checked by the float version this delegates to.
GpStatus GdipCreateMatrix3I(const GpRect* rect, const GpPoint* p, GpMatrix** matrix) {
    if (rect == nullptr || p == nullptr) {
        return InvalidParameter;
    }
    const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
    const GpPointF pts[3] = {
        {REAL(p[0].X), REAL(p[0].Y)}, {REAL(p[1].X), REAL(p[1].Y)}, {REAL(p[2].X), REAL(p[2].Y)}};
    return GdipCreateMatrix3(&r, pts, matrix);
}

// The clone is a copy of the GpMatrix under a new handle, so later changes to one do not affect
// the other.
GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone) {
    if (clone == nullptr) {
        return InvalidParameter;
    }
    return WithMatrix(matrix, [&](GpMatrix& m) {
        *clone = Register(std::make_unique<GpMatrix>(m));
        return Ok;
    });
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) {
    return Unregister<GpMatrix>(matrix) ? Ok : InvalidParameter;
}

GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    return WithMatrix(matrix, [&](GpMatrix& m) {
        m.m = Elements(m11, m12, m21, m22, dx, dy);
        return Ok;
    });
}

// `out` must have room for six REALs, filled in the order m11, m12, m21, m22, dx, dy; each is
// narrowed from Qt's double.
GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* out) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    return WithMatrix(matrix, [&](GpMatrix& m) {
        out[0] = REAL(m.m.m11());
        out[1] = REAL(m.m.m12());
        out[2] = REAL(m.m.m21());
        out[3] = REAL(m.m.m22());
        out[4] = REAL(m.m.dx());
        out[5] = REAL(m.m.dy());
        return Ok;
    });
}

GpStatus GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order) {
    GpMatrix* other = Find<GpMatrix>(matrix2);
    if (other == nullptr) {
        return InvalidParameter;
    }
    const QTransform step = other->m; // copied: the two may be one matrix
    return Step(matrix, step, order);
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order) {
    return Step(matrix, QTransform::fromTranslate(offsetX, offsetY), order);
}

GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order) {
    return Step(matrix, QTransform::fromScale(scaleX, scaleY), order);
}

GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order) {
    // QTransform::rotate takes the angle in degrees.
    return Step(matrix, QTransform().rotate(angle), order);
}

GpStatus GdipShearMatrix(GpMatrix* matrix, REAL shearX, REAL shearY, GpMatrixOrder order) {
    return Step(matrix, QTransform().shear(shearX, shearY), order);
}

// A singular matrix is reported as InvalidParameter and keeps its old elements.
GpStatus GdipInvertMatrix(GpMatrix* matrix) {
    return WithMatrix(matrix, [](GpMatrix& m) {
        bool invertible = false;
        const QTransform inverse = m.m.inverted(&invertible);
        if (!invertible) {
            return InvalidParameter;
        }
        m.m = inverse;
        return Ok;
    });
}

namespace {

// The vector forms drop dx and dy, so only the linear part applies. For example, translate(10,0)
// leaves the vector (1,0) unchanged. A null array or a count of zero or less is refused before the
// handle is looked up.
template <class Pt> GpStatus MapAll(GpMatrix* matrix, Pt* points, int count, bool vector) {
    if (points == nullptr || count <= 0) {
        return InvalidParameter;
    }
    return WithMatrix(matrix, [&](GpMatrix& m) {
        QTransform t = m.m;
        if (vector) {
            t = QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
        }
        MapPointArray(t, points, count);
        return Ok;
    });
}

} // namespace

GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, int count) {
    return MapAll(matrix, points, count, false);
}

GpStatus GdipTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, int count) {
    return MapAll(matrix, points, count, false);
}

GpStatus GdipVectorTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, int count) {
    return MapAll(matrix, points, count, true);
}

GpStatus GdipVectorTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, int count) {
    return MapAll(matrix, points, count, true);
}

GpStatus GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result) {
    if (result == nullptr) {
        return InvalidParameter;
    }
    return WithMatrix(matrix, [&](GpMatrix& m) {
        *result = m.m.isInvertible() ? 1 : 0;
        return Ok;
    });
}

GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result) {
    if (result == nullptr) {
        return InvalidParameter;
    }
    return WithMatrix(matrix, [&](GpMatrix& m) {
        *result = m.m.isIdentity() ? 1 : 0;
        return Ok;
    });
}

// Equality is QTransform's operator== on the two transforms. A null `result` or an unknown second
// handle is refused before the first handle is looked up.
GpStatus GdipIsMatrixEqual(const GpMatrix* matrix, const GpMatrix* matrix2, BOOL* result) {
    GpMatrix* other = Find<GpMatrix>(matrix2);
    if (result == nullptr || other == nullptr) {
        return InvalidParameter;
    }
    return WithMatrix(matrix, [&](GpMatrix& m) {
        *result = m.m == other->m ? 1 : 0;
        return Ok;
    });
}
