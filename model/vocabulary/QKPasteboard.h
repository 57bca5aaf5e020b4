#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/KeyedArchive.h"

class QDrag;
class QMimeData;
class QObject;

// The application's pasteboards: the system clipboard, the data of a drag this
// process starts, and the data of a drop. Type strings (QKPasteboardTypes.h)
// are the format names, verbatim. Writers clear the contents first, then set
// one or more types. Archived types are read through the keyed unarchiver with
// the classes the type allows; data that does not decode, or decodes to
// another kind of value, reads as absent. Main thread only (QClipboard).
//
// The camera-image type orders a download, so it is honoured only on the data
// of a drag that this process started: on the clipboard and on a drop from
// elsewhere it is not listed and reads as absent.
class QKPasteboard {
public:
    // The system clipboard. Making one touches nothing; only writes do.
    static QKPasteboard generalPasteboard();
    // Fresh data for a drag; hand it over with makeDrag or takeMimeData.
    static QKPasteboard dragPasteboard();
    // What a drop (or any other QMimeData) carries; read only, and the data
    // must outlive the pasteboard.
    static QKPasteboard pasteboardWithMimeData(const QMimeData* data);

    // Every string in the archives this process put on the clipboard: the
    // names of the pictures a copied element shows. Empty when the clipboard
    // holds another program's data.
    static QSet<QString> stringsOnOwnClipboard();

    QKPasteboard(QKPasteboard&&) noexcept;
    QKPasteboard& operator=(QKPasteboard&&) noexcept;
    ~QKPasteboard();

    // The types present (file lists as QKFilenamesPboardType).
    QStringList types() const;
    bool hasType(const QString& type) const;
    // The first of types that is present, or a null string.
    QString availableTypeFromArray(const QStringList& types) const;

    // Empties the pasteboard. False on a read-only pasteboard.
    bool clearContents();

    // Raw bytes of one type. Writing adds to what is there since the last
    // clearContents. Reading answers empty when the type is absent.
    bool setData_forType(const QByteArray& data, const QString& type);
    QByteArray dataForType(const QString& type) const;

    // A plain string (UTF-8); reads as a null string when absent.
    bool setString_forType(const QString& string, const QString& type);
    QString stringForType(const QString& type) const;

    // A keyed archive of root. Reading decodes with the type's allowed classes
    // and answers null when absent, refused, malformed or of the wrong kind.
    bool setArchivedValue_forType(const platform::ArchiveValue& root, const QString& type);
    platform::ArchiveValue archivedValueForType(const QString& type) const;

    // File lists: local files only (text/uri-list with file: URLs); other
    // entries are dropped when reading and refused when writing.
    bool setFilenames(const QStringList& paths);
    QStringList filenames() const;

    // The private types by content.
    bool setMatterIdentifies(const QStringList& identifies);
    QStringList matterIdentifies() const;
    bool setIphotoPaths(const QStringList& paths);
    QStringList iphotoPaths() const;
    bool setDeviceImageIndexes(const platform::IndexSet& indexes);
    std::optional<platform::IndexSet> deviceImageIndexes() const;
    bool setClipArtIdentify(const QString& identify);
    QString clipArtIdentify() const;
    bool setFrameIdentify(const QString& identify);
    QString frameIdentify() const;
    bool setCopySpaceSize(const QSizeF& size);
    std::optional<QSizeF> copySpaceSize() const;

    // For a drag pasteboard: a QDrag carrying the data (which it then owns),
    // or the data itself. Null for other pasteboards or once handed over.
    QDrag* makeDrag(QObject* dragSource);
    QMimeData* takeMimeData();

private:
    enum class Kind { General, Drag, Drop };
    QKPasteboard(Kind kind, const QMimeData* readData);

    const QMimeData* readableData() const;
    bool isOwnDragData(const QMimeData* data) const;
    bool writeFormat(const QString& format, const QByteArray& bytes);

    Kind m_kind;
    const QMimeData* m_dropData = nullptr;
    std::unique_ptr<QMimeData> m_dragData;
};
