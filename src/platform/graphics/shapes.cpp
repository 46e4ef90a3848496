// Lines, circles, ellipses, pie slices, 3-D bars and polygons.
#include "platform/graphics/graphics.h"
#include "platform/graphics/raster.h"

void Line(int, int, int, int) {}
void Circle(int, int, int) {}
void Ellipse(int, int, int, int, int, int) {}
void PieSlice(int, int, int, int, int) {}
void Bar3D(int x1, int y1, int x2, int y2, int, bool) { Bar(x1, y1, x2, y2); }
void FillPoly(int, const PointType*) {}
