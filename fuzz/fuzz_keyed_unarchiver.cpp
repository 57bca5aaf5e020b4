// The keyed unarchiver on outside bytes (clipboard, drops, defaults, library
// lists), with every class of the document model allowed: whatever it answers
// is walked through every accessor and written back, as a reader would.
#include <QStringList>

#include "fuzz/FuzzSupport.h"
#include "model/QKModelClasses.h"
#include "platform/KeyedArchive.h"

namespace {

// Both passes of a run use this one list, so whatever class the first reading let through is also
// allowed when the rewritten archive is read.
const QStringList& allowedClasses()
{
    static const QStringList classes = {
        "NSArray", "NSMutableArray", "NSDictionary", "NSMutableDictionary", "NSString", "NSMutableString",
        "NSNumber", "NSData", "NSMutableData", "NSValue", "NSColor", "NSFont", "NSIndexSet", "NSMutableIndexSet",
        "NSAttributedString", "NSMutableAttributedString", "NSParagraphStyle", "NSMutableParagraphStyle",
        "QKResource", "QKSystemResource", "QKMatter", "QKLayout", "QKSystemLayout", "QKCategory",
        "QKTemplateCategoryMgr", "QKMatterCategoryMgr", "QKResourceLayout", "QKText", "QKSystemText",
        "QKCalendar", "TSYBorderLayout", "QKTemplate",
    };
    return classes;
}

// Visits a value and, for arrays and dictionaries, everything inside them, calling the accessors
// that fit its type. The answers are thrown away: the aim is to make each conversion run, not to
// check its result.
void walk(const platform::ArchiveValue& value, int depth)
{
    using Type = platform::ArchiveValue::Type;
    // Bounds the recursion however deeply the input nests. The root is at depth 0, so values at
    // depth 64 are still read and those at 65 are not.
    if (depth > 64)
        return;
    (void)value.className();
    (void)value.isMutable();
    switch (value.type()) {
    case Type::Null:
        break;
    case Type::String:
        (void)value.toString().size();
        break;
    // The three number types share a branch so that each is also converted to the other two, such
    // as a real asked for as an integer.
    case Type::Integer:
    case Type::Real:
    case Type::Bool:
        (void)value.toInt64();
        (void)value.toDouble();
        (void)value.toBool();
        break;
    case Type::Data:
        (void)value.toData().size();
        break;
    // The string list is asked for whatever the items are, so arrays holding other types go
    // through that conversion as well.
    case Type::Array:
        for (const platform::ArchiveValue& item : value.toArray())
            walk(item, depth + 1);
        (void)value.toStringList();
        break;
    case Type::Dictionary: {
        const platform::ArchiveDictionary items = value.toDictionary();
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            walk(it.value(), depth + 1);
        break;
    }
    case Type::Point:
        (void)value.toPoint();
        break;
    case Type::Size:
        (void)value.toSize();
        break;
    case Type::Rect:
        (void)value.toRect();
        break;
    case Type::Color:
        (void)value.toColor();
        break;
    case Type::Font:
        (void)value.toFont();
        break;
    case Type::IndexSet:
        (void)value.toIndexSet();
        break;
    case Type::AttributedString:
        (void)value.toAttributedString();
        break;
    case Type::Object:
        // An object answers only its class chain here; its own fields are not walked.
        if (const auto object = value.toObject())
            (void)object->archiveClassChain();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tessaly::fuzz::startApplication(argc, argv);
    // Done once, ahead of the first input, because the archives name model classes that the
    // unarchiver has to create.
    QKRegisterModelClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString error;
    const platform::ArchiveValue root =
        platform::KeyedUnarchiver::unarchiveObjectWithData(tessaly::fuzz::bytesOf(data, size), allowedClasses(), &error);
    // Runs before the null test, so a refused input still has its null value's common accessors
    // called.
    walk(root, 0);
    if (root.isNull())
        return 0;
    // What was read writes back, and that reads again.
    const QByteArray again = platform::KeyedArchiver::archivedDataWithRootObject(root);
    // An empty archive ends the run quietly. The second reading is walked but not compared with
    // the first, so a difference between the two goes unreported.
    if (!again.isEmpty())
        walk(platform::KeyedUnarchiver::unarchiveObjectWithData(again, allowedClasses(), &error), 0);
    return 0;
}
