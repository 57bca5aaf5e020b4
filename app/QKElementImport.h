#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>

class QWidget;

// The import of picture files into the catalogue as the element panels run
// it: the open panel they ask (replaceable, so tests can answer it) and the
// check that a chosen picture can be read at all. The catalogue copies a
// file's bytes without decoding them, so a corrupt picture would otherwise
// become an item that shows nothing and can never be drawn.
class QKElementImport {
public:
    using Done = std::function<void(bool accepted, const QList<QUrl>& urls)>;
    // Asked for files with one of `extensions` (lower case, no dot), with
    // `accessory` (may be null; not owned) below the file list; calls `done`
    // once.
    using OpenPanel =
        std::function<void(QWidget* parent, const QStringList& extensions, QWidget* accessory, Done done)>;
    // Tells the user that `paths` could not be read as pictures.
    using ReportUnreadable = std::function<void(QWidget* parent, const QStringList& paths)>;

    // A window-modal QFileDialog of several files.
    static OpenPanel fileDialogOpenPanel();
    // A warning alert listing the files.
    static ReportUnreadable alertReporter();

    // `urls` without the files of an extension of `type` that do not decode,
    // or are too large to be read whole as a library picture is
    // (platform::isDecodableImage); those go to `unreadable`. Folders and other files stay: adding skips them.
    static QList<QUrl> withoutUnreadablePictures(const QList<QUrl>& urls, std::int32_t type, QStringList* unreadable);
};
