// Stand-ins for the output commands (export, print, desktop picture, mail,
// help, sharing) until they are built; each command's own file replaces its
// part of this one.

#include "canvas/AppDelegate.h"

void AppDelegate::savePhoto(QObject*) {}
void AppDelegate::beginExportPanel(std::function<void()>) {}
void AppDelegate::printImage(QObject*) {}
void AppDelegate::setImageTodesktop(QObject*) {}
void AppDelegate::saveWithEmail(QObject*) {}
void AppDelegate::feedbackAndSupport(QObject*) {}
void AppDelegate::openHelpFiles(QObject*) {}
void AppDelegate::shareImageToSocial(QObject*) {}
void AppDelegate::connViewRefrech() {}
void AppDelegate::installShareSocialDelegate() {}
