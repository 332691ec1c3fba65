#pragma once
// The enumerations shared by the board model, the canvas and Annotation's settings. They are
// stored by value name, so the order of the names is the order of the stored ordinals and
// must not change.

#include "platform/enum_info.h"

namespace boardctrl {

ZORV_ENUM(TEffectControlsEnum, eceToNone, eceToUP, eceToUPOut, eceToDown, eceToDownOut, eceToLeft, eceToLeftOut,
          eceToRight, eceToRightOut)
ZORV_ENUM(TRuvoFileModeEnum, fmeEditMode, fmePlayMode)
ZORV_ENUM(TFloodFillMode, ffmOverwrite, ffmAlphaBlend)
ZORV_ENUM(TContainerUrlType, cutNone, cutWebsite, cutFileName, cutGotoPage)
ZORV_ENUM(TInsertObjectEnum, ioeNone, ioePicture, ioeText, ioeSubjectSymbol, ioeHandRecogShow, ioeStroke, ioePinyin,
          ioeEngPhonetic, ioeFuncChart, ioeAudio, ioeMovie, ioeFlash, ioeLab, ioeGif, ioeCamorin)
ZORV_ENUM(TShapeStyleEnum, sseRectangle, sseRoundRect, sseParallelogram, sseEllipse, sseCircle, ssePie, sseTriangle,
          sseRightTriangle, sseIsoscelesRightTriangle, ssePolygon, sseTable)
ZORV_ENUM(TLinkLineType, lltBeeLine, lltHorzVertLine, lltCurveLine, lltBezierLine, lltAngleLine, lltFreedomLine,
          lltPoint, lltArc, lltParallelLine)
ZORV_ENUM(TGridStyleEnum, gseNone, gseDot, gseLine, gseHorizontal, gseVertical, gseMusicSheet, gseTianWordGrid,
          gseCursive, gseFourSheet)
ZORV_ENUM(TEraserTypeEnum, eteSmallEraser, eteBigEraser, eteObjectEraser, eteRectangleEraser, etePolygonEraser)
ZORV_ENUM(TBgPicDrawStyle, pdsLeftTop, pdsCenter, pdsStretch, pdsTile)
ZORV_ENUM(TBoardPenStyleEnum, bpsNormalPen, bpsHighlightPen, bpsPaibiPen, bpsMaobiPen, bpsSoftPen, bpsColorPen,
          bpsPicIdentifyPen, bpsLaserPen, bpsTexturePen, bpsGesturePen, bpsAirBrushPen, bpsScreenMarkPen,
          bpsHandRecogPen)
ZORV_ENUM(TBkGraphicPosEnum, bgpFill, bgpFit, bgpStretch, bgpTile, bgpCenter)
ZORV_ENUM(TGestureTypeEnum, gteUnknown, gteLeftToRight, gteRightToLeft, gteTopToBottom, gteBottomToTop,
          gteRightTopToLeftBottom, gteLeftBottomToRightTop, gteLeftTopToRightBottom, gteRightBottomToLeftTop)

// Zoom factors in per cent.
inline constexpr int kZoomRangeMin = 5;
inline constexpr int kZoomRangeMax = 3000;

}  // namespace boardctrl
