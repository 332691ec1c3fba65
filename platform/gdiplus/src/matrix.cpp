#include "platform/gdiplus/matrix.h"

#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

Matrix::Matrix() {
  ensureStarted();
  GDIP_CHECK(GdipCreateMatrix(native_.out()));
}

Matrix::Matrix(float m11, float m12, float m21, float m22, float dx, float dy) {
  ensureStarted();
  GDIP_CHECK(GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, native_.out()));
}

std::array<float, 6> Matrix::elements() const {
  std::array<float, 6> e{};
  GDIP_CHECK(GdipGetMatrixElements(native_.get(), e.data()));
  return e;
}

void Matrix::setElements(float m11, float m12, float m21, float m22, float dx, float dy) {
  GDIP_CHECK(GdipSetMatrixElements(native_.get(), m11, m12, m21, m22, dx, dy));
}

void Matrix::multiply(const Matrix& other, MatrixOrder order) {
  GDIP_CHECK(GdipMultiplyMatrix(native_.get(), other.native(), order));
}

void Matrix::translate(float dx, float dy, MatrixOrder order) {
  GDIP_CHECK(GdipTranslateMatrix(native_.get(), dx, dy, order));
}

void Matrix::scale(float sx, float sy, MatrixOrder order) { GDIP_CHECK(GdipScaleMatrix(native_.get(), sx, sy, order)); }

void Matrix::rotate(float degrees, MatrixOrder order) { GDIP_CHECK(GdipRotateMatrix(native_.get(), degrees, order)); }

void Matrix::rotateAt(float degrees, PointF center, MatrixOrder order) {
  if (order == MatrixOrderPrepend) {
    translate(center.X, center.Y, MatrixOrderPrepend);
    rotate(degrees, MatrixOrderPrepend);
    translate(-center.X, -center.Y, MatrixOrderPrepend);
  } else {
    translate(-center.X, -center.Y, MatrixOrderAppend);
    rotate(degrees, MatrixOrderAppend);
    translate(center.X, center.Y, MatrixOrderAppend);
  }
}

void Matrix::invert() { GDIP_CHECK(GdipInvertMatrix(native_.get())); }

bool Matrix::isIdentity() const {
  BOOL result = 0;
  GDIP_CHECK(GdipIsMatrixIdentity(native_.get(), &result));
  return result != 0;
}

void Matrix::transformPoints(std::span<PointF> points) const {
  if (points.empty()) return;
  GDIP_CHECK(GdipTransformMatrixPoints(native_.get(), points.data(), static_cast<INT>(points.size())));
}

PointF Matrix::transform(PointF point) const {
  transformPoints(std::span<PointF>(&point, 1));
  return point;
}

}  // namespace platform::gdiplus
