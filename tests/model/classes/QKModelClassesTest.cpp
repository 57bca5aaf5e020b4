#include <gtest/gtest.h>

#include "model/QKLayout.h"
#include "model/QKModelClasses.h"
#include "model/QKResource.h"
#include "platform/KeyedArchive.h"

// A layout archived by one part of the program must be readable by any other
// reader that asks for library items, whatever classes it touched before.
TEST(QKModelClasses, RegistrationMakesEveryLibraryClassReadable)
{
    QKRegisterModelClasses();
    QKRegisterModelClasses(); // idempotent

    for (const char* name : {"QKResource", "QKSystemResource", "QKMatter", "QKLayout", "QKSystemLayout",
                             "QKCategory", "QKTemplateCategoryMgr", "QKMatterCategoryMgr", "QKResourceLayout",
                             "QKText", "QKSystemText", "QKCalendar", "TSYBorderLayout", "QKTemplate"})
        EXPECT_TRUE(platform::KeyedArchiveRegistry::isRegistered(QString::fromLatin1(name))) << name;

    auto layout = std::make_shared<QKLayout>();
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(layout));
    ASSERT_FALSE(data.isEmpty());
    const auto back = platform::KeyedUnarchiver::unarchiveObjectOfClass<QKResource>(data, {QStringLiteral("QKResource")});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->archiveClassName(), QStringLiteral("QKLayout"));
}
