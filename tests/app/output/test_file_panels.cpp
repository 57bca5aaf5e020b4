/*
 * Opens the export and add-photos dialogs, finds the visible QFileDialog with shownFileDialog()
 * and answers it from code. The begin calls return while the dialog is still open, and the answer
 * comes later through a callback, so each test waits for it with waitUntil(). Both dialogs go
 * through the same column check once their folder is listed. The export test also relies on the
 * stored last folder, a setting shared with other tests, and removes it before and after.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QTreeView>

#include "OutputFakes.h"
#include "app/QKFileDialogOpenPanel.h"
#include "app/QKWidgetOutputSide.h"
#include "platform/Defaults.h"
#include "tests/support/TestSupport.h"

// The file dialogs as the user sees them: Qt's own dialog, opened by the
// export and the add-photos commands and answered here.

namespace {

// Every column of the list shows its heading and its entries whole.
void expectColumnsWhole(QFileDialog* dialog, int rows)
{
    // A failed ASSERT in here leaves only this helper; the calling test carries on with its next
    // line.
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    // The file system model fills in the background, so column widths mean nothing until the
    // expected rows have arrived. processEvents() then lets pending layout work finish.
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount(list->rootIndex()) >= rows; }));
    QApplication::processEvents();
    QHeaderView* header = list->header();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString name = list->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << name.toStdString();
        // QTreeView makes sizeHintForColumn() protected while its base class has it public; the
        // cast reaches it, and the virtual call still runs the tree's version.
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column)) << name.toStdString();
    }
}

} // namespace

TEST(FilePanels, ExportPanelIsTitledExportListsWholeColumnsAndOpensWhereTheLastExportWent)
{
    // A folder remembered by an earlier run must not decide where the first panel opens.
    platform::Defaults::standardUserDefaults().removeObjectForKey(QKWidgetOutputSide::kLastExportFolderKey);
    const QString folder = tessaly::test::freshDir(QStringLiteral("export-target"));
    // The long name makes the name column need more than a default width, and it is the one row
    // the column check waits for.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("A folder with a rather long name")));
    QWidget parent;
    parent.resize(1280, 820);
    parent.show();
    QKWidgetOutputSide side;

    QStringList chosen;
    side.chooseExportFolder(&parent, nullptr, {}, [&](const QString& f) { chosen << f; });
    QFileDialog* first = shownFileDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Export"));
    first->setDirectory(folder);
    expectColumnsWhole(first, 1);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast.
    static_cast<QDialog*>(first)->accept();
    ASSERT_TRUE(waitUntil([&] { return chosen.size() == 1; }));
    // Canonical paths on both sides keep a symbolic link in the temporary path from counting as a
    // difference.
    EXPECT_EQ(QDir(chosen.first()).canonicalPath().toStdString(), QDir(folder).canonicalPath().toStdString());

    side.chooseExportFolder(&parent, nullptr, {}, [&](const QString& f) { chosen << f; });
    QFileDialog* second = shownFileDialog();
    ASSERT_NE(second, nullptr);
    // Nobody calls setDirectory() on this second dialog, so its folder can only come from the
    // first answer.
    EXPECT_EQ(second->directory().canonicalPath().toStdString(), QDir(folder).canonicalPath().toStdString());
    second->reject();
    ASSERT_TRUE(waitUntil([&] { return chosen.size() == 2; }));
    // Cancelling still answers, with an empty path, which is why the list grows to two.
    EXPECT_TRUE(chosen.last().isEmpty());
    platform::Defaults::standardUserDefaults().removeObjectForKey(QKWidgetOutputSide::kLastExportFolderKey);
}

TEST(FilePanels, AddPhotosPanelListsWholeColumnsAndNamesItsFilterShortly)
{
    const QString folder = tessaly::test::freshDir(QStringLiteral("photos-to-add"));
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // The suffix must be one of those passed to the panel below, or the filter would keep the
    // photo out of the list and the row wait would time out.
    ASSERT_TRUE(photo.save(folder + QStringLiteral("/A holiday photo with a long name.png")));
    QWidget parent;
    parent.resize(1280, 820);
    parent.show();
    QKFileDialogOpenPanel panel;
    bool answered = false;
    panel.beginOpenPanel(&parent, {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("gif")},
                         [&](bool, const QList<QUrl>&) { answered = true; });
    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder);
    expectColumnsWhole(dialog, 1);
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
    dialog->reject();
    // The callback runs on a cancel too. It writes to a local of this test, so the answer is
    // awaited before the scope ends.
    EXPECT_TRUE(waitUntil([&] { return answered; }));
}
