/*
 * Checks category trees that are kept as a flat list, where each node stores its own name and the
 * full path of its parent. The tree's shape exists only in those path strings, so finding
 * children, renaming and deleting all work by comparing paths. A rename must therefore rewrite the
 * parent path of every descendant, and a delete must collect them by path. Most tests share a
 * six-node tree, and the archive tests store a tree and apply the same operations to the copy. The
 * last test builds its own deep tree with repeated paths.
 */
#include <gtest/gtest.h>

#include "model/QKMatterCategoryMgr.h"
#include "model/QKTemplateCategoryMgr.h"

#include <QStringList>

namespace {

using platform::ArchiveValue;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using Node = std::shared_ptr<QKCategory>;

// Every path starts with this root. It is only a prefix: no node stands for it, so looking it up
// gives null.
const QString kMain = QStringLiteral("QK_Main_Category");

// Three levels:  A ─ C ─ D      B ─ E
//                  └ F
class CategoryTree : public ::testing::Test {
protected:
    // The order of adding fixes the indexes 0 to 5 for A, B, C, D, E and F, and later tests count
    // on them. The parent argument is a full path, not the name of the parent.
    void SetUp() override
    {
        A = QKCategory::initWithString_parent_isSys("A", kMain, true);
        B = QKCategory::initWithString_parent_isSys("B", kMain, false);
        C = QKCategory::initWithString_parent_isSys("C", kMain + "/A", false);
        D = QKCategory::initWithString_parent_isSys("D", kMain + "/A/C", false);
        E = QKCategory::initWithString_parent_isSys("E", kMain + "/B", false);
        F = QKCategory::initWithString_parent_isSys("F", kMain + "/A", false);
        for (const Node& n : {A, B, C, D, E, F})
            tree.addCategory(n);
    }

    // Reduces nodes to their own names in list order, so that a failed comparison prints something
    // readable.
    static QStringList names(const QList<Node>& nodes)
    {
        QStringList out;
        for (const Node& n : nodes)
            out.append(n->selfCategory());
        return out;
    }

