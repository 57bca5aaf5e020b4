/*
 * Drives the pasteboard class against the real Qt clipboard and against bare QMimeData objects.
 * Values go in through typed setters or as raw bytes that imitate another program, and come out
 * through a second handle, so what is tested is the stored data and not state kept in the writing
 * handle. Handles come in three kinds: the general one over the clipboard, one that gathers data
 * for a drag, and a read-only one over the data of a drop. The clipboard and the archive class
 * registry are shared by the whole process, so the fixture clears the first and the object test
 * checks the second before it registers its fakes.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"

#include <memory>

using platform::ArchiveArray;
using platform::ArchiveValue;

namespace {

// Stands in for the element classes under their archive names, in this test
// program only, so that the object types can be carried.
class FakeElement : public platform::Codable {
public:
    FakeElement(QString className, QString tag) : m_className(std::move(className)), m_tag(std::move(tag)) {}
    // The name is held per object, so this one C++ type can be archived as any of the element
    // classes.
    QString archiveClassName() const override { return m_className; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override
    {
        // The only key written. The factory in registerFake reads the same key, so the two must
        // change together.
        coder.encodeObject_forKey(ArchiveValue::string(m_tag), QStringLiteral("tag"));
    }
    QString tag() const { return m_tag; }

private:
    QString m_className;
    QString m_tag;
};

// Returns false and leaves the existing factory in place when the name is taken, which lets the
// caller skip its test. Nothing here unregisters a name, so a fake stays for the rest of the
// process.
bool registerFake(const QString& name)
{
    if (platform::KeyedArchiveRegistry::isRegistered(name))
        return false;
    // The name is captured by value because the factory outlives this call. A decoded element gets
    // the name it was registered under, and so would be archived under that name again.
    platform::KeyedArchiveRegistry::registerClass(name, [name](platform::KeyedUnarchiver& coder) {
        const QString tag = coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), QStringLiteral("tag")).toString();
        return std::make_shared<FakeElement>(name, tag);
    });
    return true;
}

QString fakeTag(const ArchiveValue& value)
{
    auto element = value.objectAs<FakeElement>();
    // A value that holds no FakeElement gives a null string, so a comparison with an expected tag
    // fails instead of dereferencing a null pointer.
    return element ? element->tag() : QString();
}

QByteArray archive(const ArchiveValue& root)
{
    return platform::KeyedArchiver::archivedDataWithRootObject(root);
}

class QKPasteboardTest : public ::testing::Test {
protected:
    // The clipboard belongs to the application and not to the fixture, so without this a test
    // would start with what the one before it left there.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    // Read by ForeignArchivesReadAsAnEmptyPasteboard, which looks for the reasons given for
    // refusals.
    platform::LogCapture log;
};

} // namespace

// Six setters run in turn on one handle after a single clear, so each must add its format beside
// the earlier ones. A setter that replaced the whole content would leave only the size at the end.
TEST_F(QKPasteboardTest, EveryTypeRoundTripsThroughTheClipboard)
{
    QKPasteboard pb = QKPasteboard::generalPasteboard();
    const QStringList ids{QStringLiteral("Matter_a.jpg"), QStringLiteral("Matter_b.png")};
    // The space in the second path has to be escaped in a URL, so getting the path back unchanged
    // covers both the escaping and its reversal.
    const QStringList paths{QStringLiteral("/photos/1.jpg"), QStringLiteral("/photos/with space.jpg")};

    ASSERT_TRUE(pb.clearContents());
    ASSERT_TRUE(pb.setMatterIdentifies(ids));
    ASSERT_TRUE(pb.setIphotoPaths(paths));
    ASSERT_TRUE(pb.setClipArtIdentify(QStringLiteral("clipArt_star.png")));
    ASSERT_TRUE(pb.setFrameIdentify(QStringLiteral("Frame_wood.png")));
    ASSERT_TRUE(pb.setFilenames(paths));
    ASSERT_TRUE(pb.setCopySpaceSize(QSizeF(2000, 1000)));

    // Read back through a fresh handle, as another part of the application would.
    const QKPasteboard reader = QKPasteboard::generalPasteboard();
    EXPECT_EQ(reader.matterIdentifies(), ids);
    EXPECT_EQ(reader.iphotoPaths(), paths);
    EXPECT_EQ(reader.clipArtIdentify(), QStringLiteral("clipArt_star.png"));
    EXPECT_EQ(reader.frameIdentify(), QStringLiteral("Frame_wood.png"));
    EXPECT_EQ(reader.filenames(), paths);
    // The getter returns an optional, which keeps a missing size apart from any size that was
    // really written.
    EXPECT_EQ(reader.copySpaceSize(), std::optional<QSizeF>(QSizeF(2000, 1000)));
    // Format names are the type strings verbatim.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The file list is looked up under its MIME name, text/uri-list, and the rest under the
    // application's own names.
    for (const char* format : {"QKMatterDragType", "QK_MatterIphotoDragType", "QKClipArtDragType",
                               "QKFrameDragType", "text/uri-list", "QK_CopySpace_Size"})
        EXPECT_TRUE(data->hasFormat(QString::fromLatin1(format))) << format;
}

TEST_F(QKPasteboardTest, ObjectTypesRoundTripWithTheirClasses)
{
    for (const char* name : {"QKText", "QKTemplate", "TSYBorderLayout", "QKCalendar"}) {
        // With the real class registered, decoding would make that class and fakeTag would find no
        // FakeElement, so the test steps aside.
        if (!registerFake(QString::fromLatin1(name)))
            GTEST_SKIP() << name << " is registered by its own class";
    }
    auto fake = [](const char* cls, const char* tag) {
        return ArchiveValue(std::make_shared<FakeElement>(QString::fromLatin1(cls), QString::fromLatin1(tag)));
    };

    QKPasteboard pb = QKPasteboard::generalPasteboard();
    ASSERT_TRUE(pb.clearContents());
    // Border, texture and calendar types carry an array even for one element, while the template
    // and text drag types carry the bare object.
    ASSERT_TRUE(pb.setArchivedValue_forType(
        ArchiveValue::array({fake("TSYBorderLayout", "slot1"), fake("TSYBorderLayout", "slot2")}),
        QString::fromLatin1(QK_Border_type)));
    ASSERT_TRUE(pb.setArchivedValue_forType(ArchiveValue::array({fake("QKText", "t")}),
                                            QString::fromLatin1(QK_Texture_type)));
    ASSERT_TRUE(pb.setArchivedValue_forType(ArchiveValue::array({fake("QKCalendar", "c")}),
                                            QString::fromLatin1(QK_Calendar_type)));
    ASSERT_TRUE(pb.setArchivedValue_forType(fake("QKTemplate", "tpl"), QString::fromLatin1(QKTemplateCopyType)));
    ASSERT_TRUE(pb.setArchivedValue_forType(fake("QKText", "drop"), QString::fromLatin1(QKTextDragType)));

    const ArchiveArray borders = pb.archivedValueForType(QString::fromLatin1(QK_Border_type)).toArray();
    // Stops the test here if the count is wrong, since the next lines index into the array.
    ASSERT_EQ(borders.size(), 2);
    EXPECT_EQ(fakeTag(borders[0]), QStringLiteral("slot1"));
    EXPECT_EQ(fakeTag(borders[1]), QStringLiteral("slot2"));
    EXPECT_EQ(pb.archivedValueForType(QString::fromLatin1(QK_Texture_type)).toArray().size(), 1);
    EXPECT_EQ(pb.archivedValueForType(QString::fromLatin1(QK_Calendar_type)).toArray().size(), 1);
    EXPECT_EQ(fakeTag(pb.archivedValueForType(QString::fromLatin1(QKTemplateCopyType))), QStringLiteral("tpl"));
    EXPECT_EQ(fakeTag(pb.archivedValueForType(QString::fromLatin1(QKTextDragType))), QStringLiteral("drop"));

    // Each type admits only its own class: a calendar under the text type, or
    // a text where one template belongs, reads as nothing.
    ASSERT_TRUE(pb.setArchivedValue_forType(ArchiveValue::array({fake("QKCalendar", "c")}),
                                            QString::fromLatin1(QK_Texture_type)));
    // The write above returned true, so the class check happens on reading. The earlier value
    // under this type has been replaced and does not come back either.
    EXPECT_TRUE(pb.archivedValueForType(QString::fromLatin1(QK_Texture_type)).isNull());
    ASSERT_TRUE(pb.setArchivedValue_forType(fake("QKText", "x"), QString::fromLatin1(QKTemplateCopyType)));
    EXPECT_TRUE(pb.archivedValueForType(QString::fromLatin1(QKTemplateCopyType)).isNull());
}

TEST_F(QKPasteboardTest, WritersStartFromAClearedPasteboard)
{
    // QClipboard::setMimeData takes ownership of the object, so it is allocated with new and not
    // deleted here.
    auto* foreign = new QMimeData;
    foreign->setText(QStringLiteral("from another program"));
    QGuiApplication::clipboard()->setMimeData(foreign);

    QKPasteboard pb = QKPasteboard::generalPasteboard();
    EXPECT_TRUE(pb.hasType(QStringLiteral("text/plain")));
    // There is no clearContents before this write on purpose: the setter itself has to drop the
    // foreign text, which the handle could still see one line earlier.
    ASSERT_TRUE(pb.setFrameIdentify(QStringLiteral("Frame_1")));
    // Foreign content is not carried into what this process writes.
    EXPECT_EQ(pb.types(), QStringList{QString::fromLatin1(QKFrameDragType)});

    ASSERT_TRUE(pb.setClipArtIdentify(QStringLiteral("clipArt_1")));
    // The border type is not on the pasteboard, so the search passes over it and returns the
    // second candidate.
    EXPECT_EQ(pb.availableTypeFromArray({QStringLiteral("QK_Border_type"), QStringLiteral("QKClipArtDragType")}),
              QStringLiteral("QKClipArtDragType"));
    ASSERT_TRUE(pb.clearContents());
    EXPECT_TRUE(pb.types().isEmpty());
    // After a clear, the string getters give a null string, the sign of an absent type, and not
    // merely an empty one.
    EXPECT_TRUE(pb.frameIdentify().isNull());
    EXPECT_TRUE(pb.availableTypeFromArray({QStringLiteral("QKClipArtDragType")}).isNull());
}

TEST_F(QKPasteboardTest, MakingAPasteboardLeavesTheClipboardAlone)
{
    auto* foreign = new QMimeData;
    foreign->setText(QStringLiteral("keep me"));
    QGuiApplication::clipboard()->setMimeData(foreign);
    {
        // The inner scope ends the handle's life before the clipboard is checked, so its
        // construction, its reads and its destruction are all covered.
        const QKPasteboard pb = QKPasteboard::generalPasteboard();
        EXPECT_TRUE(pb.matterIdentifies().isEmpty());
        EXPECT_FALSE(pb.copySpaceSize().has_value());
    }
    // Compares pointers: the very object set above must still be there, as an equal copy would
    // mean that the clipboard had been rewritten.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData(), foreign);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
}

TEST_F(QKPasteboardTest, StringsTellAbsentFromEmpty)
{
    QKPasteboard pb = QKPasteboard::generalPasteboard();
    ASSERT_TRUE(pb.clearContents());
    EXPECT_TRUE(pb.clipArtIdentify().isNull());
    // A null string is written but an empty, non-null one is read, because the write makes the
    // type present. Null is thus left to mean that the type is absent.
    ASSERT_TRUE(pb.setClipArtIdentify(QString()));
    EXPECT_FALSE(pb.clipArtIdentify().isNull());
    EXPECT_TRUE(pb.clipArtIdentify().isEmpty());
    ASSERT_TRUE(pb.setFrameIdentify(QStringLiteral("Frame_é.png")));
    EXPECT_EQ(pb.frameIdentify(), QStringLiteral("Frame_é.png"));
}

TEST_F(QKPasteboardTest, ForeignArchivesReadAsAnEmptyPasteboard)
{
    const QString matter = QString::fromLatin1(QKMatterDragType);
    // Serves three times: cut in half as a damaged archive, whole under a type that wants
    // something else, and whole under its own type at the end to show that the refusals come from
    // the content.
    const QByteArray good = archive(ArchiveValue(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_FALSE(good.isEmpty());

    struct Case {
        const char* what;
        QString type;
        QByteArray bytes;
    };
    // The cases fail at different stages. Some bytes are no archive at all; the integer 7 is of a
    // class the matter type does not list; and the lone string is of a listed class, since that
    // type allows NSString for its elements, but lacks the array around it.
    const Case cases[] = {
        {"truncated archive", matter, good.left(good.size() / 2)},
        {"not an archive", matter, QByteArrayLiteral("bplist00 certainly not")},
        {"a class outside the list", matter,
         archive(ArchiveValue::array({ArchiveValue::string(QStringLiteral("a")), ArchiveValue::integer(7)}))},
        {"a string where an array belongs", matter, archive(ArchiveValue::string(QStringLiteral("a")))},
        {"a dictionary where an array belongs", QString::fromLatin1(QKMatterIphotoDragType),
         archive(ArchiveValue::dictionary({{QStringLiteral("k"), ArchiveValue::string(QStringLiteral("v"))}}))},
        {"an array of strings where a text belongs", QString::fromLatin1(QKTextDragType), good},
        {"a number where the size belongs", QString::fromLatin1(QK_CopySpace_Size), archive(ArchiveValue::real(3))},
        {"an array where a template belongs", QString::fromLatin1(QKTemplateCopyType),
         archive(ArchiveValue::array({ArchiveValue::string(QStringLiteral("x"))}))},
    };
    for (const Case& c : cases) {
        // The archiver returns empty bytes when it fails. Such a case would read as nothing for
        // the wrong reason, so it is caught here.
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        // A new object for each case, because the clipboard owns the one it is given and discards
        // it when the next arrives.
        auto* data = new QMimeData;
        data->setData(c.type, c.bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        const QKPasteboard pb = QKPasteboard::generalPasteboard();
        EXPECT_TRUE(pb.archivedValueForType(c.type).isNull()) << c.what;
        // The typed getters are asked in every case, whichever type holds the bytes, so one bad
        // format must not make another getter report a value.
        EXPECT_TRUE(pb.matterIdentifies().isEmpty()) << c.what;
        EXPECT_TRUE(pb.iphotoPaths().isEmpty()) << c.what;
        EXPECT_FALSE(pb.copySpaceSize().has_value()) << c.what;
    }
    // Refusals say why, so a bad clipboard can be told from an empty one.
    EXPECT_TRUE(log.containsPart(QStringLiteral("QKMatterDragType could not be read")));
    // The log gathers messages over the whole loop, so these checks show that both kinds of reason
    // were given but not which case gave them.
    EXPECT_TRUE(log.containsPart(QStringLiteral("which it cannot carry")));

    // The same bytes from a well-formed archive do read.
    auto* data = new QMimeData;
    data->setData(matter, good);
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(QKPasteboard::generalPasteboard().matterIdentifies(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(QKPasteboardTest, CameraIndexesOnlyFromADragOfThisProcess)
{
    // The gap at 1 and the lone 9 split the set into the ranges 0, 2 to 3, and 9, so a form that
    // kept only the first and last index would not pass.
    const platform::IndexSet indexes = platform::IndexSet::fromIndexes({0, 2, 3, 9});
    const QString type = QString::fromLatin1(QKDeviceAddImageData);

    QKPasteboard drag = QKPasteboard::dragPasteboard();
    ASSERT_TRUE(drag.clearContents());
    ASSERT_TRUE(drag.setDeviceImageIndexes(indexes));
    EXPECT_EQ(drag.deviceImageIndexes(), std::optional(indexes));
    // Taken before takeMimeData, after which the handle has no data left to give.
    const QByteArray bytes = drag.dataForType(type);
    ASSERT_FALSE(bytes.isEmpty());

    // The drop of our own drag gets the drag's data object.
    std::unique_ptr<QMimeData> own(drag.takeMimeData());
    ASSERT_NE(own, nullptr);
    // Ownership passed to the caller with the first call, so a second one finds nothing.
    EXPECT_EQ(drag.takeMimeData(), nullptr);
    const QKPasteboard ownDrop = QKPasteboard::pasteboardWithMimeData(own.get());
    EXPECT_TRUE(ownDrop.hasType(type));
    // This drop and the foreign one below hold the same bytes under the same type. Only the data
    // object differs, so the origin is judged by the object and not by its content.
    EXPECT_EQ(ownDrop.deviceImageIndexes(), std::optional(indexes));

    // The same bytes from elsewhere order nothing.
    QMimeData foreign;
    foreign.setData(type, bytes);
    const QKPasteboard foreignDrop = QKPasteboard::pasteboardWithMimeData(&foreign);
    // The type is hidden from each way of asking: the presence test, the type list, the typed
    // getter and the raw bytes.
    EXPECT_FALSE(foreignDrop.hasType(type));
    EXPECT_FALSE(foreignDrop.types().contains(type));
    EXPECT_FALSE(foreignDrop.deviceImageIndexes().has_value());
    EXPECT_TRUE(foreignDrop.dataForType(type).isEmpty());

    // Nor on the clipboard, even written by this process, nor when that
    // clipboard content is handed over as the data of a drop.
    QKPasteboard general = QKPasteboard::generalPasteboard();
    ASSERT_TRUE(general.setDeviceImageIndexes(indexes));
    // The write succeeded; it is the read that refuses. The hasFormat check below confirms that
    // the bytes really are on the clipboard, so the missing value is not a failed write.
    EXPECT_FALSE(general.deviceImageIndexes().has_value());
    const QMimeData* clipboardData = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clipboardData, nullptr);
    ASSERT_TRUE(clipboardData->hasFormat(type));
    EXPECT_FALSE(QKPasteboard::pasteboardWithMimeData(clipboardData).deviceImageIndexes().has_value());
}

TEST_F(QKPasteboardTest, DragsCarryTheirDataAndDropsAreReadOnly)
{
    // Declared before the drag so that it is destroyed after it. A QDrag is a child of its source,
    // and a source that went first would delete the drag while the unique_ptr still held it.
    QObject source;
    QKPasteboard drag = QKPasteboard::dragPasteboard();
    ASSERT_TRUE(drag.setMatterIdentifies({QStringLiteral("Matter_1")}));
    std::unique_ptr<QDrag> qdrag(drag.makeDrag(&source));
    ASSERT_NE(qdrag, nullptr);
    ASSERT_NE(qdrag->mimeData(), nullptr);
    // The first drag took the data with it, so the handle can make no second one.
    EXPECT_EQ(drag.makeDrag(&source), nullptr);

    QKPasteboard drop = QKPasteboard::pasteboardWithMimeData(qdrag->mimeData());
    EXPECT_EQ(drop.matterIdentifies(), QStringList{QStringLiteral("Matter_1")});
    // Writes to a drop report failure and change nothing, as the missing frame type shows two
    // lines on.
    EXPECT_FALSE(drop.clearContents());
    EXPECT_FALSE(drop.setFrameIdentify(QStringLiteral("Frame_1")));
    EXPECT_FALSE(drop.hasType(QString::fromLatin1(QKFrameDragType)));

    // Null drop data is accepted and behaves as an empty pasteboard.
    const QKPasteboard nothing = QKPasteboard::pasteboardWithMimeData(nullptr);
    EXPECT_TRUE(nothing.types().isEmpty());
    EXPECT_TRUE(nothing.filenames().isEmpty());
}

TEST_F(QKPasteboardTest, FileListsAreLocalFilesOnly)
{
    QMimeData foreign;
    // Three of the six entries survive, in their original order: both plain local files and the
    // file URL whose host is localhost. The https, smb and other-host file URLs are dropped, as
    // they name no file on this machine.
    foreign.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/u/a.jpg")),
                     QUrl(QStringLiteral("https://example.org/b.jpg")),
                     QUrl(QStringLiteral("smb://host/share/c.jpg")),
                     QUrl(QStringLiteral("file://elsewhere.example.org/home/u/remote.jpg")),
                     QUrl(QStringLiteral("file://localhost/home/u/l.jpg")),
                     QUrl::fromLocalFile(QStringLiteral("/home/u/d e.png"))});
    const QKPasteboard drop = QKPasteboard::pasteboardWithMimeData(&foreign);
    EXPECT_TRUE(drop.hasType(QString::fromLatin1(QKFilenamesPboardType)));
    EXPECT_EQ(drop.filenames(), (QStringList{QStringLiteral("/home/u/a.jpg"), QStringLiteral("/home/u/l.jpg"),
                                             QStringLiteral("/home/u/d e.png")}));

    QKPasteboard pb = QKPasteboard::generalPasteboard();
    ASSERT_TRUE(pb.clearContents());
    // One relative path refuses the whole list. The valid first entry is not written either, so
    // the type stays absent.
    EXPECT_FALSE(pb.setFilenames({QStringLiteral("/ok.jpg"), QStringLiteral("relative.jpg")}));
    EXPECT_FALSE(pb.hasType(QString::fromLatin1(QKFilenamesPboardType)));
}
