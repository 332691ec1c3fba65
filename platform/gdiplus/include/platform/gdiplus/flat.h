#pragma once
// The GDI+ flat API as libgdiplus exports it, declared by hand: the Debian package ships no
// headers. Only the functions this layer calls are declared. Layout notes that differ from
// the Windows headers:
//  - WCHAR is 16-bit (char16_t); wchar_t is 32-bit on Linux and must never be passed.
//  - The startup token is a 32-bit integer in libgdiplus, not a pointer.
//  - BitmapData is 88 bytes: GdipBitmapLockBits writes private fields after the public part.
// The functions have C linkage; the namespace only keeps their types out of the global one.

#include <cstddef>
#include <cstdint>

namespace platform::gdiplus::flat {

using GpStatus = int;
using BOOL = int;
using INT = int;
using UINT = std::uint32_t;
using REAL = float;
using ARGB = std::uint32_t;
using BYTE = std::uint8_t;
using WCHAR = char16_t;
using PixelFormat = INT;

struct GpGraphics;
struct GpPen;
struct GpBrush;
struct GpPath;
struct GpRegion;
struct GpMatrix;
struct GpImage;  // bitmaps and metafiles are images
struct GpFont;
struct GpFontFamily;
struct GpFontCollection;
struct GpStringFormat;
struct GpCustomLineCap;
struct GpImageAttributes;

// Zero when default-constructed, and comparable: the geometry of the base library uses them as
// its value types (the layout stays GDI+'s).
struct GpPointF {
  REAL X = 0, Y = 0;
  friend bool operator==(const GpPointF&, const GpPointF&) = default;
};
struct GpPoint {
  INT X = 0, Y = 0;
  friend bool operator==(const GpPoint&, const GpPoint&) = default;
};
struct GpRectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  friend bool operator==(const GpRectF&, const GpRectF&) = default;
};
struct GpRect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  friend bool operator==(const GpRect&, const GpRect&) = default;
};

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using CLSID = GUID;

struct GdiplusStartupInput {
  UINT GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};

// The public part matches Windows; libgdiplus appends private state it writes on lock.
struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT PixelFormat;
  void* Scan0;
  std::uintptr_t Reserved;
  BYTE libgdiplusPrivate[56];
};
static_assert(sizeof(BitmapData) == 88, "libgdiplus writes 88 bytes of BitmapData");

struct EncoderParameter {
  GUID Guid;
  UINT NumberOfValues;
  UINT Type;
  void* Value;
};
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};

// Stream callbacks of libgdiplus's "_linux" entry points; they carry no user pointer.
using GetHeaderDelegate = int (*)(BYTE* buffer, int size);
using GetBytesDelegate = int (*)(BYTE* buffer, int size, BOOL peek);
using PutBytesDelegate = int (*)(BYTE* buffer, int size);
using SeekDelegate = long (*)(int offset, int whence);
using CloseDelegate = void (*)();
using SizeDelegate = long (*)();

extern "C" {

GpStatus GdiplusStartup(std::uint32_t* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(std::uint32_t token);
void GdipFree(void* ptr);

// Graphics
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, INT mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, INT* mode);
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, INT mode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, INT* mode);
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, INT hint);
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, INT* hint);
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, INT mode);
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, INT* mode);
GpStatus GdipSetCompositingMode(GpGraphics* graphics, INT mode);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, INT* mode);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, INT quality);
GpStatus GdipSetPageUnit(GpGraphics* graphics, INT unit);
GpStatus GdipSetPageScale(GpGraphics* graphics, REAL scale);
GpStatus GdipGetPageUnit(GpGraphics* graphics, INT* unit);
GpStatus GdipGetPageScale(GpGraphics* graphics, REAL* scale);
GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipResetWorldTransform(GpGraphics* graphics);
GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, INT order);
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, INT order);
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, INT order);
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, INT order);
GpStatus GdipSaveGraphics(GpGraphics* graphics, UINT* state);
GpStatus GdipRestoreGraphics(GpGraphics* graphics, UINT state);
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, INT combineMode);
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, INT combineMode);
GpStatus GdipResetClip(GpGraphics* graphics);
GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region);
GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect);
GpStatus GdipGetVisibleClipBounds(GpGraphics* graphics, GpRectF* rect);
GpStatus GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy);
GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle);
GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                        REAL y3, REAL x4, REAL y4);
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count, INT fillMode);
GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                               REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                               INT srcUnit, const GpImageAttributes* imageAttributes, void* callback,
                               void* callbackData);
