/*
 * Keeps a category tree as a flat list in which each node stores its own name and the path of its
 * parent. Nothing links the nodes directly: a node is a child of whichever path equals its stored
 * parent path, so lookups are scans comparing strings. Top-level nodes hang under
 * "QK_Main_Category", so a node "Trips" there has the path "QK_Main_Category/Trips", and its
 * children store that text as their parent. Because of this, deleting or renaming a node must walk
 * its descendants by path. The list is archived in order and read back the same way.
 */
#include "model/QKTemplateCategoryMgr.h"

#include <QSet>

#include <vector>

namespace {
const QString kCategoriesKey = QStringLiteral("QK_category_code_key");

bool isAcceptableName(const QString& name)
{
    return !name.contains(QLatin1Char('/'));
}

// The system's nodes are named by what they stand for (a photo-library
// album, a size preset) and have no children that a "/" could confuse.
bool isAcceptableNode(const QKTemplateCategoryMgr::CategoryPtr& node)
{
    // Null is refused here, so the add methods cannot store one; the loops below dereference list
    // entries without a test.
    return node && (node->isSysCategory() || isAcceptableName(node->selfCategory()));
}
} // namespace

const QString QKTemplateCategoryMgr::kMainCategory = QStringLiteral("QK_Main_Category");

QKTemplateCategoryMgr::QKTemplateCategoryMgr() = default;

void QKTemplateCategoryMgr::addCategory(const CategoryPtr& node)
{
    if (isAcceptableNode(node))
        _categoryArr.append(node);
}

void QKTemplateCategoryMgr::addCategoryAtFirstIndex(const CategoryPtr& node)
{
    if (isAcceptableNode(node))
        _categoryArr.prepend(node);
}

QString QKTemplateCategoryMgr::getChildString(const CategoryPtr& node) const
{
    if (!node)
        return QString();
    return node->parentCategory() + QLatin1Char('/') + node->selfCategory();
}

QList<QKTemplateCategoryMgr::CategoryPtr> QKTemplateCategoryMgr::childArrWithItem(const CategoryPtr& node) const
{
    // The root path stands in for a missing node, which is how the top-level nodes are listed.
    const QString path = node ? getChildString(node) : kMainCategory;
    QList<CategoryPtr> children;
    for (const auto& n : _categoryArr) {
        if (n->parentCategory() == path)
            children.append(n);
    }
    return children;
}

QKTemplateCategoryMgr::CategoryPtr QKTemplateCategoryMgr::getParentCategory(const QString& path) const
{
    for (const auto& n : _categoryArr) {
        if (getChildString(n) == path)
            return n;
    }
    return nullptr;
}

bool QKTemplateCategoryMgr::containItem_parent(const QString& name, const QString& parent) const
{
    for (const auto& n : _categoryArr) {
        if (n->selfCategory() == name && n->parentCategory() == parent)
            return true;
    }
    return false;
}

// Trees read from an archive may hold several nodes with the same path; each
// path's children are visited once, so such a tree cannot make the walks
// below repeat whole subtrees. The walks keep their own stack: a stored tree
// can be nested deeper than the call stack allows.
void QKTemplateCategoryMgr::deleteCategory(const CategoryPtr& node)
{
    if (!node)
        return;
    // Only the very object is marked, so a node outside the list stays unmarked, while the walk
    // below still starts from its path.
    for (const auto& n : _categoryArr) {
        if (n == node)
            n->setNeedDelete();
    }

    QSet<QString> visited;
    // Holds paths whose children are still to be marked. A path can be queued twice by two nodes
    // sharing it; the visited test drops the second.
    std::vector<QString> pending{getChildString(node)};
    while (!pending.empty()) {
        const QString path = std::move(pending.back());
        pending.pop_back();
        if (visited.contains(path))
            continue;
        visited.insert(path);
        for (const auto& n : _categoryArr) {
            if (n->parentCategory() == path) {
                n->setNeedDelete();
                pending.push_back(getChildString(n));
            }
        }
    }

    // Runs backwards so that a removal does not shift the indexes still to be checked.
    for (qsizetype i = _categoryArr.size() - 1; i >= 0; --i) {
        if (_categoryArr[i]->needDelete())
            _categoryArr.removeAt(i);
    }
}

