#pragma once

#include <QIcon>

class QStyle;

namespace pexaro::gui {

enum class TIcon { New, Open, Save, SaveAs, PrintPreview, Print, Close, ClosePanel, Quit, Help, Options, Back, Forward, Refresh, Home, Toggle };

// The desktop theme's icon when there is one, else the toolkit's own.
QIcon PexaroIcon(TIcon icon, const QStyle* style);

}  // namespace pexaro::gui
