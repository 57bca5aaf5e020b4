// Stand-ins for the tips overlay and the About window until they are built.
// Their own file replaces this one.

#include "canvas/AppDelegate.h"

void AppDelegate::initTipsView() {}
void AppDelegate::clickAbout(QObject*) {}
