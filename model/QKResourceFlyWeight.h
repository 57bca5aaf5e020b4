#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <utility>

#include "model/StoreIndex.h"
#include "platform/image/ImageDecode.h"

// The image store of the library items. Shipped images live in one ".tsy"
// store file per resource type among the application resources; images the
// user adds are copied into one folder per type under Application Support.
// An item's identify names its image: the file name of the user copy, or the
// record name in the store.
//
// A string result that isNull() is absent; an empty one is the empty string.
// Main thread only, except the reading operations marked as safe on any thread.
class QKResourceFlyWeight {
public:
    static QKResourceFlyWeight* resourceFlyWeight();

    QKResourceFlyWeight();

    // Prefix of the identifies of a type; empty for templates and theme
    // categories, absent for every other code without a store.
    QString getResourcePrefix(std::int32_t type) const;
    // Store file name of a type ("frame.tsy"); empty for 9 and 10, absent otherwise.
    QString getSystemResourcePathFilename(std::int32_t type) const;
    // The store file among the application resources when it exists.
    QString getSystemResourcePathFileInBundle(std::int32_t type) const;
    QString getSystemResourcePathFile(std::int32_t type) const;
    // Folder of the user's copies of a type (not created here); absent for
    // the types that have no store.
    QString getUserResourcePath(std::int32_t type) const;

    // Appends the file's bytes to the type's store and answers the entry's
    // identify; absent when the file cannot be read or the store cannot be
    // written (the store is then unchanged).
    QString addFlyWeightToSystem_resourceType(const QString& path, std::int32_t type);
    // The bytes from the end-table offset to the end of the store file.
    QByteArray getEndTabData(std::int32_t type);
    // `candidate` made unique among the store's record names and cut to the
    // 63 bytes a record name holds.
    QString getFinalResourceID_withOriginID(std::int32_t type, const QString& candidate);
    // Copies the file into the type's user folder and answers the copy's name;
    // absent when the folder cannot be made or the copy fails.
    QString addFlyWeightToUser_resourceType(const QString& path, std::int32_t type);
    QString addFlyWeight_resourceType_useDefined(const QString& path, std::int32_t type, bool user);

    // The first image of the file, as stored (no orientation applied); null
    // when the file is not a readable image.
    static QImage CGImageCreateWithPath(const QString& path);
    // The image of an identify: the user copy, else the store entry, else
    // (template thumbnails only) the built-in default preview image.
    QImage getFlyWeight_resourceType(const QString& identify, std::int32_t type);
    // Starts decoding these pictures ({identify, type}) on other threads: the
    // next getFlyWeight_resourceType of each takes its picture from there
    // instead of decoding it again. What nobody took goes at dropPrefetched()
    // and with any change to a store or user folder.
    void prefetch(const QList<std::pair<QString, std::int32_t>>& pictures);
    void dropPrefetched();
    // The encoded picture of an identify (the user copy, else the store
    // entry's bytes); null when there is none. Safe on any thread.
    platform::EncodedPicture encodedPicture(const QString& identify, std::int32_t type);
    // The picture of an identify decoded upright for showing at `wanted`
    // pixels: no larger than that on each side where the picture is larger
    // (see platform::ImageDecode). `fullSize` receives the picture's own
    // upright size. Null when there is no readable picture. Safe on any thread.
    QImage getFlyWeight_resourceType_fittingSize(const QString& identify, std::int32_t type, QSize wanted,
                                                 QSize* fullSize = nullptr);
    // The upright size of an identify's picture, from its header alone;
    // invalid when there is no readable picture. Safe on any thread.
    QSize pictureSize(const QString& identify, std::int32_t type);
    // While a FailedDecodes lives, every picture that the two getters above
    // find but cannot decode is noted ({identify, type}, once each), from
    // any thread: what a drawing left out because its data is damaged.
    class FailedDecodes {
    public:
        FailedDecodes();
        ~FailedDecodes();
        FailedDecodes(const FailedDecodes&) = delete;
        FailedDecodes& operator=(const FailedDecodes&) = delete;
        // The pictures noted so far, in the order they failed.
        QList<std::pair<QString, std::int32_t>> failures() const;
    };
    // Deletes the user copy and the store entry of an identify.
    void removeFlyWeight_resourceType(const QString& identify, std::int32_t type);

    // Names of every record of a type's shipped store (none when there is no
    // store, or it is damaged), and of every file in its user folder.
    QStringList systemRecordNames(std::int32_t type);
    QStringList userFileNames(std::int32_t type) const;
    // Take one record out of the shipped store, or one file out of the user
    // folder; false when there was none or it could not be done.
    bool removeSystemRecord(const QString& identify, std::int32_t type);
    bool removeUserFile(const QString& identify, std::int32_t type);

    // The header of a new, empty store.
    static QByteArray defaultFileHead();
    // {"imageLocation", "imageSize"} of the identify's sound record, or empty.
    QVariantMap imageInfoInfile_identify(std::int32_t type, const QString& identify);

    // The application's own "defaultPreviewImage".
    static QImage defaultPreviewImage();

private:
    // The store file a shipped addition goes to: the resource when it
    // exists, else where it would be created.
    QString storeWritePath(std::int32_t type) const;
    std::optional<StoreIndex::Record> findRecord(std::int32_t type, const QString& identify);
    // The user copy of an identify, when the identify is a plain file name
    // and the copy exists.
    QString userFilePath(std::int32_t type, const QString& identify) const;

    // getFlyWeight_resourceType without the prefetched pictures. Safe on any thread.
    QImage decodeFlyWeight(const QString& identify, std::int32_t type);

    // Notes a null decode of a picture that is there, while a FailedDecodes lives.
    void noteDecode(const QImage& image, const QString& identify, std::int32_t type);

    // Shared by every store object: worker threads make their own.
    StoreIndex& m_index = StoreIndex::shared();
    QMutex m_failedMutex;
    int m_failedNoting = 0;
    QList<std::pair<QString, std::int32_t>> m_failed;
    QMutex m_prefetchMutex;
    QHash<std::pair<QString, std::int32_t>, QFuture<QImage>> m_prefetched;
};