GpStatus GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points, INT count, REAL srcx,
                                 REAL srcy, REAL srcwidth, REAL srcheight, INT srcUnit,
                                 const GpImageAttributes* imageAttributes, void* callback, void* callbackData);
GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                        const GpRectF* layoutRect, const GpStringFormat* stringFormat, const GpBrush* brush);
GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                           const GpRectF* layoutRect, const GpStringFormat* stringFormat, GpRectF* boundingBox,
                           INT* codepointsFitted, INT* linesFilled);
GpStatus GdipGetDpiX(GpGraphics* graphics, REAL* dpi);

// Pens
GpStatus GdipCreatePen1(ARGB color, REAL width, INT unit, GpPen** pen);
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, INT unit, GpPen** pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clonePen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
GpStatus GdipSetPenColor(GpPen* pen, ARGB argb);
GpStatus GdipSetPenStartCap(GpPen* pen, INT startCap);
GpStatus GdipSetPenEndCap(GpPen* pen, INT endCap);
GpStatus GdipSetPenDashCap197819(GpPen* pen, INT dashCap);
GpStatus GdipSetPenLineJoin(GpPen* pen, INT lineJoin);
GpStatus GdipSetPenMiterLimit(GpPen* pen, REAL miterLimit);
GpStatus GdipSetPenMode(GpPen* pen, INT penMode);
GpStatus GdipSetPenDashStyle(GpPen* pen, INT dashStyle);
GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset);
GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dash, INT count);
GpStatus GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap);
GpStatus GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap);

// Custom line caps
GpStatus GdipCreateCustomLineCap(GpPath* fillPath, GpPath* strokePath, INT baseCap, REAL baseInset,
                                 GpCustomLineCap** customCap);
GpStatus GdipCloneCustomLineCap(GpCustomLineCap* customCap, GpCustomLineCap** clonedCap);
GpStatus GdipDeleteCustomLineCap(GpCustomLineCap* customCap);
GpStatus GdipSetCustomLineCapStrokeJoin(GpCustomLineCap* customCap, INT lineJoin);

// Brushes
GpStatus GdipCreateSolidFill(ARGB color, GpBrush** brush);
GpStatus GdipCreateHatchBrush(INT hatchStyle, ARGB foreColor, ARGB backColor, GpBrush** brush);
GpStatus GdipCreateTexture(GpImage* image, INT wrapMode, GpBrush** texture);
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipGetBrushType(GpBrush* brush, INT* type);
GpStatus GdipSetTextureTransform(GpBrush* brush, GpMatrix* matrix);
GpStatus GdipGetTextureTransform(GpBrush* brush, GpMatrix* matrix);
GpStatus GdipResetTextureTransform(GpBrush* brush);
GpStatus GdipTranslateTextureTransform(GpBrush* brush, REAL dx, REAL dy, INT order);
GpStatus GdipScaleTextureTransform(GpBrush* brush, REAL sx, REAL sy, INT order);

// Paths
GpStatus GdipCreatePath(INT fillMode, GpPath** path);
GpStatus GdipCreatePath2(const GpPointF* points, const BYTE* types, INT count, INT fillMode, GpPath** path);
GpStatus GdipClonePath(GpPath* path, GpPath** clonePath);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipResetPath(GpPath* path);
GpStatus GdipGetPointCount(GpPath* path, INT* count);
GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count);
GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, INT count);
GpStatus GdipGetPathFillMode(GpPath* path, INT* fillmode);
GpStatus GdipSetPathFillMode(GpPath* path, INT fillmode);
GpStatus GdipStartPathFigure(GpPath* path);
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count);
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
GpStatus GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count);
GpStatus GdipAddPathCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension);
GpStatus GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension);
GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count);
GpStatus GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect);
GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen);
GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix);
GpStatus GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness);
GpStatus GdipReversePath(GpPath* path);
GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen, GpGraphics* graphics, BOOL* result);
// Known gaps, declared so the gap table can watch them; the layer never relies on them.
GpStatus GdipWidenPath(GpPath* nativePath, GpPen* pen, GpMatrix* matrix, REAL flatness);
GpStatus GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, REAL flatness);
GpStatus GdipTransformPoints(GpGraphics* graphics, INT destSpace, INT srcSpace, GpPointF* points, INT count);
GpStatus GdipLoadImageFromStream(void* stream, GpImage** image);

