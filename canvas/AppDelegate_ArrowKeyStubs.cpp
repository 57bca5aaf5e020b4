// Placeholder for controller operations whose behaviour lands in their own
// AppDelegate_*.cpp file. Each answers what "nothing selected, nothing
// happens" answers, so the controller links and runs meanwhile. Whoever
// implements these deletes this file in the same commit.
#include "canvas/AppDelegate.h"

void AppDelegate::sendAdjustKey_withCommand_sender(std::int32_t, bool, QKCanvasViewInterface*) {}
