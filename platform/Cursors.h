#pragma once
// The class library's cursor numbers (TCursor), as published properties and stored settings hold them,
// and the Qt cursor shapes that show them.
#include <QtCore/qnamespace.h>

namespace tyrne {

using TCursor = int;

enum : TCursor {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSize = -5,  // the older number of crSizeAll
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22
};

// The shape showing a cursor number; a number the library does not know shows the arrow.
Qt::CursorShape CursorShapeOf(TCursor cursor);

}  // namespace tyrne