// Regions: only created to read clips and to write region data; see region.h for why.
GpStatus GdipCreateRegion(GpRegion** region);
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region);
GpStatus GdipCloneRegion(GpRegion* region, GpRegion** cloneRegion);
GpStatus GdipDeleteRegion(GpRegion* region);
GpStatus GdipSetEmpty(GpRegion* region);
GpStatus GdipGetRegionDataSize(GpRegion* region, UINT* bufferSize);
GpStatus GdipGetRegionData(GpRegion* region, BYTE* buffer, UINT bufferSize, UINT* sizeFilled);

// Matrices
GpStatus GdipCreateMatrix(GpMatrix** matrix);
GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix);
GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** cloneMatrix);
GpStatus GdipDeleteMatrix(GpMatrix* matrix);
GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut);
GpStatus GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, INT order);
GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, INT order);
GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, INT order);
GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, INT order);
GpStatus GdipInvertMatrix(GpMatrix* matrix);
GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* pts, INT count);
GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result);

// Images and bitmaps
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpImage** bitmap);
GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpImage** bitmap);
GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
GpStatus GdipLoadImageFromDelegate_linux(GetHeaderDelegate getHeader, GetBytesDelegate getBytes,
                                         PutBytesDelegate putBytes, SeekDelegate seek, CloseDelegate close,
                                         SizeDelegate size, GpImage** image);
GpStatus GdipSaveImageToDelegate_linux(GpImage* image, GetBytesDelegate getBytes, PutBytesDelegate putBytes,
                                       SeekDelegate seek, CloseDelegate close, SizeDelegate size,
                                       const CLSID* encoder, const EncoderParameters* params);
GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* encoder,
                             const EncoderParameters* params);
GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format);
GpStatus GdipGetImageType(GpImage* image, INT* type);
GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution);
GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* resolution);
GpStatus GdipBitmapSetResolution(GpImage* bitmap, REAL xdpi, REAL ydpi);
GpStatus GdipBitmapLockBits(GpImage* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* lockedBitmapData);
GpStatus GdipBitmapUnlockBits(GpImage* bitmap, BitmapData* lockedBitmapData);
GpStatus GdipBitmapGetPixel(GpImage* bitmap, INT x, INT y, ARGB* color);
GpStatus GdipBitmapSetPixel(GpImage* bitmap, INT x, INT y, ARGB color);
GpStatus GdipCreateMetafileFromDelegate_linux(GetHeaderDelegate getHeader, GetBytesDelegate getBytes,
                                              PutBytesDelegate putBytes, SeekDelegate seek, CloseDelegate close,
                                              SizeDelegate size, GpImage** metafile);

// Fonts and text
GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* fontCollection,
                                      GpFontFamily** fontFamily);
GpStatus GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily);
GpStatus GdipDeleteFontFamily(GpFontFamily* fontFamily);
GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[32], std::uint16_t language);
GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily);
GpStatus GdipNewInstalledFontCollection(GpFontCollection** fontCollection);
GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, INT* numFound);
GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, INT numSought, GpFontFamily* gpfamilies[],
                                         INT* numFound);
GpStatus GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, INT style, INT unit, GpFont** font);
GpStatus GdipCloneFont(GpFont* font, GpFont** cloneFont);
GpStatus GdipDeleteFont(GpFont* font);
GpStatus GdipGetFontSize(GpFont* font, REAL* size);
GpStatus GdipGetFontStyle(GpFont* font, INT* style);
GpStatus GdipGetFontUnit(GpFont* font, INT* unit);
GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family);
GpStatus GdipCreateStringFormat(INT formatAttributes, std::uint16_t language, GpStringFormat** format);
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
GpStatus GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, INT align);
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, INT align);
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, INT hotkeyPrefix);
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, INT trimming);
GpStatus GdipGetStringFormatAlign(GpStringFormat* format, INT* align);
GpStatus GdipGetStringFormatLineAlign(GpStringFormat* format, INT* align);

}  // extern "C"

}  // namespace platform::gdiplus::flat