void QKTemplateCategoryMgr::alterItem_newName(const CategoryPtr& node, const QString& name)
{
    if (!node || !isAcceptableName(name))
        return;
    // Must be read before the rename, because the children still carry this path as their parent.
    const QString oldPath = getChildString(node);
    bool found = false;
    for (const auto& n : _categoryArr) {
        if (n == node) {
            n->setSelfCategory(name);
            found = true;
        }
    }
    if (!found)
        return;

    // Depth first in list order: each child moves under its parent's new
    // path, then its own children follow from its old path to its new one.
    struct Frame {
        // Children stored under `from` move to `to`; `next` is the list index where the scan
        // resumes after a child's subtree is done.
        QString from, to;
        qsizetype next = 0;
    };
    QSet<QString> visited{oldPath};
    std::vector<Frame> stack{{oldPath, getChildString(node), 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        qsizetype i = frame.next;
        while (i < _categoryArr.size() && _categoryArr[i]->parentCategory() != frame.from)
            ++i;
        if (i == _categoryArr.size()) {
            stack.pop_back();
            continue;
        }
        // Saved before any push, which may reallocate the stack and leave `frame` dangling.
        // Resuming past the child also ends the scan when the new name equals the old one and
        // moved children still match `from`.
        frame.next = i + 1;
        const CategoryPtr& child = _categoryArr[i];
        // Taken before the parent changes. Renaming A to B under R with a child C gives the old
        // path R/A/C here and R/B/C for the pushed frame.
        const QString childOld = getChildString(child);
        child->setParentCategory(frame.to);
        if (!visited.contains(childOld)) {
            visited.insert(childOld);
            stack.push_back({childOld, getChildString(child), 0});
        }
    }
}

void QKTemplateCategoryMgr::removeCategoryAtIndex(qsizetype index)
{
    // Takes out this one node; its descendants stay in the list with their parent path unchanged.
    if (index >= 0 && index < _categoryArr.size())
        _categoryArr.removeAt(index);
}

QKTemplateCategoryMgr::CategoryPtr QKTemplateCategoryMgr::getCategoryAtIndex(qsizetype index) const
{
    if (index < 0 || index >= _categoryArr.size())
        return nullptr;
    return _categoryArr[index];
}

void QKTemplateCategoryMgr::registerArchiveClass()
{
    static const bool registered = [] {
        // The nodes are archived inside the tree, so their class is registered along with it.
        QKCategory::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKTemplateCategoryMgr"),
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKTemplateCategoryMgr> QKTemplateCategoryMgr::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto tree = std::make_shared<QKTemplateCategoryMgr>();
    if (!tree->decodeCategories(coder))
        return nullptr;
    return tree;
}

bool QKTemplateCategoryMgr::decodeCategories(platform::KeyedUnarchiver& coder)
{
    const platform::ArchiveValue list = coder.decodeObjectOfClasses_forKey(
        {QStringLiteral("NSArray"), QStringLiteral("QKCategory")}, kCategoriesKey);
    // Tested before the list is cleared, so a failed decode leaves the present nodes in place.
    if (coder.failed())
        return false;
    _categoryArr.clear();
    // Nodes are appended without the name test of addCategory, so archived names holding "/" are
    // kept.
    for (auto& node : list.objectsAs<QKCategory>())
        _categoryArr.append(std::move(node));
    return true;
}

QString QKTemplateCategoryMgr::archiveClassName() const
{
    return QStringLiteral("QKTemplateCategoryMgr");
}

void QKTemplateCategoryMgr::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    platform::ArchiveArray nodes;
    nodes.reserve(_categoryArr.size());
    for (const auto& n : _categoryArr)
        nodes.append(platform::ArchiveValue(n));
    coder.encodeObject_forKey(platform::ArchiveValue::array(nodes, true), kCategoriesKey);
}
