/*
 * Reads the locale's decimal point once; a point that is not a single ASCII character becomes '.'.
 */
#include "gui/common/number_format.h"

#include <QLocale>

namespace pexaro::gui {

const TNumberFormat& UserNumberFormat() {
    static const TNumberFormat format = [] {
        const QString point = QLocale().decimalPoint();
        return TNumberFormat{point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.'};
    }();
    return format;
}

}  // namespace pexaro::gui
