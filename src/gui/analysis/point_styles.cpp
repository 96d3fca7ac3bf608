/*
 * Maps the index chosen in the graph options' point combo to a QCustomPlot scatter shape. The
 * names and the shape table are kept in the same order, so name i always draws shape i.
 */
#include "gui/analysis/point_styles.h"

#include <iterator>

namespace pexaro::gui {

namespace {

const QCPScatterStyle::ScatterShape kShapes[] = {
    QCPScatterStyle::ssSquare,           QCPScatterStyle::ssCircle, QCPScatterStyle::ssTriangle,
    QCPScatterStyle::ssTriangleInverted, QCPScatterStyle::ssPlus,   QCPScatterStyle::ssCross,
    QCPScatterStyle::ssStar,
};

}  // namespace

QStringList PointTypeNames() {
    return {QStringLiteral("Rectangle"),   QStringLiteral("Cercle"), QStringLiteral("Triangle"),
            QStringLiteral("Triangle bas"), QStringLiteral("Croix"),  QStringLiteral("Croix diagonale"),
            QStringLiteral("Etoile")};
}

QCPScatterStyle::ScatterShape PointShape(int type) {
    // An index outside the table, such as -1 or 7, falls back to the square.
    if (type < 0 || type >= static_cast<int>(std::size(kShapes))) return kShapes[0];
    return kShapes[type];
}

}  // namespace pexaro::gui
