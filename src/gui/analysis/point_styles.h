#pragma once

#include <QStringList>
#include <qcustomplot.h>

namespace pexaro::gui {

// The point styles the graph options offer, shared by the inspection's graphs and
// the spectrum's charts: "Rectangle", "Cercle", ... in the order of the dialog.
QStringList PointTypeNames();
// The chart's shape for an index of that list (the first for an index out of it).
QCPScatterStyle::ScatterShape PointShape(int type);

}  // namespace pexaro::gui
