// Placeholder for controller operations whose behaviour lands in their own
// AppDelegate_*.cpp file. Each answers what "nothing selected, nothing
// happens" answers, so the controller links and runs meanwhile. Whoever
// implements these deletes this file in the same commit.
#include "canvas/AppDelegate.h"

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
void AppDelegate::fillBorders_withPhotos(const QList<qint64>&, const std::optional<QStringList>&) {}
