// Placeholder for controller operations whose behaviour lands in their own
// AppDelegate_*.cpp file. Each answers what "nothing selected, nothing
// happens" answers, so the controller links and runs meanwhile. Whoever
// implements these deletes this file in the same commit.
#include "canvas/AppDelegate.h"

void AppDelegate::updateSelectPath() {}
std::int32_t AppDelegate::hotSpotTypewithPoint(const platform::Point&) { return 14; }
void AppDelegate::sendDownPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::sendDragPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::sendMouseUpPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::doubleClickOfDownPoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::sendMouseMovePoint_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::removeBorderAt_sender(const platform::Point&, QKCanvasViewInterface*) {}
void AppDelegate::stopEditText() {}
