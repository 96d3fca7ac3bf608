#pragma once

class QWidget;

namespace pexaro::gui {

// Lets a dialog appear progressively when the user asked for it (setting
// "Apparition progressive des dialogues"); call from the dialog's showEvent.
void FadeIn(QWidget* dialog, bool enabled);

}  // namespace pexaro::gui