    // The tree holds the same node objects as the members below, so a test can see the effect of a
    // tree operation directly on A to F.
    QKTemplateCategoryMgr tree;
    Node A, B, C, D, E, F;
};

// getChildString joins a node's parent path and name into the path its children carry, and
// getParentCategory goes the other way, from a full path to the node.
TEST_F(CategoryTree, PathsAndChildren)
{
    EXPECT_EQ(tree.getChildString(D), kMain + "/A/C/D");
    EXPECT_TRUE(tree.getChildString(nullptr).isNull());
    // A null item stands for the root and gives the top-level nodes. Only direct children are
    // returned, so D is not among those of A.
    EXPECT_EQ(names(tree.childArrWithItem(nullptr)), (QStringList{"A", "B"}));
    EXPECT_EQ(names(tree.childArrWithItem(A)), (QStringList{"C", "F"}));
    EXPECT_EQ(names(tree.childArrWithItem(C)), QStringList{"D"});
    EXPECT_TRUE(tree.childArrWithItem(D).isEmpty());

    EXPECT_EQ(tree.getParentCategory(kMain + "/A/C"), C);
    EXPECT_EQ(tree.getParentCategory(kMain + "/A/X"), nullptr);
    EXPECT_EQ(tree.getParentCategory(kMain), nullptr);
    // Both the name and the parent path must match: C exists, but not directly below the root.
    EXPECT_TRUE(tree.containItem_parent("C", kMain + "/A"));
    EXPECT_FALSE(tree.containItem_parent("C", kMain));
}

// Deleting A also takes C, D and F. Deleting the leaf E afterwards leaves its parent B in place.
TEST_F(CategoryTree, DeleteRemovesTheSubtreeOnly)
{
    tree.deleteCategory(A);
    EXPECT_EQ(names(tree.categoryArr()), (QStringList{"B", "E"}));

    tree.deleteCategory(E);
    EXPECT_EQ(names(tree.categoryArr()), QStringList{"B"});
}

// D goes with its parent C, while the sibling F and the parent A stay.
TEST_F(CategoryTree, DeleteOfAMiddleNode)
{
    tree.deleteCategory(C);
    EXPECT_EQ(names(tree.categoryArr()), (QStringList{"A", "B", "E", "F"}));
}

// Nodes are found by identity: an equal node that is not in the list only
// takes its descendants along, and cannot be renamed.
TEST_F(CategoryTree, NodesAreMatchedByIdentity)
{
    const Node twinOfA = QKCategory::initWithString_parent_isSys("A", kMain, true);

    // The twin has the same name and path as A but is not in the list, so neither A nor the paths
    // below it change.
    tree.alterItem_newName(twinOfA, "Z");
    EXPECT_EQ(A->selfCategory(), "A");
    EXPECT_EQ(C->parentCategory(), kMain + "/A");

    // The descendants are found by the twin's path, so C, D and F go, while A itself stays because
    // it is another object.
    tree.deleteCategory(twinOfA);
    EXPECT_EQ(names(tree.categoryArr()), (QStringList{"A", "B", "E"}));
}

// D is two levels down and must change as well, not only the direct children C and F. The branch
// under B keeps its paths.
TEST_F(CategoryTree, RenameMovesTheWholeSubtree)
{
    tree.alterItem_newName(A, "Z");
    EXPECT_EQ(A->selfCategory(), "Z");
    EXPECT_EQ(C->parentCategory(), kMain + "/Z");
    EXPECT_EQ(F->parentCategory(), kMain + "/Z");
    EXPECT_EQ(D->parentCategory(), kMain + "/Z/C");
    EXPECT_EQ(E->parentCategory(), kMain + "/B");
    EXPECT_EQ(tree.getParentCategory(kMain + "/Z/C"), C);
    EXPECT_EQ(tree.getParentCategory(kMain + "/Z/C/D"), D);
    EXPECT_EQ(tree.getParentCategory(kMain + "/A/C"), nullptr);

    // The second rename starts from the paths the first one wrote. It would miss D if D still
    // carried the old path through A.
    tree.alterItem_newName(C, "Y");
    EXPECT_EQ(D->parentCategory(), kMain + "/Z/Y");
}

// The slash separates the levels of a path, so a user node with one in its name could be mistaken
// for two levels. Renaming and both ways of adding ignore such a name without an error.
TEST_F(CategoryTree, NamesWithASlashAreRefused)
{
    tree.alterItem_newName(A, "X/Y");
    EXPECT_EQ(A->selfCategory(), "A");

    tree.addCategory(QKCategory::initWithString_parent_isSys("P/Q", kMain, false));
    tree.addCategoryAtFirstIndex(QKCategory::initWithString_parent_isSys("P/Q", kMain, false));
    tree.addCategory(nullptr);
    // Two refused nodes and one null leave the six nodes of the setup.
    EXPECT_EQ(tree.getCategoryCount(), 6);

    const Node first = QKCategory::initWithString_parent_isSys("First", kMain, false);
    tree.addCategoryAtFirstIndex(first);
    EXPECT_EQ(tree.getCategoryAtIndex(0), first);

    // A system node (a photo-library album) keeps the name it comes with.
    const Node album = QKCategory::initWithString_parent_isSys("Trip 1/2", kMain + "/iPhoto", true);
    tree.addCategory(album);
    EXPECT_EQ(tree.getCategoryAtIndex(tree.getCategoryCount() - 1), album);
}

TEST_F(CategoryTree, IndexAccess)
{
    EXPECT_EQ(tree.getCategoryAtIndex(5), F);
    EXPECT_EQ(tree.getCategoryAtIndex(6), nullptr);
    EXPECT_EQ(tree.getCategoryAtIndex(-1), nullptr);
    tree.removeCategoryAtIndex(6);
    tree.removeCategoryAtIndex(-1);
    EXPECT_EQ(tree.getCategoryCount(), 6);
    // Removal by index takes only the one node: B goes, but its child E stays in the list.
    // deleteCategory is the call that takes the subtree along.
    tree.removeCategoryAtIndex(1);
    EXPECT_EQ(names(tree.categoryArr()), (QStringList{"A", "C", "D", "E", "F"}));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result may
// therefore be null, and callers check it before going on.
template <class Tree>
std::shared_ptr<Tree> roundTrip(const std::shared_ptr<Tree>& tree, const QStringList& allowed)
{
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(ArchiveValue(tree));
    EXPECT_FALSE(data.isEmpty());
    QString error;
    auto back = KeyedUnarchiver::unarchiveObjectOfClass<Tree>(data, allowed, &error);
    EXPECT_TRUE(back) << error.toStdString();
    return back;
}

TEST_F(CategoryTree, ArchiveRoundTripKeepsTheTreeAndItsRules)
{
    QKTemplateCategoryMgr::registerArchiveClass();
    auto original = std::make_shared<QKTemplateCategoryMgr>(tree);
    D->setNeedDelete(); // the mark is not stored

    auto back = roundTrip(original, {"QKTemplateCategoryMgr"});
    ASSERT_TRUE(back);
    ASSERT_EQ(back->getCategoryCount(), 6);
    for (qsizetype i = 0; i < 6; ++i) {
        const Node was = tree.getCategoryAtIndex(i), is = back->getCategoryAtIndex(i);
        SCOPED_TRACE(i);
        // The nodes read back are new objects, so from here on changes to one tree do not reach
        // the other.
        EXPECT_NE(was, is);
        EXPECT_EQ(is->selfCategory(), was->selfCategory());
        EXPECT_EQ(is->parentCategory(), was->parentCategory());
        EXPECT_EQ(is->isSysCategory(), was->isSysCategory());
        EXPECT_FALSE(is->needDelete());
    }

    // Renaming A in the copy must still reach D at index 3, which shows that the stored paths link
    // the nodes as before. Deleting C then takes D along.
    back->alterItem_newName(back->getCategoryAtIndex(0), "Z");
    EXPECT_EQ(back->getParentCategory(kMain + "/Z/C/D"), back->getCategoryAtIndex(3));
    back->deleteCategory(back->getParentCategory(kMain + "/Z/C"));
    EXPECT_EQ(names(back->categoryArr()), (QStringList{"Z", "B", "E", "F"}));
}

TEST_F(CategoryTree, TheTwoTreesArchiveUnderTheirOwnClassNames)
{
    QKMatterCategoryMgr::registerArchiveClass();
    auto photos = std::make_shared<QKMatterCategoryMgr>();
    photos->addCategory(QKCategory::initWithString_parent_isSys("Trips", kMain, false));
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(ArchiveValue(photos));

    // A photo tree reads as a template tree (its subclass) but not the other way.
    auto asTemplateTree = KeyedUnarchiver::unarchiveObjectOfClass<QKTemplateCategoryMgr>(
        data, {"QKTemplateCategoryMgr"});
    ASSERT_TRUE(asTemplateTree);
    // The object keeps the class it was archived with, even when it is read through its parent
    // class.
    EXPECT_EQ(asTemplateTree->archiveClassName(), "QKMatterCategoryMgr");
    EXPECT_EQ(asTemplateTree->getCategoryAtIndex(0)->selfCategory(), "Trips");

    auto templates = std::make_shared<QKTemplateCategoryMgr>(tree);
    const QByteArray templateData = KeyedArchiver::archivedDataWithRootObject(ArchiveValue(templates));
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectOfClass<QKMatterCategoryMgr>(templateData, {"QKMatterCategoryMgr"}));
}

TEST_F(CategoryTree, StoredNamesWithASlashStillLoad)
{
    QKTemplateCategoryMgr::registerArchiveClass();
    // Sets the name on the node itself, past the check the tree makes, to get a stored name that
    // adding and renaming would refuse.
    B->setSelfCategory("B/old");
    auto back = roundTrip(std::make_shared<QKTemplateCategoryMgr>(tree), {"QKTemplateCategoryMgr"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getCategoryAtIndex(1)->selfCategory(), "B/old");
    // The lookup compares whole paths and does not split them at slashes, so the node is still
    // found.
    EXPECT_EQ(back->getParentCategory(kMain + "/B/old"), back->getCategoryAtIndex(1));
}

// A stored tree may repeat a path at every level; each level then doubles
// the naive walks, which would never end here.
TEST(CategoryTreeStored, RepeatedPathsAreWalkedOnce)
{
    QKTemplateCategoryMgr tree;
    QString parent = kMain;
    Node top;
    // Two nodes on each of 48 levels make 96, with indexes 0 to 95. Following both copies at each
    // level separately would mean about 2 to the power of 48 visits.
    for (int level = 0; level < 48; ++level) {
        const QString name = QStringLiteral("L%1").arg(level);
        for (int copy = 0; copy < 2; ++copy) {
            auto n = QKCategory::initWithString_parent_isSys(name, parent, false);
            // Keeps the first node, at index 0. Its twin at index 1 has the same name and path but
            // is a different object.
            if (!top)
                top = n;
            tree.addCategory(n);
        }
        parent += "/" + name;
    }
    // A rename to the same name must end quickly too and leave the paths alone. Index 95 is on the
    // last level, so its parent path is the built path without the final L47.
    tree.alterItem_newName(top, "L0");
    EXPECT_EQ(tree.getCategoryAtIndex(95)->parentCategory(), parent.left(parent.lastIndexOf('/')));

    tree.alterItem_newName(top, "Top");
    EXPECT_TRUE(tree.getCategoryAtIndex(95)->parentCategory().startsWith(kMain + "/Top/L1/"));
    EXPECT_TRUE(tree.getCategoryAtIndex(1)->parentCategory() == kMain); // the twin keeps its place

    // Takes the top node and the 94 nodes on the levels below it, 95 of the 96.
    tree.deleteCategory(top);
    EXPECT_EQ(tree.getCategoryCount(), 1); // the top-level twin named L0
}

} // namespace
