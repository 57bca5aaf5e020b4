#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// The open panel as the panels see it, so tests can answer it: asked for
// image files with one of `extensions` (lower case, no dot), it calls `done`
// once, with accepted false when the user cancelled. It also tells the user
// about chosen files that turned out not to be usable pictures.
class QKOpenPanelInterface {
public:
    virtual ~QKOpenPanelInterface() = default;
    virtual void beginOpenPanel(QWidget* parent, const QStringList& extensions,
                                std::function<void(bool accepted, const QList<QUrl>& urls)> done) = 0;
    virtual void reportUnreadableFiles(QWidget* parent, const QStringList& paths) = 0;
};
