#pragma once
// A GDI+ affine matrix (m11 m12 m21 m22 dx dy), owned; copies clone the native matrix.

#include <array>
#include <span>

#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class Matrix {
 public:
  Matrix();  // identity
  Matrix(float m11, float m12, float m21, float m22, float dx, float dy);

  std::array<float, 6> elements() const;
  void setElements(float m11, float m12, float m21, float m22, float dx, float dy);
  void reset() { setElements(1, 0, 0, 1, 0, 0); }
  void multiply(const Matrix& other, MatrixOrder order = MatrixOrderPrepend);
  void translate(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
  void scale(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
  void rotate(float degrees, MatrixOrder order = MatrixOrderPrepend);
  // Rotation about a point, as GDI+'s Matrix::RotateAt composes it.
  void rotateAt(float degrees, PointF center, MatrixOrder order = MatrixOrderPrepend);
  // Throws Error(InvalidParameter) for a singular matrix.
  void invert();
  bool isIdentity() const;
  void transformPoints(std::span<PointF> points) const;
  PointF transform(PointF point) const;

  flat::GpMatrix* native() const { return native_.get(); }

 private:
  detail::Handle<flat::GpMatrix, flat::GdipCloneMatrix, flat::GdipDeleteMatrix> native_;
};

}  // namespace platform::gdiplus
