#pragma once

#include "model/QKText.h"

// The sender of a font-panel attribute change (underline, strike-through,
// shadow, ...), as opposed to the font manager itself. The object of
// QKTextFontArrtChangeNotification is a QObject that also derives from
// QKText::FontManager; deriving from this instead tells the controller to
// apply the sender's attribute conversion rather than its font conversion.
class QKFontAttributesSender : public QKText::FontManager {
};
