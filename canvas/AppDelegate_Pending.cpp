// Placeholders for the controller operations whose behaviour is built in their
// own AppDelegate_*.cpp files. Each answers what "nothing selected, nothing
// happens" answers, so the controller links and runs meanwhile. Whoever
// implements an operation removes it from here in the same commit.
#include "canvas/AppDelegate.h"

// ---- Selection outlines ----
void AppDelegate::updateSelectPath() {}

// ---- Canvas clipboard ----
void AppDelegate::openGLViewCopy(QKCanvasViewInterface*) {}
void AppDelegate::openGLViewCut(QKCanvasViewInterface*) {}
void AppDelegate::openGLViewPaste_atMousePoint(QKCanvasViewInterface*, const platform::Point&) {}
bool AppDelegate::openGLViewCanCut(QKCanvasViewInterface*) { return false; }
bool AppDelegate::openGLViewCanCopy(QKCanvasViewInterface*) { return false; }
bool AppDelegate::openGLViewCanPaste(QKCanvasViewInterface*) { return false; }

// ---- Edit toolbar ----
void AppDelegate::removeEditToolBarViewFromSuperView() {}

// ---- Hot spots ----
std::int32_t AppDelegate::hotSpotTypewithPoint(const platform::Point&) { return 14; }

// ---- Mouse ----
void AppDelegate::sendDownPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::sendDragPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::sendMouseUpPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::doubleClickOfDownPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::sendMouseMovePoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::removeBorderAt_sender(const platform::Point&, QKCanvasViewInterface*) {}

// ---- Drops and additions ----
void AppDelegate::dropClipArtToCollage_sender(const QVariantList&, QKCanvasViewInterface*) {}
void AppDelegate::dropFrameToCollage_sender(const QVariantList&, QKCanvasViewInterface*) {}
void AppDelegate::dropImageToBorder_sender_withMouseLoction(const QStringList&, QKCanvasViewInterface*,
                                                            const platform::Point&)
{
}
void AppDelegate::dropDeviceImageToBorder_sender_withMouseLoction(const platform::IndexSet&, QKCanvasViewInterface*,
                                                                  const platform::Point&)
{
}
void AppDelegate::dropTextToCollage_sender(const QVariantList&, QKCanvasViewInterface*) {}
void AppDelegate::stopEditText() {}
void AppDelegate::fillBorders_withPhotos(const QList<qint64>&, const std::optional<QStringList>&) {}

// ---- Arrow keys ----
void AppDelegate::sendAdjustKey_withCommand_sender(std::int32_t, bool, QKCanvasViewInterface*) {}
